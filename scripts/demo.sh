#!/usr/bin/env bash
# Starts the suite's programs on a sample install folder made from the bundled sample data:
# a channel descriptor file, car 1 and one logged outing (tools/sampledata), and a logger
# emulator holding an outing of the same car for the download program.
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

# A sample install folder with its own settings, so the user's own are never touched.
export QUORVANE_HOME="$build/sample-home"
export QUORVANE_SETTINGS="$build/sample-home/settings.db"
mkdir -p "$QUORVANE_HOME/Sample"
"$build/bin/sampledata" "$QUORVANE_HOME"

display=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    display=1
fi
started=()
emulator=""
cleanup() {
    if [ -n "$emulator" ]; then kill "$emulator" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -x "$build/bin/config" ]; then
    if [ $display -eq 1 ]; then
        echo "Starting config on $QUORVANE_HOME"
        "$build/bin/config" &
        started+=($!)
    else
        echo "No display: start config with"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS xvfb-run -a $build/bin/config"
    fi
fi

# Logpull against the logger emulator: an emulated logger (serial 1) holding a 60-second
# outing of car 1's four channels, served on a local socket that Logpull reaches in place of USB.
if [ -x "$build/bin/Logpull" ] && [ -x "$build/bin/loggersim" ]; then
    socket="$QUORVANE_HOME/logger.sock"
    if [ $display -eq 1 ]; then
        "$build/bin/loggersim" --socket "$socket" --serial 1 --clock 600 \
            --table 3:3:2,4:3:2,64:3:4,200:3:4 --log-ms 60000 --beacons 20000,40000 --quiet &
        emulator=$!
        echo "Logger emulator serving on $socket"
        echo "Starting Logpull on $QUORVANE_HOME (Logger > Download fetches the outing into Sample)"
        QUORVANE_LOGGER_EMULATOR="$socket" "$build/bin/Logpull" &
        started+=($!)
    else
        echo "No display: start the logger emulator and Logpull with"
        echo "  $build/bin/loggersim --socket $socket --serial 1 --table 3:3:2,4:3:2,64:3:4,200:3:4" \
             "--log-ms 60000 --beacons 20000,40000 &"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS" \
             "QUORVANE_LOGGER_EMULATOR=$socket xvfb-run -a $build/bin/Logpull"
    fi
fi

# The programs run until the user closes them; the emulator goes with them.
if [ ${#started[@]} -gt 0 ]; then
    wait "${started[@]}" || true
fi
