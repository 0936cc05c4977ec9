#!/usr/bin/env bash
# The .deb of this build: lintian finds no error, it holds every file the
# install test expects, and unpacked anywhere it starts and opens a map.
# Usage: deb_test.sh BUILD_DIR INSTALLED_FILES INSTALLED_E2E
set -euo pipefail
build=$1 expected=$2 e2e=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "no library dependencies from dpkg-shlibdeps"

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian errors"

dpkg -c "$deb" | sed -E 's/^([^ ]+ +){5}\.\///; s/ -> .*//' >"$work/contents"
while IFS= read -r file; do
    [[ -z "$file" ]] && continue
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done <"$expected"

dpkg-deb -x "$deb" "$work/unpacked"
MINDLOOM_INSTALLED_TREE="$work/unpacked" "$e2e" --gtest_filter='InstalledCopy.EveryFileInItsPlace:InstalledCopy.OpensAMapGivenToIt'
