#!/usr/bin/env bash
# A print system of the tests' own: a cupsd with a temporary configuration
# on a free loopback port, and one CUPS-PDF queue that writes what it prints
# into a temporary folder. Installs nothing: scripts/packages.sh test brings
# cups, printer-driver-cups-pdf and poppler-utils.
#
#   print-system.sh start <state folder>
#   print-system.sh stop <state folder>
#
# start leaves in the state folder: "server" (host:port, for CUPS_SERVER),
# "queue" (the queue's name) and "pdf" (the folder its PDF files go to).
# stop ends the cupsd that start began and removes what it made.
set -euo pipefail

say() { echo "print-system: $*" >&2; }

readonly cupsd_binary=$(command -v cupsd || echo /usr/sbin/cupsd)
readonly ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
# CUPS-PDF reads a queue's own settings from here, by the queue's name.
readonly cups_pdf_settings=/etc/cups

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

stop() {
    local state=$1
    [[ -d "$state" ]] || return 0
    if [[ -s "$state/pid" ]]; then
        local pid
        pid=$(cat "$state/pid")
        if kill "$pid" 2>/dev/null; then
            for _ in $(seq 1 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    if [[ -s "$state/queue" ]]; then
        rm -f "$cups_pdf_settings/cups-pdf-$(cat "$state/queue").conf"
    fi
    if [[ -s "$state/runtime" ]]; then
        rm -rf "$(cat "$state/runtime")"
    fi
    rm -rf "$state"
}

start() {
    local state=$1
    if [[ ! -x "$cupsd_binary" ]] || ! command -v lpadmin >/dev/null || [[ ! -f "$ppd" ]] ||
        [[ ! -x /usr/lib/cups/backend/cups-pdf ]]; then
        say "cups or printer-driver-cups-pdf is missing (scripts/packages.sh test installs them)"
        exit 1
    fi
    stop "$state"
    mkdir -p "$state"
    # Outside the build folder, so that the print filters (which run as
    # lp) can reach it, and short enough for a socket's name.
    local runtime
    runtime=$(mktemp -d /tmp/mindloom-cups.XXXXXX)
    echo "$runtime" >"$state/runtime"
    chmod 755 "$runtime"
    mkdir -p "$runtime"/{etc/ppd,spool/tmp,cache,run,log}
    mkdir -m 1777 "$runtime/pdf"
    local queue="mindloom-$$"
    echo "$queue" >"$state/queue"
    echo "$runtime/pdf" >"$state/pdf"

    local port
    for _ in $(seq 1 20); do
        port=$((20000 + RANDOM % 40000))
        port_in_use "$port" || break
    done
    cat >"$runtime/etc/cups-files.conf" <<EOF
ServerRoot $runtime/etc
RequestRoot $runtime/spool
TempDir $runtime/spool/tmp
CacheDir $runtime/cache
StateDir $runtime/run
AccessLog $runtime/log/access_log
ErrorLog $runtime/log/error_log
PageLog $runtime/log/page_log
FileDevice No
Sandboxing Relaxed
SystemGroup root
Printcap $runtime/run/printcap
EOF
    cat >"$runtime/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $runtime/run/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$cups_pdf_settings/cups-pdf-$queue.conf" <<EOF
Out $runtime/pdf
AnonDirName $runtime/pdf
Log $runtime/log
EOF
    "$cupsd_binary" -f -c "$runtime/etc/cupsd.conf" -s "$runtime/etc/cups-files.conf" \
        </dev/null >>"$runtime/log/cupsd.out" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 1 100); do
        port_in_use "$port" && break
        sleep 0.1
    done
    if ! port_in_use "$port"; then
        say "cupsd did not start; its log:"
        cat "$runtime/log/"* >&2 || true
        stop "$state"
        exit 1
    fi
    echo "127.0.0.1:$port" >"$state/server"
    # CUPS-PDF takes PostScript; made through cairo, the PostScript keeps
    # the text's letters, so that the PDF at the end can be read as text.
    lpadmin -h "127.0.0.1:$port" -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo 2>&1 |
        grep -v -i "deprecated" >&2 || true
    if ! lpstat -h "127.0.0.1:$port" -a "$queue" >/dev/null 2>&1; then
        say "the PDF queue could not be added; the log:"
        cat "$runtime/log/"* >&2 || true
        stop "$state"
        exit 1
    fi
    say "cupsd on 127.0.0.1:$port, queue $queue writing to $runtime/pdf"
}

case "${1:-}" in
    start) start "${2:?state folder}" ;;
    stop) stop "${2:?state folder}" ;;
    *) say "usage: $0 start|stop <state folder>"; exit 2 ;;
esac
