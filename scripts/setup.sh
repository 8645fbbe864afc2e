#!/usr/bin/env bash
# Installs what is missing, builds the program and its voice data, and puts a
# default TELUVA.INI in the configuration folder when there is none.
# Sourced by run.sh and test.sh; leaves BUILD set to the build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SONATECA_BUILD:-$ROOT/build}"

install_missing() {
    local want=() p
    while read -r p; do
        [[ -z "$p" || "$p" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || want+=("$p")
    done <"$ROOT/scripts/packages.txt"
    ((${#want[@]})) || return 0
    echo "Installing: ${want[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${want[@]}"
}

build() {
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" -j"$(nproc)"
}

windows_folder() {
    if [[ -n "${TELUVA_WINDIR:-}" ]]; then echo "$TELUVA_WINDIR"
    else echo "${XDG_CONFIG_HOME:-$HOME/.config}/teluva"; fi
}

default_config() {
    local ini="$BUILD/share/teluva/TELUVA.INI" dir
    dir="$(windows_folder)"
    [[ -f "$ini" ]] || return 0
    mkdir -p "$dir"
    # Never overwrite a configuration the user already has.
    ls "$dir" 2>/dev/null | grep -qix 'teluva.ini' || cp "$ini" "$dir/TELUVA.INI"
}

install_missing
build
default_config
