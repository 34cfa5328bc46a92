#!/usr/bin/env bash
# The forge's Windows jobs check the commit out with Git for Windows, whose
# installer sets core.autocrlf=true: every text file gets CR LF line ends
# unless .gitattributes says otherwise, and a CR kept by `read` or a
# comparison then refuses a file that is right. This checks out the commit
# the same way (git init, a fetch of one commit, core.autocrlf=true, as
# actions/checkout does there) and runs on it what those jobs run first:
#
#   fetch     scripts/fetch-fast-float.sh, from a copy of this build's
#             fast_float headers (file://), as fast_float_folder does
#   configure the release preset as the MinGW job configures it
#             (-DKWADRATOWA_PACKAGE_TESTS=OFF), with FastFloat_ROOT the
#             fetched folder
#   bytes     every file of the checkout is the commit's, byte for byte
#             (git hash-object --no-filters against the commit's tree), but
#             a file that .gitattributes gives eol=crlf, which must end
#             every line in CR LF
#
# Each failure names its step, and the file where it is one.
#
#   windows_checkout.sh SOURCE_DIR HEADERS_DIR WORK_DIR
#
# It checks the commit (HEAD), not the working tree: commit a change to
# .gitattributes before running it.
set -euo pipefail
source_dir=$1
build_headers=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

failed=0
fail() {
  echo "FAIL ($1): $2" >&2
  failed=1
}

commit=$(git -C "$source_dir" rev-parse HEAD)
checkout=$work/checkout
git init --quiet "$checkout"
git -C "$checkout" config core.autocrlf true
git -C "$checkout" fetch --quiet --no-tags --depth=1 "file://$source_dir" "$commit"
git -C "$checkout" -c advice.detachedHead=false checkout --quiet --force "$commit"
echo "checked out $commit with core.autocrlf=true"

mkdir -p "$work/source"
cp -R "$build_headers/fast_float" "$work/source/"
if KWADRATOWA_FAST_FLOAT_SOURCE="file://$work/source" \
  bash "$checkout/scripts/fetch-fast-float.sh" "$work/fast-float" >"$work/fetch.log" 2>&1; then
  if ! (cd "$checkout" && FastFloat_ROOT=$work/fast-float \
    cmake --preset release -DKWADRATOWA_PACKAGE_TESTS=OFF >"$work/configure.log" 2>&1); then
    fail configure "cmake --preset release failed on the checkout: $(tail -n 20 "$work/configure.log")"
  elif ! grep -q -x "FastFloat_INCLUDE_DIR:PATH=$work/fast-float/include" \
    "$checkout/build/release/CMakeCache.txt"; then
    fail configure "the configure did not take fast_float from the fetched folder: \
$(grep '^FastFloat_INCLUDE_DIR' "$checkout/build/release/CMakeCache.txt")"
  fi
else
  fail fetch "scripts/fetch-fast-float.sh refused the checkout's own sums: $(cat "$work/fetch.log")"
  fail configure "not run: the fetch failed"
fi

# The commit's files with their blobs, what the checkout holds of each,
# hashed without any of git's conversions, and each one's eol attribute.
git -C "$checkout" ls-tree -r "$commit" | while IFS=$'\t' read -r meta path; do
  read -r mode type blob <<<"$meta"
  if [ "$type" != blob ] || [ "$mode" = 120000 ]; then continue; fi
  printf '%s\t%s\n' "$blob" "$path"
done >"$work/blobs"
[ -s "$work/blobs" ] || fail bytes "the commit lists no files"
cut -f2 "$work/blobs" | (cd "$checkout" && git hash-object --no-filters --stdin-paths) >"$work/hashes"
cut -f2 "$work/blobs" | git -C "$checkout" check-attr --stdin eol | sed 's/.*: eol: //' >"$work/eols"
while IFS=$'\t' read -r blob path <&3 && read -r hash <&4 && read -r eol <&5; do
  if [ "$eol" = crlf ]; then
    # A line that does not end in CR LF: an LF without its CR, or a last
    # line without an end.
    if LC_ALL=C grep -q -v $'\r$' "$checkout/$path" || [ -n "$(tail -c 1 "$checkout/$path")" ]; then
      fail bytes "$path is marked eol=crlf, and has a line without CR LF"
    fi
  elif [ "$hash" != "$blob" ]; then
    fail bytes "$path is not the commit's bytes ($(git -C "$checkout" ls-files --eol -- "$path" | cut -f1))"
  fi
done 3<"$work/blobs" 4<"$work/hashes" 5<"$work/eols"

[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
echo "ok: the fetch, the configure and every file's bytes, checked out with CR LF line ends"
