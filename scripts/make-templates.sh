#!/usr/bin/env bash
# Makes mindloom's starter templates again, with the program's own code
# (tools/maketemplates.cpp), into assets/templates: one folder per group,
# each template a map file with a preview picture of the same name. Run it
# after changing the templates or how maps are drawn, and commit the result;
# ./run and ./test copy assets/templates into the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINDLOOM_TESTS=OFF >/dev/null
cmake --build build/release --target mindloom_maketemplates

made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
QT_QPA_PLATFORM=offscreen build/release/tools/mindloom_maketemplates "$made"
# Every file there is made here: templates no longer made go too.
rm -rf assets/templates
mkdir -p assets
cp -R "$made" assets/templates
chmod -R u=rwX,go=rX assets/templates
echo "Made:"
find assets/templates -type f | sort
