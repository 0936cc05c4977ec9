#!/usr/bin/env bash
# A sound server of the test run's own, needing no sound card: PulseAudio
# with a silent sink "quiet" as the default output and the sink's monitor as
# the default input ("room"), so what is played can be recorded again. The tests
# reach it through PULSE_SERVER=unix:<folder>/native.
#   soundserver.sh start|stop <folder>
set -euo pipefail
[[ $# -eq 2 ]] || { echo "Usage: $0 start|stop <folder>" >&2; exit 2; }
folder=$2
export HOME=$folder/home XDG_RUNTIME_DIR=$folder/runtime
export PULSE_RUNTIME_PATH=$folder/runtime/pulse PULSE_STATE_PATH=$folder/state
export PULSE_SERVER=unix:$folder/native

stop()
{
    local pid
    pid=$(cat "$PULSE_RUNTIME_PATH/pid" 2>/dev/null || true)
    if [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; then
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$folder"
}

case $1 in
start)
    stop
    mkdir -p "$HOME" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    chmod 700 "$XDG_RUNTIME_DIR"
    # Its own output goes to a log, so that the test run does not wait for it.
    pulseaudio -n --daemonize=yes --use-pid-file=yes --exit-idle-time=-1 --disable-shm \
        -L "module-null-sink sink_name=quiet" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
        </dev/null >"$folder/pulseaudio.log" 2>&1
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    pactl set-default-sink quiet
    # Programs do not record from a monitor as such (Qt lists no monitors
    # among the inputs): the monitor comes in again as a source of its own.
    pactl load-module module-remap-source master=quiet.monitor source_name=room \
        source_properties=device.description=Room >/dev/null
    pactl set-default-source room
    ;;
stop)
    stop
    ;;
*)
    echo "Usage: $0 start|stop <folder>" >&2
    exit 2
    ;;
esac
