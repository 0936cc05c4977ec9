#!/usr/bin/env bash
# A school's network share on this one computer: an sshd of its own on the
# loopback address, and the shared folder mounted through it with sshfs,
# once for each mount point, so that copies on different mounts do not share
# one mount's cache. Installs nothing: scripts/packages.sh test (or bench)
# brings openssh-server, sshfs and strace.
#
#   network-share.sh start <exported folder> <mount point>...
#   network-share.sh outage <seconds>   the server goes away, then comes back
#   network-share.sh stop
#   network-share.sh with <exported folder> <mount point>... -- <command>...
#
# start and stop keep what they started in the folder named by
# MINDLOOM_SHARE_STATE (start makes one when it is unset and prints the line
# that sets it). "with" starts the share, runs the command with
# MINDLOOM_SHARE_STATE, MINDLOOM_SHARE_SCRIPT, MINDLOOM_SHARE_EXPORT and
# MINDLOOM_SHARE_MOUNTS (the mount points, separated by ':') set, and stops
# everything it started however the command ends; its exit status is the
# command's. Without /dev/fuse, sshd or sshfs it says why and exits with 77
# (a skipped test) before running anything.
set -euo pipefail

readonly skip_status=77
readonly mount_options=dcache_timeout=1,attr_timeout=1,reconnect,ServerAliveInterval=2,ServerAliveCountMax=3

sshd_binary=$(command -v sshd || echo /usr/sbin/sshd)

say() { echo "network-share: $*" >&2; }

usable() {
    if [[ ! -c /dev/fuse ]]; then
        say "no /dev/fuse on this computer: no network share"
        return 1
    fi
    if [[ ! -x "$sshd_binary" ]] || ! command -v sshfs >/dev/null || ! command -v ssh-keygen >/dev/null; then
        say "sshd, ssh-keygen or sshfs is missing (scripts/packages.sh test installs them)"
        return 1
    fi
    local fusermount
    fusermount=$(command -v fusermount3 || command -v fusermount || true)
    if [[ -z "$fusermount" ]]; then
        say "fusermount is missing"
        return 1
    fi
}

state() {
    [[ -n "${MINDLOOM_SHARE_STATE:-}" && -d "$MINDLOOM_SHARE_STATE" ]] || {
        say "MINDLOOM_SHARE_STATE names no share started by this script"
        exit 2
    }
    echo "$MINDLOOM_SHARE_STATE"
}

# Every process below the given one, deepest last.
descendants() {
    local child
    for child in $(pgrep -P "$1" || true); do
        echo "$child"
        descendants "$child"
    done
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts the sshd on the port in the state folder, or on a free one when the
# folder has none yet; waits until it listens.
start_sshd() {
    local dir=$1 port tries
    for tries in $(seq 1 20); do
        if [[ -s "$dir/port" ]]; then
            port=$(cat "$dir/port")
        else
            port=$((20000 + RANDOM % 40000))
            port_in_use "$port" && continue
        fi
        cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PidFile $dir/sshd.pid
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $(id -un)
UsePAM no
StrictModes no
PrintMotd no
Subsystem sftp internal-sftp
MaxStartups 100
MaxSessions 100
LogLevel ERROR
EOF
        # sshd started as root wants its privilege separation folder.
        if [[ $(id -u) -eq 0 ]]; then
            mkdir -p /run/sshd
            chmod 755 /run/sshd
        fi
        "$sshd_binary" -D -e -f "$dir/sshd_config" 2>>"$dir/sshd.log" &
        local pid=$!
        local waited
        for waited in $(seq 1 50); do
            if ! kill -0 "$pid" 2>/dev/null; then
                break
            fi
            if port_in_use "$port"; then
                echo "$pid" >"$dir/sshd.listener"
                echo "$port" >"$dir/port"
                return 0
            fi
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # A port of our own that another program took meanwhile: no use
        # trying it again.
        if [[ -s "$dir/port" ]]; then
            say "sshd could not listen again on port $port:"
            tail -n 5 "$dir/sshd.log" >&2 || true
            return 1
        fi
    done
    say "sshd could not be started:"
    tail -n 5 "$dir/sshd.log" >&2 || true
    return 1
}

# Stops the sshd and every connection it serves, so that the mounts really
# lose their server.
stop_sshd() {
    local dir=$1 pid all
    [[ -s "$dir/sshd.listener" ]] || return 0
    pid=$(cat "$dir/sshd.listener")
    all=("$pid" $(descendants "$pid"))
    kill -TERM "${all[@]}" 2>/dev/null || true
    local waited
    for waited in $(seq 1 30); do
        local alive=()
        local p
        for p in "${all[@]}"; do
            kill -0 "$p" 2>/dev/null && alive+=("$p")
        done
        [[ ${#alive[@]} -eq 0 ]] && break
        sleep 0.1
    done
    kill -KILL "${all[@]}" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$dir/sshd.listener"
}

do_start() {
    [[ $# -ge 2 ]] || { say "start needs the exported folder and at least one mount point"; exit 2; }
    usable || exit $skip_status
    local exported
    mkdir -p "$1"
    exported=$(realpath "$1")
    shift
    local dir=${MINDLOOM_SHARE_STATE:-}
    if [[ -z "$dir" ]]; then
        dir=$(mktemp -d "${TMPDIR:-/tmp}/mindloom-share.XXXXXX")
        echo "export MINDLOOM_SHARE_STATE=$dir"
    fi
    mkdir -p "$dir"
    export MINDLOOM_SHARE_STATE=$dir
    : >"$dir/mounts"
    # A key pair and a host key made for this run only.
    ssh-keygen -q -t ed25519 -N '' -C mindloom-share -f "$dir/client_key" </dev/null
    ssh-keygen -q -t ed25519 -N '' -C mindloom-share-host -f "$dir/host_key" </dev/null
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    : >"$dir/known_hosts"
    start_sshd "$dir" || { do_stop; exit 1; }
    local port
    port=$(cat "$dir/port")
    local mount_point
    for mount_point in "$@"; do
        mkdir -p "$mount_point"
        mount_point=$(realpath "$mount_point")
        # A mount left by a run that was killed outright.
        if grep -qs " $mount_point fuse" /proc/mounts; then
            "$(command -v fusermount3 || command -v fusermount)" -u -z "$mount_point" 2>/dev/null || true
        fi
        if ! sshfs "$(id -un)@127.0.0.1:$exported" "$mount_point" \
            -o "$mount_options" \
            -o "Port=$port,IdentityFile=$dir/client_key,IdentitiesOnly=yes,BatchMode=yes" \
            -o "StrictHostKeyChecking=no,UserKnownHostsFile=$dir/known_hosts,LogLevel=ERROR" \
            2>>"$dir/sshfs.log"; then
            say "sshfs could not mount $exported at $mount_point:"
            tail -n 5 "$dir/sshfs.log" >&2 || true
            do_stop
            exit 1
        fi
        echo "$mount_point" >>"$dir/mounts"
    done
}

do_outage() {
    [[ $# -eq 1 ]] || { say "outage needs the number of seconds"; exit 2; }
    local dir
    dir=$(state)
    stop_sshd "$dir"
    say "the server is away for $1 s"
    sleep "$1"
    start_sshd "$dir"
    say "the server is back"
}

do_stop() {
    # Nothing left to stop once a failed start has stopped what it started.
    [[ -n "${MINDLOOM_SHARE_STATE:-}" && -d "$MINDLOOM_SHARE_STATE" ]] || return 0
    local dir=$MINDLOOM_SHARE_STATE
    local fusermount
    fusermount=$(command -v fusermount3 || command -v fusermount || echo fusermount)
    local mount_point
    if [[ -s "$dir/mounts" ]]; then
        while read -r mount_point; do
            [[ -n "$mount_point" ]] || continue
            # A mount still in use is detached lazily rather than left.
            "$fusermount" -u "$mount_point" 2>/dev/null || "$fusermount" -u -z "$mount_point" 2>/dev/null ||
                say "could not unmount $mount_point"
        done <"$dir/mounts"
    fi
    stop_sshd "$dir"
    rm -rf "$dir"
}

do_with() {
    local args=()
    while [[ $# -gt 0 && "$1" != "--" ]]; do
        args+=("$1")
        shift
    done
    [[ $# -gt 1 && ${#args[@]} -ge 2 ]] || { say "with needs the exported folder, mount points, -- and a command"; exit 2; }
    shift
    usable || exit $skip_status
    MINDLOOM_SHARE_STATE=$(mktemp -d "${TMPDIR:-/tmp}/mindloom-share.XXXXXX")
    export MINDLOOM_SHARE_STATE
    trap 'do_stop' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    do_start "${args[@]}"
    export MINDLOOM_SHARE_SCRIPT
    MINDLOOM_SHARE_SCRIPT=$(realpath "$0")
    export MINDLOOM_SHARE_EXPORT
    MINDLOOM_SHARE_EXPORT=$(realpath "${args[0]}")
    export MINDLOOM_SHARE_MOUNTS
    MINDLOOM_SHARE_MOUNTS=$(paste -sd: "$MINDLOOM_SHARE_STATE/mounts")
    # In the background, so that a signal to this script is acted on at
    # once (bash runs a trap only after a foreground command ends).
    "$@" &
    command_pid=$!
    trap 'kill -TERM "$command_pid" 2>/dev/null; exit 130' INT
    trap 'kill -TERM "$command_pid" 2>/dev/null; exit 143' TERM
    local status=0
    wait "$command_pid" || status=$?
    return $status
}

command=${1:-}
shift || true
case "$command" in
    start) do_start "$@" ;;
    outage) do_outage "$@" ;;
    stop) do_stop ;;
    with) do_with "$@" ;;
    *)
        say "usage: $0 start <exported folder> <mount point>... | outage <seconds> | stop | with <exported folder> <mount point>... -- <command>..."
        exit 2
        ;;
esac
