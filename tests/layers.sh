#!/usr/bin/env bash
# Each layer includes only the layers below it: the map writes no files,
# the record store knows nothing of the map, and nothing below the program
# knows the program. The help video viewer is a program of its own beside
# mindloom and shares only the common files and the language files with it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [common]="common"
    # Rich text knows only the common helpers and the metafile reader that
    # draws its pictures.
    [text]="common text wmf"
    [settings]="common settings"
    [look]="common settings look"
    [map]="common settings map"
    [storage]="common storage wmf"
    # Metafiles are drawn with Qt Gui alone.
    [wmf]="wmf"
    [edit]="common settings map storage edit"
    [collab]="common settings map storage edit collab"
    [view]="common settings look map edit view"
    [writing]="common settings look map edit view text writing"
    [videos]="common settings videos"
    # The export filter reads the map's files as mindloom writes them and
    # wears the same dialog frame, but knows neither the map nor the page.
    [filter]="common settings look storage filter"
    # What leaves the program (pictures, lists, printed sheets) draws the map
    # as the page does, without the page.
    [output]="common settings map output"
    # The desktop stand-ins lie beside the bottom: they know no map and no window.
    [platform]="common platform"
    [format]="common settings map format"
    [formatui]="common settings look map edit view format formatui"
    # Presenting shows and hides what the page draws and pauses the poll.
    [present]="common settings look map edit collab view format formatui present"
    # The whiteboard's aids know the page's surroundings, not the map.
    [whiteboard]="common settings look whiteboard"
)

status=0
for layer in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        included=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
        if [[ " ${allowed[$layer]} " != *" $included "* ]]; then
            echo "$file includes $included/, above or beside $layer/" >&2
            status=1
        fi
    done < <(grep -H '#include "[a-z]*/' "$layer"/*.h "$layer"/*.cpp 2>/dev/null || true)
done
exit $status
