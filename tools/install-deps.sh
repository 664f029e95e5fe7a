#!/usr/bin/env bash
# Installs the Debian packages Drevon2 needs to build, test and run; does nothing when all are present.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config gettext
    libwxgtk3.2-dev wx3.2-i18n libtinyxml2-dev libcurl4-openssl-dev libcairo2-dev libcups2-dev
    libgtest-dev clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
