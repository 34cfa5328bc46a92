#!/usr/bin/env bash
# Runs a command on the project's current commit inside a pristine minimal
# Debian 12 root, the way the forge runs the `debian:12` container job of
# .github/workflows/ci.yml: the job's first step, the checkout, then the
# command as the job's last step.
#
#   in-debian.sh COMMAND...        for instance: in-debian.sh bash .ci/run
#
# The facts of the forge's container job that it models, each with where it
# is written (the runner's sources: github.com/actions/runner, src/):
#
# - PID 1 of the job's container is `tail -f /dev/null`, which never reaps
#   the processes orphaned to it, and each step is a `docker exec -i` into
#   the running container, so a step's parent is outside it
#   (Runner.Worker/ContainerOperationProvider.cs, MountWellKnownDirectories;
#   Runner.Worker/Handlers/StepHost.cs). Here PID 1 of a PID namespace is
#   that tail, and each step enters the namespace with nsenter.
# - A step's standard input is a pipe that the runner closes at once
#   (Runner.Sdk/ProcessInvoker.cs): here `true |`.
# - The job runs as the image's user, root (debian:12 names none, and the
#   runner passes no --user: Runner.Worker/Container/DockerCommandManager.cs,
#   DockerCreate), with CI=true and GITHUB_ACTIONS=true (the same).
# - HOME is /github/home, a folder that the runner makes on the host as its
#   own user and mounts (ContainerOperationProvider.cs); that user is uid
#   1001 (`runner`) on the forge's hosted runners (github.com/actions/
#   runner-images, images/ubuntu/scripts/build/install-container-tools.sh;
#   Firefox names it: github.com/cypress-io/github-action/issues/84).
# - The workspace, /__w/<repository>/<repository> (Runner.Worker/
#   TrackingConfig.cs, Container/ContainerInfo.cs), is made by the runner
#   as that user too (Runner.Worker/PipelineDirectoryManager.cs), with
#   /__w/_temp beside it; the checkout, which runs as root in the
#   container, leaves root's files in a folder of uid 1001's, which git
#   refuses ("dubious ownership") unless safe.directory names it.
# - safe.directory as the workflow's first step sets it: `git config
#   --global --add safe.directory "$GITHUB_WORKSPACE"`, in $HOME/.gitconfig.
# - The checkout as actions/checkout v7.0.1 makes it with its defaults
#   (fetch-depth 1, fetch-tags false: action.yml; src/git-source-provider.ts,
#   src/ref-helper.ts, src/git-command-manager.ts): git init, a remote,
#   `fetch --no-tags --depth=1 origin +<commit>:refs/remotes/origin/<branch>`
#   and `checkout --force -B <branch>`: one commit, no tags.
# - Each step is a file run by `bash -e FILE` (Runner.Worker/Handlers/
#   ScriptHandler.cs, ScriptHandlerHelpers.cs: a step without `shell:`) in
#   the workspace, with GITHUB_WORKSPACE and RUNNER_TEMP set.
#
# Needs root, debootstrap, unshare, nsenter and chroot (util-linux,
# coreutils), and the network this machine's apt uses. The root is made once
# with `debootstrap --variant=minbase bookworm` (half a minute) and kept as a
# tarball (90 MB) under ${XDG_CACHE_HOME:-~/.cache}/kwadratowa/; each run
# unpacks it afresh next to it and removes it at the end
# (KWADRATOWA_KEEP_ROOT=1 keeps it). `bash .ci/run` grows the root to 9 GB
# (5 GB of packages, 2.5 GB of builds): have 10 GB free there.
#
# The mirror, apt's date checks and the local certificate authorities come
# from this machine's own configuration at run time, so that the root
# reaches the same archive the same way. Only the commit is checked out:
# uncommitted changes are not in it.
#
# The container's mounts live in its own mount namespace, and end with it
# whatever happens; the trap unmounts them too, before the folder is removed.
#
# It shows what a machine here cannot: that the project needs nothing from
# outside Debian 12's archive, running on its own Node.js 18, npm 9 and
# shellcheck 0.9. `.ci/run` does not run it: the forge's Debian job is
# itself such a pristine Debian 12, and a container there may neither
# mount nor debootstrap.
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
for tool in debootstrap unshare nsenter chroot git; do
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
# The container: unshare, whose child is the namespace's PID 1. The mounts
# live in that namespace and end with it; any that are still listed here are
# unmounted before the folder goes, so that removing it can never reach into
# a mounted file system.
container_pid=
step_pid=
cleanup() {
  local pid
  for pid in "$step_pid" "$container_pid"; do
    [ -n "$pid" ] || continue
    # unshare and nsenter ignore SIGTERM and SIGINT while they wait: only
    # SIGKILL ends them, and unshare's --kill-child then the namespace.
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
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

# The folders the runner makes and mounts, as its user (uid 1001) made them.
runner_uid=1001
repository=kwadratowa
workspace=/__w/$repository/$repository
mkdir -p "$root$workspace" "$root/__w/_temp" "$root/github/home" "$root/github/workflow"
chown "$runner_uid:$runner_uid" "$root/__w" "$root/__w/$repository" "$root$workspace" \
  "$root/__w/_temp" "$root/github" "$root/github/home" "$root/github/workflow"

# The forge's copy of the repository, which the checkout fetches from: the
# commit and its history alone, on the branch checked out here (or main).
git diff --quiet HEAD 2>/dev/null || echo "in-debian: uncommitted changes are not in the checkout"
commit=$(git rev-parse HEAD)
branch=$(git symbolic-ref --short -q HEAD || echo main)
origin=/srv/$repository.git
git init --quiet --bare "$root$origin"
git -C "$root$origin" fetch --quiet --no-tags "$PWD" "+$commit:refs/heads/$branch"

# shellcheck disable=SC2016
# The container's first process, in new mount and PID namespaces: /proc of
# its own PIDs, a /dev of a few device nodes with its own pseudo-terminals, a
# /dev/shm; /tmp is the root's own, empty folder. Then, as PID 1, tail.
container='set -eu
root=$1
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
exec chroot "$root" /usr/bin/env -i /usr/bin/tail -f /dev/null'

unshare --mount --pid --fork --kill-child -- sh -c "$container" container "$root" </dev/null &
container_pid=$!
# The namespace's PID 1, seen from here: unshare's child, once it is tail.
init_pid=
for _ in $(seq 100); do
  kill -0 "$container_pid" 2>/dev/null || {
    echo "in-debian: the container did not start" >&2
    exit 1
  }
  read -r init_pid _ <"/proc/$container_pid/task/$container_pid/children" || true
  [ -z "$init_pid" ] || [ "$(cat "/proc/$init_pid/comm" 2>/dev/null)" != tail ] || break
  init_pid=
  sleep 0.1
done
[ -n "$init_pid" ] || {
  echo "in-debian: the container's first process never became tail -f /dev/null" >&2
  exit 1
}

# step NAME SCRIPT: the step's script in a file of RUNNER_TEMP, run there by
# `bash -e FILE` in the workspace, as a `docker exec -i` runs it: entering the
# namespace from outside, standard input a pipe closed at once, the
# container's environment and the step's. In the background, so that a
# signal reaches this script's traps at once.
step_count=0
step() {
  local name=$1 script=$2 file
  step_count=$((step_count + 1))
  file=/__w/_temp/step-$step_count.sh
  printf '%s\n' "$script" >"$root$file"
  chown "$runner_uid:$runner_uid" "$root$file"
  echo "in-debian: step $step_count: $name"
  # shellcheck disable=SC2016
  true | nsenter --target "$init_pid" --mount --pid --root --wd -- /usr/bin/env -i \
    HOME=/github/home CI=true GITHUB_ACTIONS=true GITHUB_WORKSPACE="$workspace" RUNNER_TEMP=/__w/_temp \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/sh -c 'cd "$1" && exec bash -e "$2"' step "$workspace" "$file" &
  step_pid=$!
  wait "$step_pid"
  step_pid=
}

# The workflow's first step, as ci.yml writes it.
# shellcheck disable=SC2016
step "Install git" 'apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates &&
git config --global --add safe.directory "$GITHUB_WORKSPACE"'

# actions/checkout, as root in the workspace, with persist-credentials: false.
step "actions/checkout (fetch-depth 1, no tags)" "set -e
git init --quiet
git remote add origin file://$origin
git config --local gc.auto 0
git -c protocol.version=2 fetch --quiet --no-tags --prune --no-recurse-submodules --depth=1 origin \\
  +$commit:refs/remotes/origin/$branch
git checkout --quiet --force -B $branch refs/remotes/origin/$branch
echo \"in-debian: \$(git log -1 --format='%h %s')\""

# The command itself, as the job's last step.
step "$*" "exec $(printf '%q ' "$@")"
