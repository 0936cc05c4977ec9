#!/usr/bin/env bash
# Installs the Debian packages that mindloom needs and that are missing.
# Usage: scripts/packages.sh build|test|bench|fuzz|record
set -euo pipefail

build_packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev
    qt6-qpa-plugins qt6-image-formats-plugins
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-alsa
    fonts-liberation fonts-comic-neue fonts-dejavu-core
    # .svg pictures: the image plugin comes with the library.
    libqt6svg6
    # Qt's own texts (the standard dialogs' buttons) in the interface language
    qt6-translations-l10n
    # Typing ideas into other programs' windows, and raising the desktop's
    # panels from the bottom bar.
    libxdo-dev libx11-dev
    # The starter clipart is made from Debian's public-domain pictures.
    openclipart-svg
)
# The network share of scripts/network-share.sh: an sshd of its own, sshfs
# mounts through it, and strace to count what a copy asks of the folder.
share_packages=(
    openssh-server sshfs strace
)
# A sound server of the tests' own with a silent sink.
sound_packages=(
    pulseaudio pulseaudio-utils
    # spoken sentences to record, and the recordings' length and level
    espeak-ng sox
)
# Printing tests print through a print system of their own with its PDF
# printer, and read what came out with poppler's tools.
print_packages=(
    cups printer-driver-cups-pdf poppler-utils
)
test_packages=(
    libgtest-dev googletest
    # Our RTF checked against a real word processor.
    libreoffice-writer-nogui
    xvfb openbox xdotool x11-utils imagemagick
    # A real text editor that ideas are typed into, and the clipboard read back.
    mousepad xclip
    "${sound_packages[@]}"
    "${share_packages[@]}"
    # mapfold's web book, loaded as a browser would
    chromium
    "${print_packages[@]}"
    # the desktop files, the map file type and the .deb, checked with the
    # desktop's and Debian's own tools
    desktop-file-utils appstream shared-mime-info libfile-mimeinfo-perl xdg-utils
    dpkg-dev file lintian
)
# The start-up benchmarks' X11 mode: a real display, its window manager, a
# session bus, and the X DAMAGE extension to see the repaints.
bench_packages=(
    xvfb openbox x11-utils dbus-daemon libxcb-damage0-dev
)
# Recording the help videos (scripts/record-lessons.sh): the real program on
# a virtual screen, recorded with GStreamer to VP8 in WebM.
record_packages=(
    xvfb openbox xdotool x11-utils imagemagick
    gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)
# libFuzzer's runtime is only a recommended package of clang, so it is named.
fuzz_packages=(
    clang libclang-rt-14-dev
)

packages=("${build_packages[@]}")
case "${1:-build}" in
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}" "${share_packages[@]}") ;;
    fuzz) packages+=("${fuzz_packages[@]}") ;;
    record) packages+=("${record_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
