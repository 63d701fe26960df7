#!/usr/bin/env bash
# Builds the Debian package from the build, has lintian review it, installs it with
# dpkg into a scratch root and checks it as a user's system would get it: exactly the
# expected files under /usr, the libraries found by dpkg-shlibdeps, the CJK font, every
# library opened on first use and every library the carried photo information module
# links among its dependencies, its licence, manual pages and one version throughout, a
# menu entry that leaves folders to the file manager, and an installed program that
# starts, writes out a worker that runs on the system's shared libraries, and closes
# cleanly when asked to.
#   check_package.sh <build folder> <expected file list> <application id>
#                    <sonames opened on first use> <photo information module>
set -euo pipefail
build=$1
expected=$2
id=$3
read -r -a opened_sonames <<<"$4"
photo_info_module=$5
scratch=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
packages=("$scratch"/package/batchjpeg_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no batchjpeg_*.deb"
package=${packages[0]}

# Debian's own review of the package: no error and no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$package" >"$scratch/lintian.txt" 2>&1 ||
  fail "lintian finds errors or warnings in the package:
$(cat "$scratch/lintian.txt")"

depends=$(dpkg-deb --field "$package" Depends)
depends_on() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
for needed in libc6 libqt6widgets6 fonts-wqy-microhei qt6-translations-l10n; do
  depends_on "$needed" || fail "the package does not depend on $needed: $depends"
done

# The libraries a program or module names itself (not those they bring in turn), one a
# line with the file the dynamic loader finds for it: "libjpeg.so.62 /lib/.../libjpeg.so.62"
# (the loader by its path).
named_libraries() {
  local soname
  for soname in $(readelf --dynamic "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    echo "$soname $(ldd "$1" | awk -v name="$soname" '
      $1 == name && $2 == "=>" { print $3; exit }
      substr($1, length($1) - length(name)) == "/" name { print $1; exit }')"
  done
}
# Each library of the lines "soname file" is on this system, in a package that the
# package depends on.
check_held_by_dependencies() { # <who needs them> <libraries>
  local soname path owner
  while read -r soname path; do
    [ -n "$path" ] || fail "$1 needs $soname, which this system lacks"
    owner=$({ dpkg-query --search "$path" || dpkg-query --search "$(realpath "$path")"; } \
      2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package holds $path, which $1 needs"
    depends_on "$owner" ||
      fail "$1 needs $soname from $owner, which the package does not depend on: $depends"
  done <<<"$2"
}

# What dpkg-shlibdeps cannot see, since no installed program links it: every library
# the program opens only when a file needs it, as the build named it and as the dynamic
# loader finds it, and Exiv2 with the rest of what the photo information module links.
[ ${#opened_sonames[@]} -gt 0 ] || fail "the build names no library opened on first use"
opened_libraries=$(for soname in "${opened_sonames[@]}"; do
  echo "$soname $(PATH=$PATH:/usr/sbin:/sbin ldconfig -p |
    awk -v name="$soname" '$1 == name && $(NF - 1) == "=>" { print $NF; exit }')"
done)
check_held_by_dependencies "the program, on first use," "$opened_libraries"
module_libraries=$(named_libraries "$photo_info_module")
grep -q '^libexiv2\.so\.' <<<"$module_libraries" ||
  fail "the photo information module does not link Exiv2: $module_libraries"
check_held_by_dependencies "the photo information module" "$module_libraries"

# A root with an empty package database; the libraries the package depends on are
# not in it, so only their absence is forgiven.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --install "$package" \
  >/dev/null 2>&1 || fail "dpkg could not install the package into a scratch root"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" --show --showformat='${Status}' batchjpeg)" \
  = "install ok installed" ] || fail "dpkg does not record the package as installed"

installed=$(dpkg-query --admindir="$root/var/lib/dpkg" --listfiles batchjpeg |
  while read -r path; do if [ -f "$root$path" ]; then echo "${path#/usr/}"; fi; done)
if ! diff -u <(LC_ALL=C sort "$expected") <(LC_ALL=C sort <<<"$installed"); then
  fail "the package's files under /usr differ from the expected list (- expected, + packaged)"
fi

# The licence, the manual pages in both languages and the command line's English are
# where a user and a distribution look, and every version the package shows is the one
# of the build.
for file in doc/batchjpeg/copyright man/man1/batchjpeg.1.gz man/man1/batchjpeg-cli.1.gz \
  man/zh_CN/man1/batchjpeg.1.gz man/zh_CN/man1/batchjpeg-cli.1.gz \
  locale/en/LC_MESSAGES/batchjpeg-cli.mo; do
  [ -s "$root/usr/share/$file" ] || fail "the package lacks /usr/share/$file"
done
grep -q '^License: GPL-3+$' "$root/usr/share/doc/batchjpeg/copyright" ||
  fail "the copyright file does not give the program's licence"
version=$(dpkg-deb --field "$package" Version)
upstream_version=${version%-*}
for program in batchjpeg batchjpeg-cli; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $upstream_version" ] ||
    fail "$program --version does not say $upstream_version, the package's version"
done
[ "$(zcat "$root/usr/share/doc/batchjpeg/changelog.Debian.gz" | head -n1 | cut -d' ' -f2)" = \
  "($version)" ] || fail "the changelog's newest entry is not version $version"
grep -q "<release version=\"$upstream_version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream description has no release $upstream_version"

# The menu entry, as a desktop without a preference of its own finds it: it opens JPEG
# pictures (which shows that xdg-mime sees the installed entry at all) but never
# becomes the folder handler, which stays with the file manager.
entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry"
! grep -q '^MimeType=.*inode/directory' "$entry" || fail "the menu entry claims folders"
xdg() {
  env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_DIRS="$root/usr/share" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_CONFIG_DIRS="$scratch/etc/xdg" xdg-mime "$@"
}
[ "$(xdg query default image/jpeg)" = "${entry##*/}" ] ||
  fail "xdg-mime does not find the installed menu entry for JPEG pictures"
folder_handler=$(xdg query default inode/directory || true)
[ "$folder_handler" != "${entry##*/}" ] ||
  fail "installing the package makes batchjpeg the folder handler (xdg-mime: $folder_handler)"

# The installed program, with no settings and a runtime folder of its own, on Qt's
# offscreen platform: the worker file appears once its window has opened.
runtime=$scratch/runtime
mkdir -m 0700 "$runtime"
XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/batchjpeg" &
program_pid=$!
worker=$runtime/batchjpeg/Vashtorin
until [ -x "$worker" ]; do
  kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended before its window opened"
  sleep 0.05
done
"$worker" || fail "the worker that the installed program wrote out does not run"

# The worker takes the system's shared picture libraries, so that their security
# updates reach it: libjpeg among those the dynamic loader brings, each from a package
# the package depends on; the decoders only some files need are not among them.
needed_libraries=$(named_libraries "$worker")
grep -q '^libjpeg\.so\.' <<<"$needed_libraries" ||
  fail "the worker does not load the system's libjpeg: $needed_libraries"
for opened in "${opened_sonames[@]}"; do
  ! cut -d' ' -f1 <<<"$needed_libraries" | grep -qxF "$opened" ||
    fail "the worker loads $opened at start, which only some files need"
done
check_held_by_dependencies "the worker" "$needed_libraries"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the installed program ended with status $status on SIGTERM"
[ ! -e "$worker" ] || fail "the installed program left its worker file behind"
echo "the package installs the expected files, and its program starts and closes"
