#!/usr/bin/env bash
# Installs the build under a scratch prefix and checks it as a desktop reads it: exactly
# the expected files, a valid desktop entry and AppStream description that name what
# was installed, and pixel icons of their stated sizes.
#   check_installed_files.sh <build folder> <expected file list> <application id>
set -euo pipefail
build=$1
expected=$2
id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "$*" >&2
  exit 1
}

if ! diff -u <(LC_ALL=C sort "$expected") \
    <(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort); then
  fail "the installed files differ from the expected list (- expected, + installed)"
fi

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry"
# What the entry names is installed: the program it starts and the icon it shows at
# every size.
value() { sed -n "s/^$1=//p" "$entry"; }
program=$(value Exec | cut -d' ' -f1)
[ -x "$prefix/bin/$program" ] || fail "Exec starts $program, which is not installed in bin/"
[ "$(value TryExec)" = "$program" ] || fail "TryExec differs from the program that Exec starts"
icon=$(value Icon)
for file in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
  [ -f "$prefix/share/icons/hicolor/$file" ] || fail "the icon $file is not installed"
done

# validate-tree also checks that the description's launchable desktop entry exists.
XDG_CACHE_HOME=$scratch/cache appstreamcli validate-tree --no-net "$scratch"

# The width and height in a PNG's header, big-endian at bytes 16 to 23.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}
for size in 48 256; do
  actual=$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$actual" = "${size}x${size}" ] || fail "the ${size} pixel icon is $actual"
done
# Both programs' man pages render without a warning, and the command line's completion
# is a bash script that sets up the completion of the program it is named after.
for page in man1/batchjpeg man1/batchjpeg-cli zh_CN/man1/batchjpeg zh_CN/man1/batchjpeg-cli; do
  messages=$(zcat "$prefix/share/man/$page.1.gz" |
    groff -K utf8 -man -Tutf8 -ww -z 2>&1) || fail "man cannot render the installed $page.1.gz"
  [ -z "$messages" ] || fail "groff warns about $page.1.gz: $messages"
done
# The installed command line finds its English catalogue where it was installed, and
# keeps its Chinese for a Chinese locale.
cli_help() { env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "LANG=$1" "$prefix/bin/batchjpeg-cli" --help | head -n 1; }
[[ "$(cli_help C.UTF-8)" == "Usage: batchjpeg-cli "* ]] ||
  fail "the installed batchjpeg-cli does not speak English under LANG=C.UTF-8"
[[ "$(cli_help zh_CN.UTF-8)" == "用法：batchjpeg-cli "* ]] ||
  fail "the installed batchjpeg-cli does not speak Chinese under LANG=zh_CN.UTF-8"
completion=$prefix/share/bash-completion/completions/batchjpeg-cli
bash -c "source '$completion' && complete -p batchjpeg-cli" >/dev/null ||
  fail "the installed bash completion does not complete batchjpeg-cli"

echo "installed files, desktop entry, AppStream description and icons are valid"
