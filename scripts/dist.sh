#!/usr/bin/env bash
# Makes the release of the last commit into dist/: the Windows .zip files
# (64-bit and 32-bit, each with the web page beside the program), the
# Debian packages (amd64, arm64, armhf, i386), the web page, the source
# tarball, and SHA256SUMS over them all; and beside dist/, in
# build/release-notes/, the release's text for the forge.
#
#   scripts/dist.sh [--page-address URL]
#
# --page-address names where the release publishes the web page (the
# release workflow gives the forge's own): the page's links point there
# when it is opened from disk, and the notes, the Windows texts and the
# installed READMEs give it. Without it they say where to find the page
# instead. It is never written into the sources.
#
# Everything is built from the source tarball itself, unpacked into a fresh
# folder, with the commit's date as SOURCE_DATE_EPOCH: what the binaries
# are made from is exactly what a packager gets, changes not yet committed
# are in none of them, and two runs give the same bytes. The checks of
# dist/ are the tests of the `dist` preset (tests/dist/).
set -euo pipefail
cd "$(dirname "$0")/.."

page_address=
while [ $# -gt 0 ]; do
  case $1 in
    --page-address)
      [ $# -ge 2 ] || {
        echo "dist: --page-address needs an address" >&2
        exit 2
      }
      page_address=$2
      shift 2
      ;;
    *)
      echo "dist: unknown argument $1 (usage: scripts/dist.sh [--page-address URL])" >&2
      exit 2
      ;;
  esac
done
# An address of the web and nothing more: it goes into HTML, Markdown, a
# sed script and CMake as it is (CMakeLists.txt checks the same).
if [ -n "$page_address" ] &&
  ! [[ $page_address =~ ^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~%/-]*)?$ ]]; then
  echo "dist: --page-address is not the http or https address of a page: $page_address" >&2
  exit 2
fi

commit=$(git rev-parse HEAD)
version=$(git show "$commit:CMakeLists.txt" |
  sed -n 's/^project(kwadratowa VERSION \([0-9][0-9.]*\) .*/\1/p')
[ -n "$version" ] || {
  echo "dist: no version in project() of CMakeLists.txt" >&2
  exit 1
}
# A release tag must name the version that the commit builds.
if tag=$(git describe --exact-match --tags --match 'v*' "$commit" 2>/dev/null) &&
  [ "$tag" != "v$version" ]; then
  echo "dist: the commit is tagged $tag, but CMakeLists.txt says version $version" >&2
  exit 1
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "dist: uncommitted changes are left out: the release is made of $commit"
fi

# Every date in every file is the commit's, whatever the environment says.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
jobs=${KWADRATOWA_JOBS:-2}
export MAKEFLAGS=-j$jobs

work=$PWD/build/dist-work
out=$PWD/dist
name=kwadratowa-$version
notes_dir=$PWD/build/release-notes
notes=$notes_dir/$name-notes.md
rm -rf "$work" "$out" "$notes_dir"
mkdir -p "$work" "$out" "$notes_dir"
# For the checks of dist/ (tests/dist/): the address this release was given.
printf '%s\n' "$page_address" >"$work/page-address"
started=$SECONDS

step() {
  echo "== dist: $* ($((SECONDS - started)) s)"
}

# ---- The source ----------------------------------------------------------------

# git archive dates every member with the commit's time and writes it into
# cmake/commit_date.txt (.gitattributes); gzip -n leaves out the name and
# the time of the tar stream.
step "$name.tar.gz of $commit"
git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | gzip -9 -n >"$out/$name.tar.gz"
tar -xzf "$out/$name.tar.gz" -C "$work"
source_dir=$work/$name

# ---- The release notes -----------------------------------------------------------

# The release's text on the forge, for its users: docs/release-notes.md.in
# with the version in place. It is the page's text, not a download, so it
# stays out of dist/ and SHA256SUMS. A release still needs its dated
# section in CHANGELOG.md, the list of changes for developers.
step "release notes of $version"
if ! grep -q "^## \[$version\] - [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]$" "$source_dir/CHANGELOG.md"; then
  echo "dist: CHANGELOG.md has no dated section for $version (## [$version] - YYYY-MM-DD)" >&2
  exit 1
fi
# A line marked @IF_ADDRESS@ stands where the page's address is known, one
# marked @IF_NO_ADDRESS@ where it is not.
if [ -n "$page_address" ]; then
  address_lines=(-e '/^@IF_NO_ADDRESS@/d' -e 's/^@IF_ADDRESS@//')
else
  address_lines=(-e '/^@IF_ADDRESS@/d' -e 's/^@IF_NO_ADDRESS@//')
fi
sed "${address_lines[@]}" -e "s/@VERSION@/$version/g" -e "s|@PAGE_ADDRESS@|$page_address|g" \
  "$source_dir/docs/release-notes.md.in" >"$notes"

# ---- The programs --------------------------------------------------------------

# Configures and packs the program alone for one toolchain file (none: this
# machine), with warnings as errors, in its own fresh folder, with the
# options given after it.
build_package() {
  local build=$work/$1 toolchain=$2
  shift 2
  local options=(-S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release
    -DBUILD_TESTING=OFF -DKWADRATOWA_WERROR=ON "-DKWADRATOWA_PAGE_ADDRESS=$page_address" "$@")
  [ -z "$toolchain" ] || options+=("--toolchain=$source_dir/cmake/toolchains/$toolchain.cmake")
  if ! {
    cmake "${options[@]}" && cmake --build "$build" --target package
  } >"$build.log" 2>&1; then
    cat "$build.log" >&2
    echo "dist: the $1 build failed" >&2
    exit 1
  fi
}

# The page first: each Windows folder carries it.
step "$name.html"
build_package page wasm32-wasi
cp "$work/page/$name.html" "$out/"

for build in win64:x86_64-w64-mingw32 win32:i686-w64-mingw32; do
  step "$name-${build%%:*}.zip"
  build_package "${build%%:*}" "${build#*:}" "-DKWADRATOWA_WINDOWS_PAGE=$work/page/$name.html"
  cp "$work/${build%%:*}/$name-${build%%:*}.zip" "$out/"
done
for build in amd64: arm64:aarch64-linux-gnu armhf:armv6-linux-gnueabi i386:i686-linux-gnu; do
  arch=${build%%:*}
  step "kwadratowa_${version}_$arch.deb"
  build_package "$arch" "${build#*:}"
  cp "$work/$arch/kwadratowa_${version}_$arch.deb" "$out/"
done


# ---- Checksums -----------------------------------------------------------------

step "SHA256SUMS"
(cd "$out" && find . -maxdepth 1 -type f -printf '%f\n' | sort | xargs sha256sum) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$out/SHA256SUMS"
step "done: $out, and the notes $notes"
ls -l "$out"
