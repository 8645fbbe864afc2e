#!/usr/bin/env bash
# Installs what is missing, builds the program and its voice data, and puts a
# default TELUVA.INI in the configuration folder when there is none.
# Sourced by run.sh and test.sh; leaves BUILD set to the build folder.
# SETUP_TARGETS names what to build (default: everything); run.sh builds only the program's
# targets and skips the work entirely when nothing changed since its last build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SONATECA_BUILD:-$ROOT/build}"
SETUP_TARGETS="${SETUP_TARGETS:-all}"

# What the build reads: a change to any of these means building again.
SOURCES=(CMakeLists.txt cmake app launcher console speech synth engines voice mbrsynth platform
         tools data scripts/packages.txt)

install_missing() {
    local stamp="$BUILD/.packages-checked"
    # Asking dpkg about every package takes most of a second: only after the list changed.
    [[ -f "$stamp" && "$stamp" -nt "$ROOT/scripts/packages.txt" ]] && return 0
    local want=() p
    while read -r p; do
        [[ -z "$p" || "$p" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || want+=("$p")
    done <"$ROOT/scripts/packages.txt"
    if ((${#want[@]})); then
        echo "Installing: ${want[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${want[@]}"
    fi
    mkdir -p "$BUILD"
    touch "$stamp"
}

# A checkout that was moved (or copied) keeps a CMake cache naming the old folder, which CMake
# refuses; the cache is made again for the new place (the build itself is kept).
forget_moved_cache() {
    local cache="$BUILD/CMakeCache.txt" home
    [[ -f "$cache" ]] || return 0
    home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
    [[ "$home" == "$ROOT" ]] && return 0
    echo "The checkout moved (was $home): configuring the build again." >&2
    rm -rf "$cache" "$BUILD/CMakeFiles" "$BUILD/.built-for-run"
}

# Nothing under the sources is newer than the last build for run.sh.
up_to_date() {
    local stamp="$BUILD/.built-for-run" dirs=() d
    [[ -f "$stamp" && -x "$BUILD/sonateca" ]] || return 1
    for d in "${SOURCES[@]}"; do [[ -e "$ROOT/$d" ]] && dirs+=("$ROOT/$d"); done
    [[ -z "$(find "${dirs[@]}" -newer "$stamp" -print -quit 2>/dev/null)" ]]
}

# Builds with one short progress line; the whole output is kept in build/build.log and shown
# when the build fails.
build() {
    local log="$BUILD/build.log" launcher=() targets=()
    mkdir -p "$BUILD"
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        # Paths relative to the checkout: a moved or second checkout finds its objects cached.
        export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    fi
    printf 'Preparing the build...' >&2
    if ! cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >"$log" 2>&1; then
        printf '\n' >&2
        cat "$log" >&2
        return 1
    fi
    read -r -a targets <<<"$SETUP_TARGETS"
    local status=0
    cmake --build "$BUILD" -j"$(nproc)" --target "${targets[@]}" >>"$log" 2>&1 &
    local pid=$! percent=""
    # The percentage is redrawn on a terminal only; a log (CI) gets the one line.
    [[ -t 2 ]] || printf '\rBuilding Sonateca...' >&2
    while kill -0 "$pid" 2>/dev/null; do
        if [[ -t 2 ]]; then
            percent="$(grep -o '^\[ *[0-9]*%\]' "$log" | tail -1 | tr -dc '0-9' || true)"
            printf '\rBuilding Sonateca... %s%%   ' "${percent:-0}" >&2
        fi
        sleep 0.5
    done
    wait "$pid" || status=$?
    if ((status)); then
        printf '\rThe build failed; its last lines (all of it in %s):\n' "$log" >&2
        tail -40 "$log" >&2
        return "$status"
    fi
    printf '\rBuilding Sonateca... done.   \n' >&2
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
    # Never overwrite a configuration the user already has; but say so when it names folders
    # that are gone (a configuration made by an older build of a checkout that moved).
    local have
    have="$(ls "$dir" 2>/dev/null | grep -ix 'teluva.ini' | head -1 || true)"
    if [[ -z "$have" ]]; then
        cp "$ini" "$dir/TELUVA.INI"
        return 0
    fi
    local key value
    while IFS='=' read -r key value; do
        value="${value%$'\r'}"
        [[ "$value" == /* && ! -e "$value" ]] || continue
        echo "Warning: $dir/$have: $key=$value does not exist." >&2
        echo "  Rename that file (the default beside the program is used then) or correct it." >&2
    done < <(grep -iE '^(DIRLETRAS|DIRDIFONES|DIRSONATECA|PGMTELUVA)=' "$dir/$have" || true)
}

setup() {
    forget_moved_cache
    if [[ "$SETUP_TARGETS" != "all" ]] && up_to_date; then
        default_config
        return 0
    fi
    install_missing
    build
    if [[ "$SETUP_TARGETS" != "all" ]]; then touch "$BUILD/.built-for-run"; fi
    default_config
}

setup
