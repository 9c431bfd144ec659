#!/usr/bin/env bash
# Starts the suite's programs on a sample install folder made from the bundled sample data.
set -euo pipefail
build="$1"
programs=()
for p in config Logpull beamhub analysis; do
    [ -x "$build/bin/$p" ] && programs+=("$p")
done
if [ ${#programs[@]} -eq 0 ]; then
    echo "The suite is built; no program is part of it yet."
    exit 0
fi
echo "Built programs: ${programs[*]}"

# A sample install folder with its own settings, so the user's own are never touched. On its
# first start the configuration program makes the folders, the channel descriptor file and car 1.
export QUORVANE_HOME="$build/sample-home"
export QUORVANE_SETTINGS="$build/sample-home/settings.db"
mkdir -p "$QUORVANE_HOME"

if [ -x "$build/bin/config" ]; then
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        echo "Starting config on $QUORVANE_HOME"
        "$build/bin/config" &
    else
        echo "No display: start config with"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS xvfb-run -a $build/bin/config"
    fi
fi

# Logpull against the logger emulator: an emulated logger (serial 1) holding a 60-second
# outing of four channels, served on a local socket that Logpull reaches in place of USB.
if [ -x "$build/bin/Logpull" ] && [ -x "$build/bin/loggersim" ]; then
    socket="$QUORVANE_HOME/logger.sock"
    mkdir -p "$QUORVANE_HOME/Sample" "$QUORVANE_HOME/Setup"
    "$build/bin/loggersim" --socket "$socket" --serial 1 --clock 600 \
        --table 3:3:2,4:3:2,64:6:4,200:4:4 --log-ms 60000 --beacons 20000,40000 --quiet &
    echo "Logger emulator serving on $socket"
    export QUORVANE_LOGGER_EMULATOR="$socket"
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        echo "Starting Logpull on $QUORVANE_HOME (Logger > Download fetches the outing into Sample)"
        "$build/bin/Logpull" &
    else
        echo "No display: start Logpull with"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS" \
             "QUORVANE_LOGGER_EMULATOR=$socket xvfb-run -a $build/bin/Logpull"
    fi
fi
