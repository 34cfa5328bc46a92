#!/usr/bin/env bash
# Follows README.md as a user on Debian does, with its own commands: the
# build and run, the install from source, the package build and the package's install with
# apt, in either order, then the README's uninstall. Then
# dpkg must find the package whole (`dpkg -V kwadratowa`), nothing of the
# install from source may be left, and man must find the package's pages,
# the Polish one by `man -L pl` and in a Polish locale. Last the README's
# `apt remove` leaves the machine as it was.
#
# It installs into /usr/local and /usr, so it runs only as root (as CI does)
# and only where no kwadratowa is installed yet; elsewhere it is skipped.
#
#   readme_user_path.sh SOURCE_DIR WORK_DIR ORDER
#
# ORDER is install-first (the install from source, then the package: the
# order that once went wrong) or as-written (the README's order, the
# package first).
#
# Each command is taken from README.md when the test runs: a README that
# changes a command changes what runs here.
set -euo pipefail
source_dir=$1 folder=$2 order=$3
skipped=77 # the test's SKIP_RETURN_CODE
# shellcheck source=tests/packages/checks.sh
source "$(dirname "$0")/checks.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installs into /usr/local and /usr, so runs only as root (CI does)"
  exit "$skipped"
fi
if dpkg-query --status kwadratowa >/dev/null 2>&1 || [ -e /usr/local/bin/kwadratowa ]; then
  echo "SKIPPED: a kwadratowa is installed here already, which this test would remove"
  exit "$skipped"
fi

# The line of a README command block that matches `pattern` (and not
# `unless`, if given): exactly one.
readme_command() {
  local pattern=$1 unless=${2:-'^$'} lines
  lines=$(awk '/^```/ { inside = !inside; next } inside' "$source_dir/README.md" |
    grep -E -- "$pattern" | grep -v -E -- "$unless" || true)
  if [ -z "$lines" ] || [ "$(wc -l <<<"$lines")" -ne 1 ]; then
    fail "README.md has no single command matching $pattern: '$lines'"
    finish
  fi
  echo "$lines"
}
run=$(readme_command '^bash scripts/run.sh$')
build=$(readme_command '^cmake --preset program ')
install=$(readme_command '^sudo cmake --install ')
package=$(readme_command '--target package$' windows)
apt_install=$(readme_command '^sudo apt install ')
uninstall=$(readme_command '^sudo cmake -P .*uninstall')
apt_remove=$(readme_command '^sudo apt remove ')

# A fresh copy of the source tree, as a user's clone; `sudo` as root is the
# command itself; apt waits for another apt that holds the lock.
rm -rf "$folder"
mkdir -p "$folder/kwadratowa" "$folder/bin"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$folder/kwadratowa" -xf -
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
printf '#!/bin/sh\nexec "$@"\n' >"$folder/bin/sudo"
chmod +x "$folder/bin/sudo"
echo 'DPkg::Lock::Timeout "600";' >"$folder/apt.conf"
export APT_CONFIG=$folder/apt.conf DEBIAN_FRONTEND=noninteractive PATH=$folder/bin:$PATH
cd "$folder/kwadratowa"

# Runs one README command as the user types it, `input` on standard input.
step() {
  local what=$1 command=$2 input=${3:-}
  echo "== $what: $command"
  if ! printf '%s' "$input" | bash -c "$command" >"$work/step" 2>&1; then
    cat "$work/step"
    fail "$what: '$command' fails"
    cleanup
    finish
  fi
  tail -n 3 "$work/step"
}

# Leaves the machine as it was, whatever failed.
cleanup() {
  apt-get remove -y kwadratowa >/dev/null 2>&1 || true
  [ ! -f build/program/installed_files.txt ] ||
    grep -v '/$' build/program/installed_files.txt | xargs rm -f
  rm -rf /usr/local/share/doc/kwadratowa
}

source_install() {
  local command
  for command in "$run" "$build"; do
    step "build and run" "$command" $'1 -3 2\n'
    grep -q '^x2: 2$' "$work/step" || fail "the README's '$command' printed no report on 1 -3 2"
  done
  step "install from source" "$install"
  # The files; the folders the install created end with a slash.
  mapfile -t source_files < <(grep -v '/$' build/program/installed_files.txt)
  [ "${#source_files[@]}" -eq 6 ] || fail "the install from source recorded ${#source_files[@]} files, not 6"
  local file
  for file in "${source_files[@]}"; do
    [[ "$file" == /usr/local/* && -f "$file" ]] ||
      fail "the install from source lists $file, which is missing or not under /usr/local"
  done
}
package_install() {
  step "build the package" "$package"
  step "install the package" "$apt_install"
}

# The order that once went wrong, or the README's own: the package first.
case $order in
  install-first)
    source_install
    package_install
    ;;
  as-written)
    package_install
    source_install
    ;;
  *)
    fail "no order $order"
    finish
    ;;
esac
step "uninstall what the install from source put in" "$uninstall"

# The package whole, the install from source gone.
if ! dpkg -V kwadratowa >"$work/verify" 2>&1 || [ -s "$work/verify" ]; then
  fail "dpkg -V kwadratowa after the uninstall: $(cat "$work/verify")"
fi
for file in "${source_files[@]}"; do
  [ ! -e "$file" ] || fail "the uninstall left $file"
done
[ ! -e /usr/local/share/doc/kwadratowa ] || fail "the uninstall left /usr/local/share/doc/kwadratowa"
[ "$(command -v kwadratowa)" = /usr/bin/kwadratowa ] ||
  fail "kwadratowa is now '$(command -v kwadratowa)', not the package's /usr/bin/kwadratowa"

# The package's pages, as man finds them on this system.
found=$("${english[@]}" man -w kwadratowa 2>&1)
[ "$found" = /usr/share/man/man1/kwadratowa.1.gz ] || fail "man -w kwadratowa finds '$found'"
found=$("${english[@]}" man -L pl -w kwadratowa 2>&1)
[ "$found" = /usr/share/man/pl/man1/kwadratowa.1.gz ] || fail "man -L pl -w kwadratowa finds '$found'"
found=$("${polish[@]}" man -w kwadratowa 2>&1)
[ "$found" = /usr/share/man/pl/man1/kwadratowa.1.gz ] ||
  fail "with LANG=pl_PL.UTF-8, man -w kwadratowa finds '$found'"
"${polish[@]}" MANPAGER=cat man kwadratowa 2>&1 | grep -q '^NAZWA$' ||
  fail "with LANG=pl_PL.UTF-8, man kwadratowa shows no Polish page"

step "remove the package" "$apt_remove" $'y\n'
! dpkg-query --status kwadratowa 2>/dev/null | grep -q '^Status: install ok installed$' ||
  fail "the README's '$apt_remove' leaves kwadratowa installed"
[ ! -e /usr/bin/kwadratowa ] || fail "the README's '$apt_remove' leaves /usr/bin/kwadratowa"
cleanup
finish
