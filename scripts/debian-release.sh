#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a fresh Debian system of another release, made for this
# run alone and removed after it.
#
#   scripts/debian-release.sh RELEASE [COMMAND...]
#
# RELEASE is a Debian suite or code name: bookworm, trixie, sid, stable...
# The script makes a minimal system of that release with mmdebstrap, from the
# mirror that this machine's own apt sources name (set DEBIAN_MIRROR to take
# another), with git in it. It gives the system what a booted machine has and
# a freshly made tree lacks: /etc/hosts and /etc/resolv.conf copied from this
# machine, a machine id, /proc, /sys and /dev (with /dev/pts and /dev/shm)
# mounted from this machine, a tmpfs on /run, and a root-owned mode-1777
# /tmp/.X11-unix. It clones the checkout's current commit (HEAD) into /src
# there (uncommitted changes are not included), runs COMMAND in /src as root
# (default: ./test.sh, the README's test command) and exits with COMMAND's
# status. The system lives in a new folder under ${TMPDIR:-/var/tmp}; on exit,
# also after a failure or a signal (which is passed on to the command), the
# processes still running there are ended, every mount is undone and the
# folder is removed, and then only when nothing is mounted under it any more
# (else it is left, and named). TRAMELO_KEEP_CHROOT=1 keeps the folder, unmounted, for a
# look afterwards.
#
# The command sees a clean environment: HOME=/root, a standard PATH,
# LANG=C.UTF-8, and of this machine's variables only CI, those named TRAMELO_*
# and CMake's CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL.
#
# Needs root (mounts, chroot), mmdebstrap, mount and git. It changes nothing
# on this machine outside its own folder.
set -euo pipefail

# The whole script is one block, read before any of it runs: a long run goes
# on as it started when the checkout changes under it meanwhile.
{

    usage() {
        echo "usage: $0 RELEASE [COMMAND...]" >&2
        exit 2
    }
    [ $# -ge 1 ] || usage
    release=$1
    shift
    case $release in
        -h | --help) usage ;;
        '' | *[!a-z0-9-]*)
            echo "debian-release.sh: '$release' is not a release name" >&2
            exit 2
            ;;
    esac
    command=("$@")
    [ ${#command[@]} -gt 0 ] || command=(./test.sh)

    if [ "$(id -u)" -ne 0 ]; then
        echo "debian-release.sh: needs root (it mounts and chroots)" >&2
        exit 1
    fi
    for tool in mmdebstrap:mmdebstrap mount:mount umount:mount findmnt:util-linux \
        chroot:coreutils git:git; do
        if ! command -v "${tool%%:*}" >/dev/null; then
            echo "debian-release.sh: needs ${tool%%:*} (Debian package ${tool#*:})" >&2
            exit 1
        fi
    done

    source_dir=$(cd "$(dirname "$0")/.." && pwd)
    commit=$(git -C "$source_dir" rev-parse HEAD)

    # The first Debian archive in this machine's apt sources: the URI of a "deb"
    # entry (deb822 .sources files, then the one-line format), leaving out the
    # security archive, which has no full releases.
    machine_mirror() {
        local file
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '
                /^[ \t]*$/ { if (deb && uri != "") print uri; deb = 0; uri = ""; next }
                tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
                tolower($1) == "uris:" && $2 !~ /security/ { uri = $2 }
                END { if (deb && uri != "") print uri }
            ' "$file"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ ! -f "$file" ] || cat "$file"
        done | awk '$1 == "deb" {
                uri = $2
                if (uri ~ /^\[/) { for (i = 2; i <= NF && $i !~ /\]$/; i++); uri = $(i + 1) }
                if (uri !~ /security/) print uri
            }'
    }
    mirror=${DEBIAN_MIRROR:-$(machine_mirror | sed -n 1p)}
    mirror=${mirror:-http://deb.debian.org/debian}

    apt_options=()
    case $release in
        # The development release's Release file may be past its Valid-Until
        # date on a mirror that is a snapshot.
        sid | unstable | experimental) apt_options=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
    esac

    folder=$(realpath "$(mktemp -d "${TMPDIR:-/var/tmp}/tramelo-$release.XXXXXX")")
    root=$folder/root

    # Everything mounted under the folder, deepest first.
    mounts_under() {
        findmnt -rn -o TARGET | awk -v prefix="$folder/" 'index($0, prefix) == 1' | sort -r
    }

    # Sends a signal to every process whose root is the system's: the command and
    # whatever it started and left running (a D-Bus daemon, an X server).
    signal_processes() {
        local proc
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] || continue
            kill "-$1" "${proc#/proc/}" 2>/dev/null || true
        done
    }

    processes_left() {
        local proc
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/root" 2>/dev/null)" != "$root" ] || return 0
        done
        return 1
    }

    cleanup() {
        local status=$?
        trap - EXIT INT TERM HUP
        # What a shutdown does: TERM to every process left, KILL after 5 s.
        if processes_left; then
            signal_processes TERM
            local tries=0
            while processes_left && [ "$tries" -lt 50 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
            ! processes_left || signal_processes KILL
            sleep 0.2
        fi
        local target
        for target in "$root/run" "$root/dev" "$root/sys" "$root/proc"; do
            if findmnt -rn "$target" >/dev/null 2>&1; then
                umount -R "$target" || umount -R -l "$target" || true
            fi
        done
        local left
        left=$(mounts_under)
        if [ -n "$left" ]; then
            echo "debian-release.sh: still mounted, $folder left in place:" >&2
            echo "$left" >&2
        elif [ "${TRAMELO_KEEP_CHROOT:-}" = 1 ]; then
            echo "debian-release.sh: the system is kept in $root" >&2
        else
            rm -rf --one-file-system "$folder"
        fi
        exit "$status"
    }
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP

    echo "Making a $release system from $mirror in $root"
    mmdebstrap --quiet --variant=apt --components=main --include=git \
        "${apt_options[@]}" "$release" "$root" "$mirror"

    # What a booted machine has.
    cp /etc/hosts "$root/etc/hosts"
    cp --remove-destination -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    if [ ! -s "$root/etc/machine-id" ]; then
        tr -d '-' </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
    fi
    mount -t proc proc "$root/proc"
    # The recursive binds are made slaves, so that undoing them later does not
    # reach this machine's own mounts.
    mount --rbind /sys "$root/sys"
    mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    install -d -m 1777 -o root -g root "$root/tmp" "$root/tmp/.X11-unix"

    echo "Cloning $commit into /src (committed work only)"
    git clone --quiet --no-checkout "$source_dir" "$root/src"
    git -C "$root/src" checkout --quiet --detach "$commit"

    environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        LANG=C.UTF-8)
    while IFS= read -r name; do
        environment+=("$name=${!name}")
    done < <(compgen -e | grep -E '^(CI|TRAMELO_[A-Za-z0-9_]+|CMAKE_BUILD_PARALLEL_LEVEL|CTEST_PARALLEL_LEVEL)$' || true)

    # The command runs in the background so that a signal to this script reaches
    # it (and all it started) at once: the trap passes TERM on, then the command's
    # end is awaited and the system taken down. Its standard input stays this
    # script's.
    signal_status=
    on_signal() {
        signal_status=$1
        signal_processes TERM
    }
    echo "Running in $release: ${command[*]}"
    chroot "$root" /usr/bin/env -i "${environment[@]}" \
        /bin/sh -c 'cd /src && exec "$@"' sh "${command[@]}" <&0 &
    child=$!
    trap 'on_signal 130' INT
    trap 'on_signal 143' TERM
    trap 'on_signal 129' HUP
    status=0
    while :; do
        wait "$child" && status=0 || status=$?
        kill -0 "$child" 2>/dev/null || break
    done
    [ -z "$signal_status" ] || exit "$signal_status"
    echo "debian-release.sh: ${command[*]} in $release exited with status $status"
    exit "$status"
}
