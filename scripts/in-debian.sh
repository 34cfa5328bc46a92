#!/usr/bin/env bash
# Runs a command on a fresh clone of the project's current commit inside a
# pristine minimal Debian 12 root, the way the forge's `debian:12` container
# job runs it: as root, with CI=true and no standard input, after installing
# git and ca-certificates as the job's first step does.
#
#   in-debian.sh COMMAND...        for instance: in-debian.sh bash .ci/run
#
# Needs root, debootstrap, unshare and chroot (util-linux, coreutils), and
# the network this machine's apt uses. The root is made once with
# `debootstrap --variant=minbase bookworm` (half a minute) and kept as a
# tarball (90 MB) under ${XDG_CACHE_HOME:-~/.cache}/kwadratowa/; each run
# unpacks it afresh next to it and removes it at the end
# (KWADRATOWA_KEEP_ROOT=1 keeps it). `bash .ci/run` grows the root to 9 GB
# (5 GB of packages, 2.5 GB of builds): have 10 GB free there.
#
# The mirror, apt's date checks and the local certificate authorities come
# from this machine's own configuration at run time, so that the root
# reaches the same archive the same way. Only the commit is cloned:
# uncommitted changes are not in it.
#
# The root runs in its own mount and PID namespaces (unshare), so that its
# mounts end with it whatever happens; the trap unmounts them too, before the
# folder is removed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND..." >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "in-debian: needs root (debootstrap, mount, chroot)" >&2
  exit 1
fi
for tool in debootstrap unshare chroot git; do
  command -v "$tool" >/dev/null || {
    echo "in-debian: $tool is missing (apt-get install debootstrap)" >&2
    exit 1
  }
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kwadratowa
tarball=$cache/debian-12-minbase.tar.gz

# The first URI of this machine's apt sources that serves bookworm itself
# (not -updates or -security), in deb822 or one-line form.
bookworm_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") found = 1 }
      /^$/ { if (found && uri != "") { print uri; exit } uri = ""; found = 0 }
      END { if (found && uri != "") print uri }
    ' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" && $3 == "bookworm" { print $2 }' "$file"
  done
}

make_tarball() {
  local mirror staging
  mirror=$(bookworm_mirror | head -n 1)
  if [ -z "$mirror" ]; then
    echo "in-debian: this machine's apt sources name no mirror for bookworm" >&2
    exit 1
  fi
  mkdir -p "$cache"
  staging=$(mktemp -d "$cache/debootstrap.XXXXXX")
  echo "in-debian: making the Debian 12 root from $mirror"
  local start=$SECONDS
  if ! debootstrap --variant=minbase bookworm "$staging" "$mirror" >"$staging.log" 2>&1; then
    tail -n 30 "$staging.log" >&2
    rm -rf --one-file-system "$staging"
    exit 1
  fi
  tar --numeric-owner -C "$staging" -czf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging" "$staging.log"
  echo "in-debian: root made in $((SECONDS - start)) s: $tarball ($(du -h "$tarball" | cut -f1))"
}

[ -f "$tarball" ] || make_tarball

root=$(mktemp -d "$cache/root.XXXXXX")
bundle=$(mktemp "$cache/source.XXXXXX.bundle")
# The mounts live in the namespace below and end with it; any that are
# still listed here are unmounted before the folder goes, so that removing it
# can never reach into a mounted file system.
inside_pid=
cleanup() {
  if [ -n "$inside_pid" ]; then
    # unshare ignores SIGTERM and SIGINT while it waits: only SIGKILL ends
    # it, and --kill-child then the namespace.
    kill -KILL "$inside_pid" 2>/dev/null || true
    wait "$inside_pid" 2>/dev/null || true
  fi
  rm -f "$bundle"
  if findmnt -R -n -o TARGET "$root" >/dev/null 2>&1; then
    umount -R -l "$root" || true
  fi
  if [ "${KWADRATOWA_KEEP_ROOT:-}" = 1 ]; then
    echo "in-debian: root kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

tar --numeric-owner -C "$root" -xzf "$tarball"
# mktemp made it private; as the top folder of a system it is open to all.
chmod 755 "$root"

# The commit, history and tags: the clone inside is made from this bundle.
git diff --quiet HEAD 2>/dev/null || echo "in-debian: uncommitted changes are not in the clone"
commit=$(git rev-parse HEAD)
git bundle create --quiet "$bundle" HEAD --branches --tags
cp "$bundle" "$root/root/source.bundle"

# What this machine's network needs: its name server, its apt sources and
# date checks, and its own certificate authorities (a proxy's, for instance).
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
[ ! -f /etc/apt/sources.list ] || cp /etc/apt/sources.list "$root/etc/apt/sources.list"
for option in Acquire::Check-Valid-Until Acquire::Check-Date; do
  value=$(apt-config dump "$option" | sed -n "s/^$option \"\(.*\)\";$/\1/p")
  [ -z "$value" ] || echo "$option \"$value\";" >>"$root/etc/apt/apt.conf.d/90this-machine"
done
mkdir -p "$root/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/" 2>/dev/null || true

# The scripts below run inside the root: their expansions are meant there.
# shellcheck disable=SC2016
# The forge's first step: git and the certificates, then the clone of the
# commit, owned by root as the container's user.
setup='set -e
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null
git clone --quiet /root/source.bundle /work/kwadratowa
rm /root/source.bundle
cd /work/kwadratowa
git checkout --quiet --detach "$1"
echo "in-debian: $(git log -1 --format="%h %s")"'

# shellcheck disable=SC2016
# Inside the new namespaces, as a container has them: /proc of its own PIDs,
# a /dev of a few device nodes with its own pseudo-terminals, a /dev/shm; /tmp
# is the root's own, empty folder.
inside='set -eu
root=$1; shift
mount --make-rprivate /
mount -t proc proc "$root/proc"
mount -t tmpfs -o nosuid,mode=755,size=65536k tmpfs "$root/dev"
mknod -m 666 "$root/dev/null" c 1 3
mknod -m 666 "$root/dev/zero" c 1 5
mknod -m 666 "$root/dev/full" c 1 7
mknod -m 666 "$root/dev/random" c 1 8
mknod -m 666 "$root/dev/urandom" c 1 9
mknod -m 666 "$root/dev/tty" c 5 0
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o nosuid,nodev,mode=1777,size=65536k shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
chmod 1777 "$root/tmp"
chroot "$root" /usr/bin/env -i HOME=/root CI=true \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" &
wait "$!"'

# Runs its arguments in the root. The namespace's first process, a shell,
# only waits, as a container's does: the command is its child, not PID 1,
# which no signal without a handler reaches. In the background, so that a
# signal reaches this script's traps at once; --kill-child ends the whole
# namespace when unshare is ended.
in_root() {
  unshare --mount --pid --fork --kill-child -- sh -c "$inside" inside "$root" "$@" </dev/null &
  inside_pid=$!
  wait "$inside_pid"
  inside_pid=
}

in_root /bin/sh -c "$setup" setup "$commit"
# The command itself, with the clone as its working folder.
in_root /bin/sh -c 'cd /work/kwadratowa && exec "$@"' command "$@"
