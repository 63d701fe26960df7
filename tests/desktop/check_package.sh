#!/usr/bin/env bash
# Builds the Debian package from the build, installs it with dpkg into a scratch root
# and checks it as a user's system would get it: exactly the expected files under
# /usr, the libraries found by dpkg-shlibdeps and the CJK font among its dependencies,
# and an installed program that starts, writes out a worker that runs, and closes
# cleanly when asked to.
#   check_package.sh <build folder> <expected file list>
set -euo pipefail
build=$1
expected=$2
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

depends=$(dpkg-deb --field "$package" Depends)
# libtiff and giflib, which the program opens only when a file needs them, as well.
for needed in libc6 libqt6widgets6 fonts-wqy-microhei libtiff6 libgif7; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    fail "the package does not depend on $needed: $depends"
done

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
needed_libraries=$(readelf --dynamic "$worker" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q '^libjpeg\.so\.' <<<"$needed_libraries" ||
  fail "the worker does not load the system's libjpeg: $needed_libraries"
for soname in $needed_libraries; do
  case $soname in
  libtiff.* | libgif.* | libheif.* | libwebp.*)
    fail "the worker loads $soname at start, which only some files need" ;;
  esac
  # "libjpeg.so.62 => /lib/.../libjpeg.so.62 (...)", or the loader by its path.
  path=$(ldd "$worker" | awk -v name="$soname" '
    $1 == name && $2 == "=>" { print $3; exit }
    substr($1, length($1) - length(name)) == "/" name { print $1; exit }')
  [ -n "$path" ] || fail "the worker needs $soname, which this system lacks"
  owner=$({ dpkg-query --search "$path" || dpkg-query --search "$(realpath "$path")"; } \
    2>/dev/null | head -n1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no package holds $path, which the worker needs"
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "the worker needs $soname from $owner, which the package does not depend on: $depends"
done
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the installed program ended with status $status on SIGTERM"
[ ! -e "$worker" ] || fail "the installed program left its worker file behind"
echo "the package installs the expected files, and its program starts and closes"
