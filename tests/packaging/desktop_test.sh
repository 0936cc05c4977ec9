#!/usr/bin/env bash
# The installed desktop files pass their validators, and a map file opened
# from the desktop (xdg-open, as a file manager does) starts mindloom with
# the map. Usage: desktop_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
xserver=
cleanup() {
    [[ -n "$xserver" ]] && kill "$xserver" 2>/dev/null || true
    [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null || true
    [[ -n "${mindloom:-}" ]] && kill "$mindloom" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/tree" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/tree/usr"

desktop-file-validate "$usr/share/applications/org.mindloom.mindloom.desktop" \
    "$usr/share/applications/org.mindloom.clipdeck.desktop" || fail "desktop entries"
appstreamcli validate --no-net "$usr/share/metainfo/org.mindloom.mindloom.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$usr/share/metainfo/org.mindloom.mindloom.metainfo.xml")"
clipdeck_exec=$(sed -n 's/^Exec=//p' "$usr/share/applications/org.mindloom.clipdeck.desktop")
[[ "$clipdeck_exec" == /usr/lib/mindloom/clipdeck ]] || fail "clipdeck's entry starts $clipdeck_exec"

# A desktop of the test's own: its data, config and home folders, and the
# installed programs on the PATH as they would be in /usr/bin.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_DIRS="$work/data" XDG_CONFIG_DIRS="$work/etc-xdg" MINDLOOM_SYSCONFDIR="$work/etc/mindloom"
export PATH="$usr/bin:$PATH"
unset MINDLOOM_HOME XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/data/mime/packages" "$work/data/applications"
cp "$usr/share/mime/packages/mindloom.xml" "$work/data/mime/packages/"
errors=$(update-mime-database "$work/data/mime" 2>&1) || fail "update-mime-database: $errors"
[[ -z "$errors" ]] || fail "the MIME file: $errors"
cp "$usr/share/applications/"*.desktop "$work/data/applications/"
update-desktop-database "$work/data/applications"

# A map file: the templates are map files as mindloom saves them; one
# under a name that hides its type too.
map="$work/home/Cause and effect.mlm"
cp "$usr/share/mindloom/templates/older pupils/Cause and effect.mlm" "$map"
cp "$map" "$work/home/no extension"
[[ $(xdg-mime query filetype "$map") == application/x-mindloom-map* ]] ||
    fail "filetype of a map: $(xdg-mime query filetype "$map")"
[[ $(xdg-mime query filetype "$work/home/no extension") == application/x-mindloom-map* ]] ||
    fail "a map without its extension: $(xdg-mime query filetype "$work/home/no extension")"
printf 'PK\003\004 not a map' >"$work/home/other.zip"
[[ $(xdg-mime query filetype "$work/home/other.zip") != application/x-mindloom-map* ]] || fail "any zip is a map"
[[ $(xdg-mime query default application/x-mindloom-map) == org.mindloom.mindloom.desktop ]] ||
    fail "default for maps: $(xdg-mime query default application/x-mindloom-map)"

# Opened from the desktop: mindloom starts with the map, whose records
# arrive in the pupil's own data folder, and shows its window.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
xdg-open "$map" >"$work/open.log" 2>&1 &
data="$XDG_DATA_HOME/mindloom/data"
for _ in $(seq 150); do
    [[ $(find "$data" -name 'n*.txt' 2>/dev/null | wc -l) -eq 7 ]] && xdotool search --onlyvisible --name '^mindloom$' >/dev/null 2>&1 && break
    sleep 0.2
done
# ours among the copies other tests may run: the one given our map
mindloom=
for p in $(pgrep -x mindloom || true); do
    grep -qF "$work" /proc/"$p"/cmdline 2>/dev/null && mindloom=$p
done
[[ -n "$mindloom" ]] || fail "mindloom did not start: $(cat "$work/open.log")"
[[ $(tr '\0' ' ' </proc/"$mindloom"/cmdline) == *"Cause and effect.mlm"* ]] || fail "mindloom was not given the map"
[[ $(find "$data" -name 'n*.txt' | wc -l) -eq 7 ]] || fail "the map's 7 ideas are not in $data"
xdotool search --onlyvisible --name '^mindloom$' >/dev/null || fail "no mindloom window"
echo "ok"
