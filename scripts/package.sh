#!/usr/bin/env bash
# Builds the Debian package of mindloom: a release build with Debian's
# hardening flags in build/package, `cpack -G DEB` (library dependencies from
# dpkg-shlibdeps), and lintian on the result. The .deb is left in
# build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh build
for tool in dpkg-shlibdeps lintian file; do
    command -v "$tool" >/dev/null || missing=1
done
[[ -z "${missing:-}" ]] || scripts/packages.sh test

# Debian's own compiler and linker flags (fortified functions, read-only
# relocations, stack protection), as a Debian build would use.
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DMINDLOOM_TESTS=OFF -DMINDLOOM_BENCH=OFF >/dev/null
cmake --build build/package
(cd build/package && cpack -G DEB)
deb=$(ls -t build/package/mindloom_*.deb | head -n1)
echo "Built $deb"
lintian --tag-display-limit 0 "$deb" || true
if lintian "$deb" 2>/dev/null | grep -q '^E:'; then
    echo "lintian found errors" >&2
    exit 1
fi
