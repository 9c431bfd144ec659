#!/usr/bin/env python3
"""Runs the benchmarks and writes their one table of figures, analysis/BENCHMARKS.md.

Every figure in the table comes from the benchmarks' own JSON output: each benchmark's label
says what it measures, its counters "<name>_us" and "path_per_<name>" give the path's median,
each reference's median and the ratio, and "load_1min" the machine's load when it was measured.

  scripts/bench_table.py run    [--build BUILD] [--results DIR] [--filter REGEX] [--cpu CHOICE] [BENCH...]
  scripts/bench_table.py table  [--results DIR] [--out FILE]
  scripts/bench_table.py        (both: run every benchmark, then write the table)

The benchmarks build only with -DQUORVANE_BUILD_BENCH=ON (the tests may be off:
-DBUILD_TESTING=OFF builds the test support they use). They run under `nice -n -5` where that is
allowed. --cpu says where each program runs: "fastest" (the default) holds it to the CPU that runs
a short fixed loop fastest just before it, "any" leaves it to the scheduler, a number holds it to
that CPU. Every row of the table says which it was. Run them on a machine as quiet as can be had,
the load is in the table. A program's results keep only the benchmarks it still
holds, each with the time of the run it comes from, and the table is written only from a build
that holds every program with results or rows in the table (so not from the test command's
build, which has no benchmarks).

A program that fails (it exits with an error, or one of its benchmarks stops with one, such as
a benchmark that cannot set up) makes the script fail, naming it and why; until it runs through,
the table shows its benchmarks as failed and keeps none of its figures from before.

Every row says which run it comes from. A benchmark the build holds that has no results (a run
with --filter, or of some programs, in a fresh results folder) keeps its rows of the table as
they stand, with their run; one that has neither results nor rows, or rows of a table that does
not say their run, is named and the table is left as it was. For a table of one run, remove the
results folder first, then run without an action:

  rm -rf BUILD/bench-results && scripts/bench_table.py --build BUILD
"""

import argparse
import json
import os
import platform
import subprocess
import sys
import time
from datetime import datetime, timezone
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent

# Every benchmark program, in the order of the table.
BENCHMARKS = [
    "analysis_core_bench",
    "analysis_timegraph_bench",
    "analysis_distance_bench",
    "analysis_xy3d_bench",
    "analysis_plot3d_bench",
    "analysis_histogram_bench",
    "analysis_math_bench",
    "analysis_exports_bench",
    "analysis_spectrum_bench",
    "analysis_track_bench",
    "analysis_track_view_bench",
    "config_obmath_bench",
    "shared_bench",
    "logpull_bench",
    "pipewell_bench",
    "beamhub_bench",
    "skyfeed_bench",
    "platform_core_bench",
]


def write_whole(path, text):
    """Replaces a file whole through a temporary file beside it, so an interrupted run keeps the
    figures of the runs before it."""
    temporary = path.with_name(path.name + ".tmp")
    temporary.write_text(text)
    os.replace(temporary, path)


def nice_prefix():
    """`nice -n -5` where the user may raise the priority, else nothing."""
    try:
        if os.geteuid() == 0:
            return ["nice", "-n", "-5"]
    except AttributeError:
        pass
    return []


def fastest_cpu(loop=100000):
    """The CPU, of those this process may use, that runs a short fixed loop fastest now, or None
    where the process cannot be held to one. A virtual machine's CPUs share the host's cores with
    other work, and some run the same code well over half as slow again as others while they do;
    a program moved between them mid-run times its path and its references at different speeds."""
    try:
        allowed = sorted(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return None
    if len(allowed) < 2:
        return None

    def loop_time():
        best = float("inf")
        for _ in range(5):
            start = time.perf_counter()
            total = 0
            for i in range(loop):
                total += i * i
            best = min(best, time.perf_counter() - start)
        return best

    timed = {}
    try:
        for cpu in allowed:
            os.sched_setaffinity(0, {cpu})
            timed[cpu] = loop_time()
    finally:
        os.sched_setaffinity(0, allowed)
    return min(timed, key=timed.get)


# --cpu: where each program runs.
CPU_FASTEST = "fastest"
CPU_ANY = "any"


def cpu_for(choice):
    """The CPU a program is held to, or None, and what the table says of the choice."""
    if choice == CPU_ANY:
        return None, "any (unpinned)"
    if choice == CPU_FASTEST:
        cpu = fastest_cpu()
        if cpu is None:
            return None, "any (cannot pin)"
        return cpu, f"fastest: {cpu} of {len(os.sched_getaffinity(0))}"
    return int(choice), f"{int(choice)} (given)"


def cpu_choice(text):
    """--cpu's value: "fastest", "any" or a CPU number this process may use."""
    if text in (CPU_FASTEST, CPU_ANY):
        return text
    try:
        cpu = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not fastest, any or a CPU number") from None
    try:
        allowed = os.sched_getaffinity(0)
    except (AttributeError, OSError):
        raise argparse.ArgumentTypeError("this system cannot hold a program to a CPU") from None
    if cpu not in allowed:
        raise argparse.ArgumentTypeError(f"CPU {cpu} is not one of {sorted(allowed)}")
    return text


def run(build, results, names, bench_filter, cpu_wanted=CPU_FASTEST):
    results.mkdir(parents=True, exist_ok=True)
    failed = []
    for name in names:
        program = build / "bin" / name
        if not program.exists():
            print(f"{name}: not built (configure with -DQUORVANE_BUILD_BENCH=ON)", file=sys.stderr)
            failed.append(name)
            continue
        out = results / f"{name}.json"
        fresh = results / f"{name}.run.json"
        current = listed_benchmarks(program)
        command = nice_prefix() + [str(program), "--benchmark_out_format=json", f"--benchmark_out={fresh}"]
        if bench_filter:
            command.append(f"--benchmark_filter={bench_filter}")
        cpu, cpu_text = cpu_for(cpu_wanted)
        print("+", " ".join(command), f"(CPU {cpu_text})", flush=True)
        status = subprocess.run(command, preexec_fn=None if cpu is None else
                                (lambda: os.sched_setaffinity(0, {cpu}))).returncode
        errors = benchmark_errors(fresh)
        if status != 0 or errors is None or errors:
            # No figure of a program that failed stands: its results are what this run made of
            # it, errors and all, and the table keeps none of its rows from before.
            why = "; ".join(errors) if errors else f"exit status {status}" if status else "no results"
            print(f"{name}: failed ({why})", file=sys.stderr, flush=True)
            failed.append(name)
            out.unlink(missing_ok=True)
            if errors:
                merge(fresh, out, current, cpu_text)
            fresh.unlink(missing_ok=True)
            write_whole(failure_mark(results, name),
                        json.dumps({"why": why, RUN_KEY: datetime.now(timezone.utc).isoformat()}))
            continue
        failure_mark(results, name).unlink(missing_ok=True)
        if not fresh.read_text().strip():
            # The filter matches none of the program's benchmarks: its output is left empty.
            print(f"{name}: no benchmark matches {bench_filter!r}", flush=True)
            fresh.unlink()
            continue
        merge(fresh, out, current, cpu_text)
    return failed


def failure_mark(results, name):
    """The file that says a program failed in its last run, and why: until it runs through, the
    table shows none of its figures from before."""
    return results / f"{name}.failed"


def benchmark_errors(fresh):
    """The benchmarks of a run's results that stopped with an error, each with its message; no
    list when the results cannot be read (a program that did not end its output)."""
    if not fresh.exists():
        return None
    text = fresh.read_text()
    if not text.strip():
        return []  # a filter that picks none of the program's benchmarks
    try:
        report = json.loads(text)
    except ValueError:
        return None
    return [f"{b.get('name')}: {b.get('error_message', '')}" for b in report.get("benchmarks", [])
            if b.get("error_occurred")]


def listed_benchmarks(program):
    """The names of the benchmarks the program holds now, in its order; None when it cannot say."""
    try:
        listing = subprocess.run([str(program), "--benchmark_list_tests=true"], capture_output=True, text=True,
                                 timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    if listing.returncode != 0:
        return None
    names = []
    for line in listing.stdout.splitlines():
        if line.strip() and line.strip() not in names:
            names.append(line.strip())
    return names


def current_only(benchmarks, current):
    """The benchmarks the program still holds; all of them when that is not known."""
    if current is None:
        return benchmarks
    return [b for b in benchmarks if b.get("run_name", b.get("name")) in current or b.get("name") in current]


# The key under which a benchmark of the results keeps the time of the run it comes from.
RUN_KEY = "run_date"
# The key under which it keeps the CPU its program ran on, as the table says it.
CPU_KEY = "cpu_choice"


def stamped(report):
    """The report's benchmarks, each with the time of its run (the report's, unless it has one)."""
    date = report.get("context", {}).get("date", "")
    benchmarks = report.get("benchmarks", [])
    for bench in benchmarks:
        bench.setdefault(RUN_KEY, date)
    return benchmarks


def merge(fresh, out, current, cpu_text):
    """The new run's benchmarks replace their namesakes in the program's results; the others stay,
    with the run they come from and its CPU, as long as the program still holds them."""
    report = json.loads(fresh.read_text())
    report["benchmarks"] = stamped(report)
    for bench in report["benchmarks"]:
        bench[CPU_KEY] = cpu_text
    if out.exists():
        new_names = {b.get("name") for b in report["benchmarks"]}
        kept = [b for b in stamped(json.loads(out.read_text())) if b.get("name") not in new_names]
        report["benchmarks"] = current_only(kept, current) + report["benchmarks"]
    write_whole(out, json.dumps(report, indent=1))
    fresh.unlink()


def run_text(date):
    """The time of a run as the table shows it (UTC, to the minute); the text as it stands when
    it does not read as a time."""
    try:
        moment = datetime.fromisoformat(date)
    except (TypeError, ValueError):
        return date or "unknown"
    if moment.tzinfo is not None:
        moment = moment.astimezone(timezone.utc)
    return moment.strftime("%Y-%m-%d %H:%M")


def time_text(us):
    if us >= 1e6:
        return f"{us / 1e6:.2f} s"
    if us >= 1e3:
        return f"{us / 1e3:.2f} ms"
    return f"{us:.1f} µs"


def ratio_text(ratio):
    return f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.2g}"


# Added to what a benchmark measures when its figures hang on the machine's system-call cost.
SYSTEM_CALL_MARK = " (system-call bound)"


# Said of a path's figure that is its fastest round, not its median (and so are those of the
# references run beside it).
FASTEST_MARK = "fastest"

# Said of a path's figure that is the CPU time of the thread that ran it, not its time on the
# clock (and so are those of the references run beside it): the counter "thread_cpu_time"
# (tools/benchsupport/paired_timing.h, timeThreadCpu).
THREAD_CPU_MARK = "CPU time"


# The mark of a reference that is a fixed time, not run (an aim, a link's limit): the counter
# "fixed_<name>" (tools/benchsupport/paired_timing.h, reportBeside).
FIXED_PREFIX = "fixed_"

# A reference's goal, the highest ratio the path is held to: the counter "goal_<name>"
# (tools/benchsupport/paired_timing.h, reportGoal).
GOAL_PREFIX = "goal_"

# Said of a ratio above its goal.
OVER_GOAL_MARK = "over its goal"


def ratio_cell(ratio, goal):
    """The ratio as the table shows it, with its goal where it has one."""
    text = ratio_text(ratio)
    if goal is None:
        return text
    verdict = f", {OVER_GOAL_MARK}" if ratio > goal else ""
    return f"{text} (goal {ratio_text(goal)}{verdict})"


# Said of a fixed time's row: the path's time, and so the ratio, is the best the machine gave.
BEST_CASE_MARK = "best case"


def reference_text(ref, fixed=False):
    """A reference's name as the table shows it; a part of the path's own code says so, and so
    does a fixed time, whose ratio is a best case."""
    if ref.startswith("part_"):
        return ref[len("part_"):].replace("_", " ") + " (part of the path)"
    if fixed:
        return ref.replace("_", " ") + f" (fixed time, not run; {BEST_CASE_MARK})"
    return ref.replace("_", " ")


def figure_text(value):
    return f"{value:.0f}" if abs(value) >= 100 or float(value).is_integer() else f"{value:.3g}"


def other_figures(counters):
    """The counters that are neither times nor ratios nor the load, compactly; a counter with a
    goal of its own ("goal_<counter>") shows it, and says when it is above it."""
    skip = ("_us", "path_per_", FIXED_PREFIX, GOAL_PREFIX)
    parts = []
    for key, value in counters.items():
        if key.endswith(skip[0]) or key.startswith(skip[1:]) or key in ("load_1min", "system_call_bound",
                                                                          "fastest_round", "thread_cpu_time"):
            continue
        if isinstance(value, dict):
            value = value.get("value", 0)
        text = figure_text(value)
        goal = counters.get(GOAL_PREFIX + key)
        if goal is not None:
            verdict = f", {OVER_GOAL_MARK}" if value > goal else ""
            text += f" (goal {figure_text(goal)}{verdict})"
        parts.append(f"{key} {text}")
    return ", ".join(parts)


def rows_of(program, report):
    """Table rows of one program's JSON: one per reference of each benchmark."""
    rows = []
    context_load = (report.get("context", {}).get("load_avg") or [None])[0]
    for bench in stamped(report):
        if bench.get("run_type") == "aggregate":
            continue
        name = bench.get("run_name", bench.get("name", ""))
        label = bench.get("label", "")
        run = run_text(bench.get(RUN_KEY))
        cpu = bench.get(CPU_KEY, "")
        if bench.get("error_occurred"):
            rows.append([program, name, label, "error: " + bench.get("error_message", ""), "", "", "", run, cpu,
                         "", ""])
            continue
        counters = {k: v for k, v in bench.items() if isinstance(v, (int, float)) and k not in (
            "family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "bytes_per_second", "items_per_second")}
        load = counters.get("load_1min", context_load)
        load_text = f"{load:.2f}" if load is not None else ""
        path_us = counters.get("path_us")
        if path_us is not None:
            path_text = time_text(path_us)
            if counters.get("fastest_round"):
                path_text += f" ({FASTEST_MARK} of {bench.get('iterations', '?')} rounds)"
            if counters.get("thread_cpu_time"):
                path_text += f" ({THREAD_CPU_MARK})"
        else:
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}.get(bench.get("time_unit", "ns"), 1e-3)
            path_text = time_text(bench["real_time"] * scale) + " (mean)"
        if counters.get("system_call_bound"):
            label += SYSTEM_CALL_MARK
        references = sorted(k[len("path_per_"):] for k in counters if k.startswith("path_per_"))
        figures = other_figures(counters)
        if not references:
            rows.append([program, name, label, path_text, "none", "", "", run, cpu, load_text, figures])
        for ref in references:
            shown = reference_text(ref, bool(counters.get(FIXED_PREFIX + ref)))
            rows.append([program, name, label, path_text, shown,
                         time_text(counters.get(ref + "_us", 0.0)),
                         ratio_cell(counters["path_per_" + ref], counters.get(GOAL_PREFIX + ref)),
                         run, cpu, load_text, figures])
            path_text, label, figures = "″", "″", ""
    return rows


HEADER = ["Program", "Benchmark", "What it measures", "Path (median)", "Reference", "Reference (median)",
          "Path / reference", "Run (UTC)", "CPU", "Load (1 min)", "Other figures"]


def table_rows(path):
    """The rows of the table as it stands, each a dict by its column's heading (a table written
    before rows said their run has no "Run (UTC)"); none when there is no table."""
    if not path.exists():
        return []
    rows = []
    heading = None
    for line in path.read_text().splitlines():
        line = line.strip()
        if not (line.startswith("|") and line.endswith("|") and len(line) > 1):
            heading = None
            continue
        cells = [cell.strip() for cell in line[1:-1].split("|")]
        if heading is None:
            heading = cells
        elif not all(set(cell) <= set("-:") for cell in cells):
            rows.append(dict(zip(heading, cells)))
    return rows


def unusable_build(build, results, out):
    """Why the table cannot be written from this build's results, or None when it can. The table
    shows only what the build's benchmark programs hold: each program tells which benchmarks it
    still holds, so results or rows whose program is not in the build (a build without
    benchmarks, such as the test command's) could be stale."""
    built = [name for name in BENCHMARKS if (build / "bin" / name).exists()]
    if not built:
        return (f"{build} is not a benchmark build (configure it with -DQUORVANE_BUILD_BENCH=ON, "
                "or name one with --build)")
    missing = [name for name in BENCHMARKS if (results / f"{name}.json").exists() and name not in built]
    if missing:
        return f"{build} does not hold {', '.join(missing)}, whose results in {results} could be stale"
    in_table = {row.get("Program") for row in table_rows(out)}
    missing = [name for name in BENCHMARKS if name in in_table and name not in built]
    if missing:
        return f"{build} does not hold {', '.join(missing)}, whose rows in {out} could be stale"
    if not any((results / f"{name}.json").exists() for name in built):
        return f"no results in {results}: run the benchmarks first"
    return None


def table(build, results, out):
    """Writes the table; False, leaving it as it was, when the build's results cannot make it.
    A benchmark without results keeps its rows of the table as they stand, with their run, unless
    its program failed in its last run: then the table says so in its rows, and False."""
    refused = unusable_build(build, results, out)
    if refused:
        print(f"{refused}; {out} is left as it was", file=sys.stderr)
        return False
    earlier = {}
    for row in table_rows(out):
        earlier.setdefault((row.get("Program"), row.get("Benchmark")), []).append(row)
    rows = []
    kept_runs = {}  # the run of each row kept as it stood, and how many
    unmeasured = []  # benchmarks with no results and no rows to keep
    unmarked = []  # benchmarks whose only rows do not say their run
    failed_programs = []  # programs that failed in their last run
    machine = None
    for name in BENCHMARKS:
        program = build / "bin" / name
        if not program.exists():
            continue
        current = listed_benchmarks(program)
        if current is None:
            print(f"{program} does not list its benchmarks; {out} is left as it was", file=sys.stderr)
            return False
        mark = failure_mark(results, name)
        failure = json.loads(mark.read_text()) if mark.exists() else None
        if failure:
            failed_programs.append(f"{name} ({failure.get('why', '')})")
        ran = {}
        path = results / f"{name}.json"
        if path.exists():
            report = json.loads(path.read_text())
            # Results of benchmarks the program no longer holds are left out.
            report["benchmarks"] = current_only(report.get("benchmarks", []), current)
            context = report.get("context", {})
            machine = machine or f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
            for row in rows_of(name, report):
                ran.setdefault(row[1], []).append(row)
        for bench in current + [b for b in ran if b not in current]:
            if bench in ran:
                rows += ran[bench]
                continue
            if failure:
                # No figure of a program that failed is kept from an earlier run.
                rows.append([name, bench, "", "failed: " + failure.get("why", ""), "", "", "",
                             run_text(failure.get(RUN_KEY)), "", "", ""])
                continue
            kept = earlier.get((name, bench))
            if not kept:
                unmeasured.append(f"{name} {bench}")
            elif not all(row.get("Run (UTC)") for row in kept):
                unmarked.append(f"{name} {bench}")
            else:
                for row in kept:
                    rows.append([row.get(column, "") for column in HEADER])
                    kept_runs[row["Run (UTC)"]] = kept_runs.get(row["Run (UTC)"], 0) + 1
    if unmeasured or unmarked:
        if unmeasured:
            print(f"no results and no rows in {out} for: " + "; ".join(unmeasured), file=sys.stderr)
        if unmarked:
            print(f"no results, and rows in {out} that do not say their run, for: " + "; ".join(unmarked),
                  file=sys.stderr)
        print(f"run them (scripts/bench_table.py run PROGRAM --filter REGEX); {out} is left as it was",
              file=sys.stderr)
        return False
    lines = [
        "# Benchmark figures",
        "",
        "Generated by `scripts/bench_table.py` from the benchmarks' own JSON output; do not edit by hand.",
        "Each path is timed in turns with its references in the same process and rounds",
        "(`tools/benchsupport/paired_timing.h`); the figures are medians, a ratio above 1 means the path",
        "is slower than its reference. A path's figure marked \"(fastest of N rounds)\" is its fastest",
        "round instead, and so are the figures of the references run beside it: such paths hand their",
        "work between threads or processes through the kernel, and the scheduler holds up a share of",
        "their rounds, the more the busier the machine. A path's figure marked",
        f"\"({THREAD_CPU_MARK})\" is the time the thread running it held the CPU, not the time on the",
        "clock, and so are the figures of the references beside it: such works compute alone for",
        "milliseconds, and on a busy machine other programs take turns inside them, so their time",
        "on the clock grows with the load; marked both, a figure is the least CPU time of its",
        "rounds, as a busy neighbour on a shared core slows a thread's CPU time itself.",
        "A reference that is not run (an aim, a link's",
        "limit) is a time the path is held against, and a ratio to it moves with the path's own time on",
        "the machine (for a path that flushes files, with how long a flush takes); a part of the path is",
        "the path's own code timed alone. The CPU column says where the program ran: \"fastest: C of",
        "N\" held to CPU C, the one of the N it may use that ran a short fixed loop fastest just before",
        "it (all its threads and processes share that CPU, so every hand-off between them is a switch",
        "on it, and its absolute times are that CPU's, the least busy one's: on a virtual machine",
        "other CPUs may run the same code well over half as slow again); \"any (unpinned)\" left to",
        "the scheduler, as programs run; \"C (given)\" held to a CPU named on the command line.",
        f"A ratio to a fixed time (an aim, a link's limit) is marked \"{BEST_CASE_MARK}\": it holds the",
        "path's absolute time, from the CPU of its row (on the fastest one where pinned so), against",
        "the least time a link can take or the time the path is aimed at. A ratio with a goal says",
        f"it, and \"{OVER_GOAL_MARK}\" where it is above it; so does another figure with a goal. An",
        "aim is a goal of 1 to a fixed time: a cursor move's 1 ms, a redraw's 30 ms of samples already",
        "fetched. The run is when the benchmark was",
        "measured: a run of some benchmarks keeps the rows of the others as they stood, with their",
        "run. The load is the",
        "machine's one-minute load average when the benchmark ended. Benchmarks marked",
        f"\"{SYSTEM_CALL_MARK.strip()}\" spend much of their time in system calls",
        "(file reads, sockets, terminals): their times, and their ratios to references that make fewer",
        "calls, move with what a system call costs on the machine and its kernel, which differs",
        "several-fold between machines.",
        f"Machine: {machine or 'unknown'}, {platform.system()} {platform.release()}.",
        "",
        "| " + " | ".join(HEADER) + " |",
        "|" + "|".join("---" for _ in HEADER) + "|",
    ]
    for row in rows:
        lines.append("| " + " | ".join(str(c).replace("|", "/") for c in row) + " |")
    write_whole(out, "\n".join(lines) + "\n")
    note = ""
    if kept_runs:
        runs = ", ".join(f"{count} from {run}" for run, count in sorted(kept_runs.items()))
        note = f"; {sum(kept_runs.values())} kept as they stood, of benchmarks without results ({runs})"
    print(f"wrote {out} ({len(rows)} rows{note})")
    if failed_programs:
        print("programs that failed in their last run, without figures in the table: " +
              "; ".join(failed_programs), file=sys.stderr)
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("action", nargs="?", choices=["run", "table", "all"], default="all")
    parser.add_argument("benchmarks", nargs="*", help="programs to run (default: all)")
    parser.add_argument("--build", type=Path, default=Path(os.environ.get("QUORVANE_BUILD", HERE / "build")))
    parser.add_argument("--results", type=Path, default=None, help="JSON folder (default: BUILD/bench-results)")
    parser.add_argument("--out", type=Path, default=HERE / "analysis" / "BENCHMARKS.md")
    parser.add_argument("--filter", default="", help="--benchmark_filter for every program")
    parser.add_argument("--cpu", type=cpu_choice, default=CPU_FASTEST,
                        help="where each program runs: fastest (default), any, or a CPU number")
    # Programs may follow the options too (run --build BUILD PROGRAM).
    args = parser.parse_intermixed_args()
    results = args.results or args.build / "bench-results"
    failed = []
    if args.action in ("run", "all"):
        failed = run(args.build, results, args.benchmarks or BENCHMARKS, args.filter, args.cpu)
    if args.action in ("table", "all") and not table(args.build, results, args.out):
        failed.append("table")
    if failed:
        print("failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
