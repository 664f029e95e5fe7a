#!/usr/bin/env bash
# Drevon2 developer entry point.
#   tools/dev.sh run     install what is missing, build, start the program
#   tools/dev.sh test    install what is missing, build, run every test
#   tools/dev.sh build   install what is missing, build only
# BUILD_DIR (default: build) and CMAKE_ARGS choose another build folder and options.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

"$here/tools/install-deps.sh"

configure() {
    if [ ! -f "$build_dir/build.ninja" ]; then
        # shellcheck disable=SC2086
        cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
    fi
}

with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        GDK_BACKEND=x11 "$@"
    fi
}

case "${1:-}" in
run)
    configure
    cmake --build "$build_dir" -j "$jobs" --target drevon2
    shift
    with_display "$build_dir/drevon2" "$@"
    ;;
test)
    configure
    cmake --build "$build_dir" -j "$jobs"
    # Every test program starts a virtual X server of its own (tools/own_display.sh), so they run side by side.
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
    ;;
build)
    configure
    cmake --build "$build_dir" -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
