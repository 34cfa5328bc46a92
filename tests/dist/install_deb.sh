#!/usr/bin/env bash
# Installs the amd64 package of dist/ with apt, as a user does, runs the
# installed program and checks the install with dpkg -V, then removes the
# package with its configuration, and wants the system as it was before:
# the same `dpkg -V` of every package, and the same files, sizes and modes
# under /usr, /etc, /opt and dpkg's own records. This changes the system:
# its CTest label is `system`, which scripts/test.sh runs in CI only. It
# refuses to touch a kwadratowa installed before it.
#
#   install_deb.sh DEB
set -euo pipefail
deb=$1
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/../packages/checks.sh"
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"
name=$(basename "$deb")
start_package_check "$deb"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing $name needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' kwadratowa 2>/dev/null | grep -q 'installed'; then
  fail "kwadratowa is already installed here: remove it first, this check will not"
  finish
fi

# What is compared before and after; /var changes with apt's logs and caches.
system_state() {
  dpkg -V 2>&1 | LC_ALL=C sort
  find /usr /etc /opt /var/lib/dpkg/info -xdev -printf '%p %s %m\n' 2>/dev/null | LC_ALL=C sort
}
apt_options=(-y -qq -o DPkg::Lock::Timeout=600)
system_state >"$work/before"

installed=0
remove() {
  DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" kwadratowa >"$work/purge.log" 2>&1 ||
    fail "apt-get purge kwadratowa failed: $(cat "$work/purge.log")"
}
trap 'if [ "$installed" = 1 ]; then remove; fi; rm -rf "$work"' EXIT

# apt takes a package file given as a path, ./ or absolute.
if DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" --no-install-recommends \
  "$(realpath "$deb")" >"$work/install.log" 2>&1; then
  installed=1
  [ "$(command -v kwadratowa)" = /usr/bin/kwadratowa ] ||
    fail "after the install, kwadratowa is '$(command -v kwadratowa)', not /usr/bin/kwadratowa"
  report 1 -3 2 1 1 0 1 2 >"$work/expected"
  echo 1 -3 2 | kwadratowa >"$work/run" 2>&1 || fail "the installed kwadratowa fails on 1 -3 2"
  same_bytes "the installed kwadratowa's report on 1 -3 2" "$work/expected" "$work/run"
  [ "$(LC_ALL=C.UTF-8 man -w kwadratowa)" = /usr/share/man/man1/kwadratowa.1.gz ] ||
    fail "man -w kwadratowa does not find the installed page"
  verify=$(dpkg -V kwadratowa 2>&1) || true
  [ -z "$verify" ] || fail "dpkg -V kwadratowa after the install: $verify"
  remove
  installed=0
else
  fail "apt-get install $name failed: $(cat "$work/install.log")"
fi

! dpkg-query -W -f='${Status}' kwadratowa 2>/dev/null | grep -q 'installed' ||
  fail "kwadratowa is still installed after apt-get purge"
system_state >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
  fail "the system differs after installing and removing $name:"
  diff "$work/before" "$work/after" | head -20 >&2 || true
fi
finish
