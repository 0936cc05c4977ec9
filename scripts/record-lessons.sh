#!/usr/bin/env bash
# Records the help videos that clipdeck lists: drives the real mindloom on a
# virtual screen as a pupil would, one short lesson at a time, and records
# the screen to a small WebM file with a preview picture and a ".cdi" title
# and description beside it. A lesson that does not reach its end state (the
# records it expects in the data folder) fails the whole run, and nothing is
# replaced.
#
# Usage: scripts/record-lessons.sh [path/to/mindloom]
# Without a path it builds build/release as ./run does. The virtual screen
# takes the first free display number, or RECORD_DISPLAY (":21") when set. The videos go into
# assets/videos/<group>/, which every build copies into bin/videos.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

scripts/packages.sh record
if [[ $# -ge 1 ]]; then
    program=$(realpath "$1")
else
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINDLOOM_TESTS=OFF >/dev/null
    cmake --build build/release --target mindloom
    program=$repo/build/release/bin/mindloom
fi

readonly screen_w=1024 screen_h=768
readonly page_top=44
readonly fps=8
work=$(mktemp -d)
out=$work/videos
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "record-lessons: $*" >&2
    # what the screen showed, for finding out why
    if [[ -n ${DISPLAY:-} ]] && import -window root /tmp/record-lessons-failure.png 2>/dev/null; then
        echo "record-lessons: the screen at that moment is in /tmp/record-lessons-failure.png" >&2
    fi
    exit 1
}

# --- the desktop -----------------------------------------------------------

start_desktop() {
    if [[ -n ${RECORD_DISPLAY:-} ]]; then
        Xvfb "$RECORD_DISPLAY" -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp 2>/dev/null &
        echo "${RECORD_DISPLAY#:}" >"$work/display"
    else
        Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    fi
    pids+=($!)
    local i
    for i in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    [[ -s $work/display ]] || fail "the virtual screen did not start"
    export DISPLAY=:$(head -n1 "$work/display")
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return
        sleep 0.1
    done
    fail "the window manager did not start"
}

# xdotool takes a title as an extended expression: "^title$" with its
# signs escaped.
title_pattern() {
    printf '^%s$' "$(sed -E 's/[].[(){}*+?^$|\\]/\\&/g' <<<"$1")"
}

# The top left corner of the first visible window with exactly this title.
window_at() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$(title_pattern "$1")" | head -n1) ||
        fail "no window \"$1\""
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$X $Y"
}

wait_gone() {
    local i
    for i in $(seq 100); do
        xdotool search --onlyvisible --name "$(title_pattern "$1")" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window \"$1\" stayed open"
}

# Moves the pointer there as a hand would, then clicks.
click() {
    xdotool mousemove --sync "$1" "$2"
    sleep 0.4
    xdotool click 1
    sleep 0.6
}

# Clicks at a point relative to a window's corner.
click_in() {
    local corner
    read -r -a corner <<<"$(window_at "$1")"
    click $((corner[0] + $2)) $((corner[1] + $3))
}

drag() {
    xdotool mousemove --sync "$1" "$2"
    sleep 0.4
    xdotool mousedown 1
    local step
    for step in $(seq 1 12); do
        xdotool mousemove "$(($1 + ($3 - $1) * step / 12))" "$(($2 + ($4 - $2) * step / 12))"
        sleep 0.06
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.8
}

say() {
    xdotool type --delay 140 "$1"
    sleep 0.4
}

key() {
    xdotool key "$1"
    sleep 0.6
}

# A new idea on the page: click where it goes, type, Enter.
write_idea() {
    click "$1" $((page_top + $2))
    say "$3"
    key Return
}

# --- one lesson --------------------------------------------------------------

home=""
folder=""

start_mindloom() {
    home=$work/home-$1
    folder=$work/program-$1
    mkdir -p "$home/Documents" "$home/.config" "$folder"
    shift
    # settings for this lesson, one key=value a line
    local line
    for line in "$@"; do
        printf '%s\r\n' "$line" >>"$folder/mindloom.ini"
    done
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share MINDLOOM_HOME=$folder \
        QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$program" >"$work/mindloom.log" 2>&1 &
    mindloom_pid=$!
    pids+=($mindloom_pid)
    window_at "mindloom - start" >/dev/null
    sleep 1
}

stop_mindloom() {
    kill "$mindloom_pid" 2>/dev/null || true
    wait "$mindloom_pid" 2>/dev/null || true
}

recording=""
start_recording() {
    recording=$work/$1.webm
    gst-launch-1.0 -q -e ximagesrc display-name="$DISPLAY" use-damage=false show-pointer=true \
        ! video/x-raw,framerate=$fps/1 ! videoconvert ! videoscale \
        ! video/x-raw,width=640,height=480 ! videorate ! video/x-raw,framerate=$fps/1 \
        ! vp8enc deadline=1 cpu-used=4 target-bitrate=90000 keyframe-max-dist=80 \
        ! webmmux ! filesink location="$recording" >/dev/null 2>&1 &
    recorder_pid=$!
    pids+=($recorder_pid)
    sleep 1.5
}

stop_recording() {
    sleep 1.5
    # -e: an interrupt ends the stream properly, so the file has its index
    kill -INT "$recorder_pid"
    wait "$recorder_pid" || fail "the recorder failed for $recording"
    [[ -s $recording ]] || fail "nothing was recorded in $recording"
}

# The picture of the page as it is now, small, for the lesson's row: the
# middle of the page, where the lessons put their ideas.
take_preview() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 768x576+128+70 +repage -resize 120x90\! BMP3:"$work/$1.bmp"
}

count() {
    find "$1" -maxdepth 1 -name "$2" -type f | wc -l
}

# A record file in the folder holds this idea's text.
has_idea() {
    grep -lq "^\"$2\"" "$1"/n*.txt 2>/dev/null
}

keep() {
    local group=$1 name=$2 title=$3 description=$4
    mkdir -p "$out/$group"
    mv "$work/$name.webm" "$out/$group/$name.webm"
    mv "$work/$name.bmp" "$out/$group/$name.bmp"
    printf '"%s","%s"\r\n' "$title" "$description" >"$out/$group/$name.cdi"
    echo "recorded $group/$name.webm: $(stat -c %s "$out/$group/$name.webm") bytes"
}

# --- the lessons -------------------------------------------------------------

start_desktop
readonly mid_x=$((screen_w / 2)) mid_y=$(((screen_h - page_top - 32) / 2))

lesson_first_map() {
    start_mindloom first
    start_recording "1 first map"
    # "New concept map", the top choice of the start screen
    click_in "mindloom - start" $((424 + 100)) $((72 + 28))
    wait_gone "mindloom - start"
    sleep 0.8
    say "Animals"
    key Return
    # each new idea near another is joined to it by itself
    write_idea $((mid_x - 110)) $((mid_y - 90)) "Cats"
    write_idea $((mid_x + 110)) $((mid_y - 90)) "Dogs"
    write_idea $((mid_x - 110)) $((mid_y + 90)) "Birds"
    write_idea $((mid_x + 110)) $((mid_y + 90)) "Fish"
    sleep 0.5
    take_preview "1 first map"
    stop_recording
    local data=$folder/data
    [[ $(count "$data" 'n*.txt') -eq 5 ]] || fail "first map: expected 5 ideas in $data"
    for word in Animals Cats Dogs Birds Fish; do
        has_idea "$data" "$word" || fail "first map: no idea \"$word\""
    done
    [[ $(count "$data" 'c*.txt') -eq 4 ]] || fail "first map: expected 4 lines in $data, found $(count "$data" 'c*.txt')"
    stop_mindloom
    keep "Getting started" "1 first map" "Make your first map" \
        "Start a new map, type your main idea, then click the page to add more ideas around it."
}

lesson_join_ideas() {
    # new ideas are not joined by themselves here, so every line is drawn
    start_mindloom join "FurthestDist2LinkNewNode2SQ=0"
    start_recording "2 join ideas"
    click_in "mindloom - start" $((424 + 100)) $((72 + 28))
    wait_gone "mindloom - start"
    sleep 0.8
    say "Rain"
    key Return
    write_idea 200 150 "Clouds"
    write_idea 820 150 "Rivers"
    write_idea $mid_x 580 "Sea"
    # drag from the edge of one idea to another to join them
    drag $((mid_x + 40)) $((page_top + mid_y)) 200 $((page_top + 150))
    drag $((mid_x + 40)) $((page_top + mid_y)) 820 $((page_top + 150))
    drag 860 $((page_top + 150)) $mid_x $((page_top + 580))
    sleep 0.5
    take_preview "2 join ideas"
    stop_recording
    local data=$folder/data
    [[ $(count "$data" 'n*.txt') -eq 4 ]] || fail "join ideas: expected 4 ideas in $data"
    [[ $(count "$data" 'c*.txt') -eq 3 ]] || fail "join ideas: expected 3 lines in $data, found $(count "$data" 'c*.txt')"
    stop_mindloom
    keep "Getting started" "2 join ideas" "Join ideas with lines" \
        "Press on the edge of an idea and drag to another idea to join them with a line."
}

lesson_save_open() {
    start_mindloom save
    start_recording "3 save and open"
    click_in "mindloom - start" $((424 + 100)) $((72 + 28))
    wait_gone "mindloom - start"
    sleep 0.8
    say "Plants"
    key Return
    write_idea 260 200 "Roots"
    write_idea 760 200 "Leaves"
    # Save: the third button of the toolbar
    click $((88 + 18)) $((4 + 18))
    window_at "Save" >/dev/null
    sleep 0.6
    say "plants"
    key Return
    wait_gone "Save"
    [[ -f $home/Documents/plants.mlm ]] || fail "save and open: no plants.mlm in the documents folder"
    # New clears the page; Open brings the map back
    click $((8 + 18)) $((4 + 18))
    sleep 1
    if xdotool search --onlyvisible --name "$(title_pattern "mindloom - start")" >/dev/null 2>&1; then
        click_in "mindloom - start" $((592 + 18)) $((12 + 18))
    fi
    sleep 0.8
    click $((48 + 18)) $((4 + 18))
    window_at "Open" >/dev/null
    sleep 0.6
    say "plants.mlm"
    key Return
    wait_gone "Open"
    sleep 1
    take_preview "3 save and open"
    stop_recording
    local data=$folder/data
    [[ $(count "$data" 'n*.txt') -eq 3 ]] || fail "save and open: expected the 3 ideas back in $data"
    for word in Plants Roots Leaves; do
        has_idea "$data" "$word" || fail "save and open: no idea \"$word\" after opening"
    done
    stop_mindloom
    keep "Saving and sharing" "3 save and open" "Save and open your map" \
        "Keep your map with the Save button, then open it again later with the Open button."
}

lesson_share() {
    local shared=$work/shared
    mkdir -p "$shared"
    start_mindloom share "rootSharedFolder=$shared"
    start_recording "4 share a map"
    # "Share a concept map", the third choice
    click_in "mindloom - start" $((424 + 100)) $((276 + 28))
    window_at "Share" >/dev/null
    sleep 0.6
    click_in "Share" $((104 + 100)) $((74 + 10))
    say "Our class map"
    click_in "Share" $((104 + 48)) $((266 + 36))
    window_at "Name?" >/dev/null
    sleep 0.6
    say "Sam"
    key Return
    wait_gone "Name?"
    sleep 0.8
    write_idea $mid_x $mid_y "Our school"
    write_idea 260 200 "Garden"
    write_idea 780 200 "Library"
    sleep 0.5
    take_preview "4 share a map"
    stop_recording
    local map="$shared/Our class map"
    [[ -d $map ]] || fail "share: no shared map folder"
    [[ $(count "$map" 'n*.txt') -eq 3 ]] || fail "share: expected 3 ideas in the shared map, found $(count "$map" 'n*.txt')"
    has_idea "$map" "Garden" || fail "share: no idea \"Garden\" in the shared map"
    stop_mindloom
    keep "Saving and sharing" "4 share a map" "Share a map with your class" \
        "Start a shared map with a name, type your own name, and everyone in the class can add ideas to it."
}

lesson_first_map
lesson_join_ideas
lesson_save_open
lesson_share

# Every lesson reached its end: replace the videos in the repository.
rm -rf "$repo/assets/videos"
mkdir -p "$repo/assets"
cp -r "$out" "$repo/assets/videos"
echo "The help videos are in assets/videos."
