#!/usr/bin/env bash
# Installs the Debian packages Drevon2 needs to build, test and run; does nothing when all are present.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config gettext ccache python3 zip
    libwxgtk3.2-dev libgtk-3-dev wx3.2-i18n libtinyxml2-dev libcurl4-openssl-dev libcairo2-dev libcups2-dev
    zlib1g-dev libseccomp-dev libgdk-pixbuf-2.0-dev libgtest-dev clang libclang-rt-14-dev libssl-dev openssl
    libemf2svg-dev libxtst-dev libxcb1-dev xvfb xauth xdotool imagemagick openbox fonts-dejavu-core fonts-urw-base35
    locales
    cups cups-daemon cups-client printer-driver-cups-pdf cups-filters poppler-utils ghostscript librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests check that numbers in files do not follow a French display locale.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i fr_FR -f UTF-8 fr_FR.UTF-8 || echo "warning: no French locale for the tests"
fi
