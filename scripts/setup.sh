#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages (only what is missing), fetches the
# editor engine's source package (scripts/fetch_engine.sh), then configures and builds the program
# in build/. With --tests it also installs what the test suite needs and builds the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ pkgconf qt6-base-dev libqscintilla2-qt6-dev libicu-dev dpkg-dev fonts-liberation fonts-dejavu-core
          qt6-translations-l10n)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(clang-format xvfb xauth xdotool xclip x11-utils openbox imagemagick util-linux clang libclang-rt-14-dev
               desktop-file-utils appstream lintian dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
               fonts-wqy-microhei fonts-noto-color-emoji locales valgrind
               python3 gettext libglib2.0-data coreutils grep libuchardet0)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# An end-to-end test runs as a Russian user, whose locale must exist.
if [[ "${1:-}" == "--tests" ]] && ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    echo "Generating the locale ru_RU.UTF-8"
    "${sudo[@]}" sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen
fi

scripts/fetch_engine.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program alone, unless the tests are wanted too.
targets=(--target corvane)
if [[ "${1:-}" == "--tests" ]]; then targets=(); fi
cmake --build build --parallel "$(nproc)" "${targets[@]}"
