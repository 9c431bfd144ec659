#!/usr/bin/env python3
"""Runs the benchmarks and writes their one table of figures, analysis/BENCHMARKS.md.

Every figure in the table comes from the benchmarks' own JSON output: each benchmark's label
says what it measures, its counters "<name>_us" and "path_per_<name>" give the path's median,
each reference's median and the ratio, and "load_1min" the machine's load when it was measured.

  scripts/bench_table.py run    [--build BUILD] [--results DIR] [--filter REGEX] [BENCH...]
  scripts/bench_table.py table  [--results DIR] [--out FILE]
  scripts/bench_table.py        (both: run every benchmark, then write the table)

The benchmarks build only with -DQUORVANE_BUILD_BENCH=ON (with the tests on: some link their
support). They run under `nice -n -5` where that is allowed; run them on a machine as quiet as
can be had, the load is in the table. A program's results keep only the benchmarks it still
holds, and the table is written only from a build that holds every program with results (so
not from the test command's build, which has no benchmarks). For a table of one run, remove the
results folder first, then run without an action:

  rm -rf BUILD/bench-results && scripts/bench_table.py --build BUILD
"""

import argparse
import json
import os
import platform
import subprocess
import sys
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
    "analysis_spectrum_bench",
    "analysis_track_bench",
    "analysis_track_view_bench",
    "config_obmath_bench",
    "logpull_bench",
    "pipewell_bench",
    "beamhub_bench",
    "skyfeed_bench",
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


def run(build, results, names, bench_filter):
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
        print("+", " ".join(command), flush=True)
        if subprocess.run(command).returncode != 0 or not fresh.exists():
            failed.append(name)
            continue
        merge(fresh, out, current)
    return failed


def listed_benchmarks(program):
    """The names of the benchmarks the program holds now; None when it cannot say."""
    try:
        listing = subprocess.run([str(program), "--benchmark_list_tests=true"], capture_output=True, text=True,
                                 timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    if listing.returncode != 0:
        return None
    return {line.strip() for line in listing.stdout.splitlines() if line.strip()}


def current_only(benchmarks, current):
    """The benchmarks the program still holds; all of them when that is not known."""
    if current is None:
        return benchmarks
    return [b for b in benchmarks if b.get("run_name", b.get("name")) in current or b.get("name") in current]


def merge(fresh, out, current):
    """The new run's benchmarks replace their namesakes in the program's results; the others stay,
    as long as the program still holds them."""
    report = json.loads(fresh.read_text())
    if out.exists():
        new_names = {b.get("name") for b in report.get("benchmarks", [])}
        kept = [b for b in json.loads(out.read_text()).get("benchmarks", []) if b.get("name") not in new_names]
        report["benchmarks"] = current_only(kept, current) + report.get("benchmarks", [])
    write_whole(out, json.dumps(report, indent=1))
    fresh.unlink()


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


def reference_text(ref):
    """A reference's name as the table shows it; a part of the path's own code says so."""
    if ref.startswith("part_"):
        return ref[len("part_"):].replace("_", " ") + " (part of the path)"
    return ref.replace("_", " ")


def other_figures(counters):
    """The counters that are neither times nor ratios nor the load, compactly."""
    skip = ("_us", "path_per_")
    parts = []
    for key, value in counters.items():
        if key.endswith(skip[0]) or key.startswith(skip[1]) or key in ("load_1min", "system_call_bound"):
            continue
        if isinstance(value, dict):
            value = value.get("value", 0)
        text = f"{value:.0f}" if abs(value) >= 100 or float(value).is_integer() else f"{value:.3g}"
        parts.append(f"{key} {text}")
    return ", ".join(parts)


def rows_of(program, report):
    """Table rows of one program's JSON: one per reference of each benchmark."""
    rows = []
    context_load = (report.get("context", {}).get("load_avg") or [None])[0]
    for bench in report.get("benchmarks", []):
        if bench.get("run_type") == "aggregate":
            continue
        name = bench.get("run_name", bench.get("name", ""))
        label = bench.get("label", "")
        if bench.get("error_occurred"):
            rows.append([program, name, label, "error: " + bench.get("error_message", ""), "", "", "", "", ""])
            continue
        counters = {k: v for k, v in bench.items() if isinstance(v, (int, float)) and k not in (
            "family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "bytes_per_second", "items_per_second")}
        load = counters.get("load_1min", context_load)
        load_text = f"{load:.2f}" if load is not None else ""
        path_us = counters.get("path_us")
        if path_us is not None:
            path_text = time_text(path_us)
        else:
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}.get(bench.get("time_unit", "ns"), 1e-3)
            path_text = time_text(bench["real_time"] * scale) + " (mean)"
        if counters.get("system_call_bound"):
            label += SYSTEM_CALL_MARK
        references = sorted(k[len("path_per_"):] for k in counters if k.startswith("path_per_"))
        figures = other_figures(counters)
        if not references:
            rows.append([program, name, label, path_text, "none", "", "", load_text, figures])
        for ref in references:
            rows.append([program, name, label, path_text, reference_text(ref),
                         time_text(counters.get(ref + "_us", 0.0)), ratio_text(counters["path_per_" + ref]),
                         load_text, figures])
            path_text, label, figures = "″", "″", ""
    return rows


def unusable_build(build, results):
    """Why the table cannot be written from this build's results, or None when it can. The table
    shows only what the build's benchmark programs ran: each program tells which benchmarks it
    still holds, so results whose program is not in the build (a build without benchmarks, such
    as the test command's) could be stale rows."""
    built = [name for name in BENCHMARKS if (build / "bin" / name).exists()]
    if not built:
        return (f"{build} is not a benchmark build (configure it with -DQUORVANE_BUILD_BENCH=ON, "
                "or name one with --build)")
    missing = [name for name in BENCHMARKS if (results / f"{name}.json").exists() and name not in built]
    if missing:
        return f"{build} does not hold {', '.join(missing)}, whose results in {results} could be stale"
    if not any((results / f"{name}.json").exists() for name in built):
        return f"no results in {results}: run the benchmarks first"
    return None


def table(build, results, out):
    """Writes the table; False, leaving it as it was, when the build's results cannot make it."""
    refused = unusable_build(build, results)
    if refused:
        print(f"{refused}; {out} is left as it was", file=sys.stderr)
        return False
    header = ["Program", "Benchmark", "What it measures", "Path (median)", "Reference", "Reference (median)",
              "Path / reference", "Load (1 min)", "Other figures"]
    rows = []
    machine = None
    for name in BENCHMARKS:
        path = results / f"{name}.json"
        if not path.exists():
            continue
        report = json.loads(path.read_text())
        # Results of benchmarks the program no longer holds are left out.
        current = listed_benchmarks(build / "bin" / name)
        report["benchmarks"] = current_only(report.get("benchmarks", []), current)
        context = report.get("context", {})
        machine = machine or f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
        rows += rows_of(name, report)
    lines = [
        "# Benchmark figures",
        "",
        "Generated by `scripts/bench_table.py` from the benchmarks' own JSON output; do not edit by hand.",
        "Each path is timed in turns with its references in the same process and rounds",
        "(`tools/benchsupport/paired_timing.h`); the figures are medians, a ratio above 1 means the path",
        "is slower than its reference. A reference that is not run (an aim, a link's limit) is a time",
        "the path is held against; a part of the path is the path's own code timed alone. The load is",
        "the machine's one-minute load average when the benchmark ended. Benchmarks marked",
        f"\"{SYSTEM_CALL_MARK.strip()}\" spend much of their time in system calls (file reads, sockets,",
        "terminals): their times, and their ratios to references that make fewer calls, move with what",
        "a system call costs on the machine and its kernel, which differs several-fold between machines.",
        f"Machine: {machine or 'unknown'}, {platform.system()} {platform.release()}.",
        "",
        "| " + " | ".join(header) + " |",
        "|" + "|".join("---" for _ in header) + "|",
    ]
    for row in rows:
        lines.append("| " + " | ".join(str(c).replace("|", "/") for c in row) + " |")
    write_whole(out, "\n".join(lines) + "\n")
    print(f"wrote {out} ({len(rows)} rows)")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("action", nargs="?", choices=["run", "table", "all"], default="all")
    parser.add_argument("benchmarks", nargs="*", help="programs to run (default: all)")
    parser.add_argument("--build", type=Path, default=Path(os.environ.get("QUORVANE_BUILD", HERE / "build")))
    parser.add_argument("--results", type=Path, default=None, help="JSON folder (default: BUILD/bench-results)")
    parser.add_argument("--out", type=Path, default=HERE / "analysis" / "BENCHMARKS.md")
    parser.add_argument("--filter", default="", help="--benchmark_filter for every program")
    args = parser.parse_args()
    results = args.results or args.build / "bench-results"
    failed = []
    if args.action in ("run", "all"):
        failed = run(args.build, results, args.benchmarks or BENCHMARKS, args.filter)
    if args.action in ("table", "all") and not table(args.build, results, args.out):
        failed.append("table")
    if failed:
        print("failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
