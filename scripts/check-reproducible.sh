#!/usr/bin/env bash
# Builds the last commit twice, in two fresh folders of different depth, one
# after the other, the second time with another time zone and umask, and
# checks that the x86-64 program, the .deb, the Windows .exe and the .zip
# come out the same byte for byte. On a difference it says which file
# differs, and which file inside a package.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/common.sh
source scripts/common.sh

commit=$(git rev-parse HEAD)
work=$(mktemp -d)
# Kept when the builds differ, for diffoscope.
keep_work=0
trap '[ "$keep_work" -eq 1 ] || rm -rf "$work"' EXIT

# Clones the commit into `folder` and builds the program and both packages
# there, without the tests; the build's output goes to `folder`.log.
build_in() {
  local folder=$1
  mkdir -p "$(dirname "$folder")"
  git clone --quiet --no-checkout . "$folder"
  git -C "$folder" -c advice.detachedHead=false checkout --quiet "$commit"
  if ! (
    cd "$folder"
    cmake --preset release -DBUILD_TESTING=OFF
    cmake --build --preset release --target package
    cmake --preset mingw -DBUILD_TESTING=OFF
    cmake --build --preset mingw --target package
  ) >"$folder.log" 2>&1; then
    cat "$folder.log" >&2
    echo "The build in $folder failed" >&2
    exit 1
  fi
}

# Lists the files inside a package, their modes and dates, and their hashes,
# to name the one that differs.
package_members() {
  local package=$1 into=$2
  mkdir -p "$into"
  case $package in
  *.deb)
    TZ=UTC dpkg-deb --contents "$package"
    dpkg-deb -R "$package" "$into"
    ;;
  *.zip)
    TZ=UTC unzip -Z -T "$package"
    unzip -q "$package" -d "$into"
    ;;
  esac
  (cd "$into" && find . -type f -exec sha256sum {} + | sort -k2)
}

first=$work/one/kwadratowa
second=$work/two/deeper/folder/kwadratowa
echo "Building $commit in $first"
build_in "$first"
echo "Building $commit in $second"
(
  umask 0002
  export TZ=KIR-14
  build_in "$second"
)

version=$(project_version "$first/build/release")
outputs=(
  build/release/src/kwadratowa
  "build/release/kwadratowa_${version}_amd64.deb"
  build/mingw/src/kwadratowa.exe
  "build/mingw/kwadratowa-${version}-win64.zip"
)
differences=0
for output in "${outputs[@]}"; do
  for tree in "$first" "$second"; do
    [ -f "$tree/$output" ] || {
      echo "$tree/$output was not made" >&2
      exit 1
    }
  done
  hash_one=$(sha256sum <"$first/$output" | cut -d' ' -f1)
  hash_two=$(sha256sum <"$second/$output" | cut -d' ' -f1)
  echo "$hash_one $hash_two $output"
  if [ "$hash_one" != "$hash_two" ]; then
    echo "DIFFERS: $output" >&2
    differences=$((differences + 1))
    if [[ $output == *.deb || $output == *.zip ]]; then
      diff <(package_members "$first/$output" "$work/members-one/$(basename "$output")") \
        <(package_members "$second/$output" "$work/members-two/$(basename "$output")") >&2 ||
        true
    fi
  fi
done

if [ "$differences" -ne 0 ]; then
  keep_work=1
  echo "$differences files differ between two builds of $commit;" \
    "both builds are kept in $work (diffoscope tells why)" >&2
  exit 1
fi
echo "Both builds of $commit are byte for byte the same"
