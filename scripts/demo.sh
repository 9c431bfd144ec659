#!/usr/bin/env bash
# Starts the suite's programs on a sample install folder made from the bundled sample data
# (tools/sampledata): a channel descriptor file, car 1 with the calibrations of its analog
# channels and its radio set-up, one logged outing of six laps of the sample circuit with its
# track map, two report definitions, and telemetry settings that send to the loopback address
# only. Beside the programs run a logger emulator holding an outing of the
# same car for the download program, and the radio feeder, which feeds beamhub radio frames
# through a pseudo-terminal; the telemetry beamhub sends is shown in this terminal, as a client
# of the receiver component libSkyfeed.so sees it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
programs=()
for p in analysis config Logpull beamhub; do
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

display=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    display=1
fi
started=()  # the programs the user closes
helpers=()  # emulator, feeder and telemetry view: they go with the programs
beamhub_pid=""
cleanup() {
    # beamhub first, and only once it has ended the feeder behind its serial port: a port that
    # closes under it is a read error it reports.
    if [ -n "$beamhub_pid" ]; then
        kill "$beamhub_pid" 2>/dev/null || true
        wait "$beamhub_pid" 2>/dev/null || true
    fi
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# The radio feeder makes a pseudo-terminal of its own and prints its path first; the sample
# settings name it as beamhub's serial port. One frame every 200 ms, for as long as the demo runs.
radio_port=""
if [ -x "$build/bin/beamhub" ] && [ -x "$build/bin/radiofeeder" ]; then
    pty_file="$QUORVANE_HOME/radio.pty"
    rm -f "$pty_file"
    "$build/bin/radiofeeder" --pty --sample-lap --frames 1000000000 --interval-ms 200 > "$pty_file" 2>/dev/null &
    helpers+=($!)
    for _ in $(seq 50); do
        [ -s "$pty_file" ] && break
        sleep 0.1
    done
    radio_port="$(head -n 1 "$pty_file" 2>/dev/null || true)"
fi
if [ -n "$radio_port" ]; then
    "$build/bin/sampledata" "$QUORVANE_HOME" --radio-port "$radio_port"
else
    "$build/bin/sampledata" "$QUORVANE_HOME"
fi

# The analysis program first: it opens the sample outing in folder 0 (its last state), and
# folder 0 takes each outing Logpull downloads.
if [ -x "$build/bin/analysis" ]; then
    if [ $display -eq 1 ]; then
        echo "Starting analysis on $QUORVANE_HOME"
        "$build/bin/analysis" &
        started+=($!)
    else
        echo "No display: start analysis with"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS xvfb-run -a $build/bin/analysis"
    fi
fi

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

# Logpull against the logger emulator: car 1's logger (registered for car 1 in the sample
# settings) holding the sample car's outing with its channels' names, driver and track, served
# on a local socket that Logpull reaches in place of USB. Its monitor windows show the sample
# lap played live; after each configuration Logpull sends (also the one that follows a
# download) the emulator logs its next outing on it, so a logging table changed in config
# shows its channels and rates in the next download.
if [ -x "$build/bin/Logpull" ] && [ -x "$build/bin/loggersim" ]; then
    socket="$QUORVANE_HOME/logger.sock"
    # Where the next download goes, by the rule the download program follows: the folder config's
    # Register LCU(s) shows for car 1.
    where="Logger > Download fetches the outing into $("$build/bin/sampledata" --download-folder),"
    where+=" car 1's download folder in config's Register LCU(s)"
    if [ $display -eq 1 ]; then
        "$build/bin/loggersim" --socket "$socket" --clock 600 --sample-outing --log-after-config --quiet &
        helpers+=($!)
        echo "Logger emulator serving on $socket"
        echo "Starting Logpull on $QUORVANE_HOME ($where)"
        QUORVANE_LOGGER_EMULATOR="$socket" "$build/bin/Logpull" &
        started+=($!)
    else
        echo "No display: start the logger emulator and Logpull with"
        echo "  $build/bin/loggersim --socket $socket --clock 600 --sample-outing --log-after-config &"
        echo "  QUORVANE_HOME=$QUORVANE_HOME QUORVANE_SETTINGS=$QUORVANE_SETTINGS" \
             "QUORVANE_LOGGER_EMULATOR=$socket xvfb-run -a $build/bin/Logpull"
        echo "  ($where)"
    fi
fi

# beamhub on the sample settings: frames from the feeder's pseudo-terminal in, telemetry to
# 127.0.0.1 out. It needs no display (without one it serves without its tray icon), so it
# runs in either case; the telemetry view shows what it sends.
if [ -n "$radio_port" ]; then
    port="$("$build/bin/sampledata" --telemetry-port)"
    watch_seconds=0
    [ $display -eq 1 ] || watch_seconds=12
    if [ -f "$build/lib/libSkyfeed.so" ] && command -v python3 > /dev/null; then
        python3 "$here/telemetry_watch.py" "$build/lib/libSkyfeed.so" "$port" "$watch_seconds" &
        watcher=$!
        helpers+=($watcher)
    fi
    echo "Starting beamhub: radio frames from $radio_port, telemetry to 127.0.0.1:$port"
    if [ $display -eq 1 ]; then
        "$build/bin/beamhub" &
    else
        QT_QPA_PLATFORM=offscreen "$build/bin/beamhub" &
    fi
    beamhub_pid=$!
    if [ $display -eq 0 ] && [ -n "${watcher:-}" ]; then
        wait "$watcher" || true
    fi
fi

# The programs run until the user closes them; the helpers go with them.
if [ ${#started[@]} -gt 0 ]; then
    wait "${started[@]}" || true
fi
