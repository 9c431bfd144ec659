#!/usr/bin/env python3
"""What scripts/bench_table.py makes of runs of some benchmarks: the table keeps the rows of what
did not run, with the run they come from, or is left as it was, naming what has no figures.

The benchmark programs are stand-ins written into a scratch build: each lists its benchmarks
and writes Google Benchmark's JSON for those its filter picks, with the figures and run time
the test gives it.

  bench_table_test.py PATH/TO/bench_table.py
"""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = None

# A stand-in benchmark program (a shell script, quick to start): its benchmarks and their path
# times are the lines "NAME MICROSECONDS" of the file PROGRAM.times beside it, the time of its
# run FAKE_RUN_DATE. It writes the CPUs it may run on, when it runs its benchmarks, into PROGRAM.cpus.
PROGRAM = r"""#!/bin/sh
times="$0.times"
out=""
filter=""
for a in "$@"; do
    case "$a" in
        --benchmark_list_tests=true) cut -d' ' -f1 "$times"; exit 0 ;;
        --benchmark_out=*) out="${a#--benchmark_out=}" ;;
        --benchmark_filter=*) filter="${a#--benchmark_filter=}" ;;
    esac
done
grep Cpus_allowed_list /proc/self/status | cut -f2 > "$0.cpus"
# With PROGRAM.fails beside it, the program fails as its file says: "crash" ends it without
# its output, "error STATUS" has every benchmark stop with an error and exits with STATUS.
fails="$(cat "$0.fails" 2>/dev/null)"
if [ "$fails" = crash ]; then printf '{"context": {' > "$out"; exit 134; fi
{
    printf '{"context": {"date": "%s", "num_cpus": 8, "mhz_per_cpu": 2000, "load_avg": [0.5]}, "benchmarks": [' \
        "$FAKE_RUN_DATE"
    sep=""
    while read -r name us; do
        if [ -n "$filter" ] && ! printf '%s\n' "$name" | grep -Eq -- "$filter"; then continue; fi
        printf '%s{"name": "%s", "run_name": "%s", "run_type": "iteration", "label": "measures %s",' \
            "$sep" "$name" "$name" "$name"
        if [ -n "$fails" ]; then
            printf ' "error_occurred": true, "error_message": "set-up"}'
        else
            printf ' "path_us": %s, "plain_us": 10.0, "path_per_plain": 2.0, "load_1min": 0.5}' "$us"
        fi
        sep=", "
    done < "$times"
    printf ']}\n'
} > "$out"
case "$fails" in error*) exit "${fails#error }" ;; esac
# As Google Benchmark does, a filter that matches nothing leaves the output empty.
if [ -n "$filter" ] && ! cut -d' ' -f1 "$times" | grep -Eq -- "$filter"; then : > "$out"; fi
"""

def table_script():
    found = importlib.util.spec_from_file_location("bench_table", SCRIPT)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def without_column(text, index):
    """The table with one column fewer, as a table written before that column was."""
    lines = []
    for line in text.splitlines():
        if line.startswith("|"):
            cells = line.strip()[1:-1].split("|")
            del cells[index]
            line = "|" + "|".join(cells) + "|"
        lines.append(line)
    return "\n".join(lines) + "\n"


FIRST = "2026-12-01T09:00:00+00:00"
SECOND = "2026-12-02T14:30:00+01:00"


class BenchTable(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = Path(self.scratch.name)
        self.build = self.root / "build"
        (self.build / "bin").mkdir(parents=True)
        self.out = self.root / "BENCHMARKS.md"
        # Every program of the table, most of them without benchmarks.
        self.programs({name: {} for name in table_script().BENCHMARKS})
        self.programs({"analysis_core_bench": {"BM_Open/0": 20.0, "BM_Open/1": 30.0, "BM_Filter": 40.0},
                       "logpull_bench": {"BM_Download/real_time": 50.0}})

    def tearDown(self):
        self.scratch.cleanup()

    def programs(self, timings):
        for name, times in timings.items():
            program = self.build / "bin" / name
            program.write_text(PROGRAM)
            program.chmod(0o755)
            Path(str(program) + ".times").write_text("".join(f"{name} {us}\n" for name, us in times.items()))

    def script(self, *args, date=FIRST, results="results", after=(), cpu="any"):
        """The script on the scratch build; its programs left to the scheduler unless `cpu` says
        otherwise, as finding the fastest CPU times every CPU before each program."""
        env = dict(os.environ, FAKE_RUN_DATE=date)
        cpu_option = ["--cpu", cpu] if cpu and args[:1] != ("table",) else []
        return subprocess.run([sys.executable, SCRIPT, *args, "--build", str(self.build), "--results",
                               str(self.root / results), "--out", str(self.out), *cpu_option, *after],
                              capture_output=True, text=True, env=env, timeout=120)

    def cells(self):
        """The table's rows, each a list of its cells."""
        rows = []
        for line in self.out.read_text().splitlines():
            cells = [c.strip() for c in line.strip()[1:-1].split("|")] if line.startswith("| ") else []
            if cells and cells[0] != "Program":
                rows.append(cells)
        return rows

    def rows(self):
        """The table's rows as (program, benchmark, path time, run)."""
        return [(cells[0], cells[1], cells[3], cells[7]) for cells in self.cells()]

    def test_a_filtered_run_keeps_the_rows_of_what_did_not_run_with_their_run(self):
        done = self.script()  # run every benchmark, then write the table
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.rows(), [
            ("analysis_core_bench", "BM_Open/0", "20.0 µs", "2026-12-01 09:00"),
            ("analysis_core_bench", "BM_Open/1", "30.0 µs", "2026-12-01 09:00"),
            ("analysis_core_bench", "BM_Filter", "40.0 µs", "2026-12-01 09:00"),
            ("logpull_bench", "BM_Download/real_time", "50.0 µs", "2026-12-01 09:00"),
        ])
        # A later run of one benchmark in a fresh results folder, as in a new build.
        self.programs({"analysis_core_bench": {"BM_Open/0": 21.0, "BM_Open/1": 31.0, "BM_Filter": 41.0}})
        forms = {
            "all": (["--filter", "Open/1"], []),
            "run": (["run", "analysis_core_bench", "--filter", "Open/1"], []),
            # The program named after the options.
            "run, program last": (["run", "--filter", "Open/1"], ["analysis_core_bench"]),
        }
        for what, (form, after) in forms.items():
            with self.subTest(what):
                results = "fresh-" + what.replace(" ", "").replace(",", "-")
                done = self.script(*form, date=SECOND, results=results, after=after)
                self.assertEqual(done.returncode, 0, done.stderr)
                if form[0] == "run":
                    done = self.script("table", date=SECOND, results=results)
                    self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("3 kept as they stood", done.stdout)
                self.assertEqual(self.rows(), [
                    ("analysis_core_bench", "BM_Open/0", "20.0 µs", "2026-12-01 09:00"),
                    ("analysis_core_bench", "BM_Open/1", "31.0 µs", "2026-12-02 13:30"),
                    ("analysis_core_bench", "BM_Filter", "40.0 µs", "2026-12-01 09:00"),
                    ("logpull_bench", "BM_Download/real_time", "50.0 µs", "2026-12-01 09:00"),
                ])

    def test_results_of_an_earlier_run_keep_their_run(self):
        self.assertEqual(self.script("run").returncode, 0)
        self.programs({"analysis_core_bench": {"BM_Open/0": 21.0, "BM_Open/1": 31.0, "BM_Filter": 41.0}})
        self.assertEqual(self.script("run", "analysis_core_bench", "--filter", "Filter", date=SECOND).returncode, 0)
        done = self.script("table", date=SECOND)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([(r[1], r[2], r[3]) for r in self.rows()], [
            ("BM_Open/0", "20.0 µs", "2026-12-01 09:00"),
            ("BM_Open/1", "30.0 µs", "2026-12-01 09:00"),
            ("BM_Filter", "41.0 µs", "2026-12-02 13:30"),
            ("BM_Download/real_time", "50.0 µs", "2026-12-01 09:00"),
        ])

    def test_what_has_neither_results_nor_rows_leaves_the_table_as_it_was(self):
        self.assertEqual(self.script().returncode, 0)
        table = self.out.read_bytes()
        cases = {
            # A benchmark added since the table was written, not run.
            "new benchmark": ({"BM_Open/0": 20.0, "BM_Open/1": 30.0, "BM_Filter": 40.0, "BM_Serve": 5.0},
                              None, "analysis_core_bench BM_Serve"),
            # A table written before rows said their run.
            "rows without their run": (None, lambda text: without_column(text, 7),
                                       "do not say their run, for: analysis_core_bench BM_Open/0"),
        }
        for what, (times, rewrite, named) in cases.items():
            with self.subTest(what):
                self.out.write_bytes(table)
                self.programs({"analysis_core_bench": times or {"BM_Open/0": 20.0, "BM_Open/1": 30.0,
                                                                "BM_Filter": 40.0}})
                if rewrite:
                    self.out.write_text(rewrite(table.decode()))
                before = self.out.read_bytes()
                done = self.script("--filter", "Open/1", date=SECOND, results="fresh-" + what)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(named, done.stderr)
                self.assertIn("is left as it was", done.stderr)
                self.assertEqual(self.out.read_bytes(), before)

    def test_a_program_that_fails_fails_the_script_and_keeps_none_of_its_figures(self):
        cases = {
            # A benchmark that cannot set up, in a program that says so in its exit status.
            "error exit": ("error 1", "BM_Filter: set-up", "error: set-up"),
            # The same from a program whose exit status does not say it.
            "error in the results": ("error 0", "BM_Filter: set-up", "error: set-up"),
            # A program ended before its output was whole.
            "crash": ("crash", "exit status 134", "failed: exit status 134"),
        }
        for what, (fails, named, shown) in cases.items():
            with self.subTest(what):
                results = "results-" + what
                self.assertEqual(self.script(results=results).returncode, 0)
                marker = Path(str(self.build / "bin" / "analysis_core_bench") + ".fails")
                marker.write_text(fails)
                try:
                    done = self.script(date=SECOND, results=results)
                finally:
                    marker.unlink()
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("analysis_core_bench", done.stderr)
                self.assertIn(named, done.stderr)
                rows = self.rows()
                self.assertEqual([r for r in rows if r[0] == "logpull_bench"],
                                 [("logpull_bench", "BM_Download/real_time", "50.0 µs", "2026-12-02 13:30")])
                core = [r for r in rows if r[0] == "analysis_core_bench"]
                self.assertEqual([r[1] for r in core], ["BM_Open/0", "BM_Open/1", "BM_Filter"])
                for row in core:
                    self.assertEqual(row[2], shown, row)
                # A table written again from these results still shows no figure of the program.
                done = self.script("table", date=SECOND, results=results)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("analysis_core_bench", done.stderr)
                self.assertEqual([r[2] for r in self.rows() if r[0] == "analysis_core_bench"], [shown] * 3)
                # Once it runs through, its figures are back.
                self.assertEqual(self.script(date=SECOND, results=results).returncode, 0)
                self.assertEqual([r[2] for r in self.rows() if r[0] == "analysis_core_bench"],
                                 ["20.0 µs", "30.0 µs", "40.0 µs"])

    def test_rows_of_benchmarks_the_program_no_longer_holds_are_left_out(self):
        self.assertEqual(self.script().returncode, 0)
        self.programs({"analysis_core_bench": {"BM_Open/0": 20.0, "BM_Open/1": 30.0}})
        done = self.script("--filter", "Open/1", date=SECOND, results="fresh")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([r[1] for r in self.rows()], ["BM_Open/0", "BM_Open/1", "BM_Download/real_time"])

    def test_the_header_says_what_a_fastest_round_or_cpu_time_figure_is(self):
        done = self.script()
        self.assertEqual(done.returncode, 0, done.stderr)
        header = " ".join(self.out.read_text().split("| Program")[0].split())
        self.assertIn(f'marked "({table_script().FASTEST_MARK} of N rounds)" is its fastest round', header)
        self.assertIn(f'marked "({table_script().THREAD_CPU_MARK})" is the time the thread running it held the CPU',
                      header)

    def test_rows_of_a_program_the_build_does_not_hold_leave_the_table_as_it_was(self):
        self.assertEqual(self.script().returncode, 0)
        before = self.out.read_bytes()
        (self.build / "bin" / "logpull_bench").unlink()
        done = self.script("--filter", "Open/1", date=SECOND, results="fresh")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("does not hold logpull_bench, whose rows", done.stderr)
        self.assertEqual(self.out.read_bytes(), before)

    def test_each_row_says_the_cpu_its_program_ran_on(self):
        allowed = sorted(os.sched_getaffinity(0))
        program = self.build / "bin" / "analysis_core_bench"
        self.programs({"logpull_bench": {}})  # one program with benchmarks
        cases = {
            "left to the scheduler": ("any", "any (unpinned)", None),
            "a given CPU": (str(allowed[-1]), f"{allowed[-1]} (given)", str(allowed[-1])),
            # The one program run, so that only it has the CPUs timed before it.
            "the fastest CPU": ("fastest", re.compile(rf"fastest: (\d+) of {len(allowed)}"), None),
        }
        for what, (cpu, said, ran_on) in cases.items():
            with self.subTest(what):
                done = self.script("run", "analysis_core_bench", results="results-" + cpu, cpu=cpu)
                self.assertEqual(done.returncode, 0, done.stderr)
                done = self.script("table", results="results-" + cpu)
                self.assertEqual(done.returncode, 0, done.stderr)
                shown = {cells[8] for cells in self.cells() if cells[0] == "analysis_core_bench"}
                self.assertEqual(len(shown), 1, shown)
                shown = shown.pop()
                cpus = Path(str(program) + ".cpus").read_text().strip()
                if isinstance(said, str):
                    self.assertEqual(shown, said)
                else:
                    match = said.fullmatch(shown)
                    self.assertIsNotNone(match, shown)
                    ran_on = match.group(1) if len(allowed) > 1 else None
                if ran_on is not None:
                    self.assertEqual(cpus, ran_on)
        # A CPU the script may not use is refused before anything runs.
        for wrong in ("first", str(max(allowed) + 1)):
            with self.subTest(wrong):
                done = self.script("run", "analysis_core_bench", results="refused", cpu=wrong)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("--cpu", done.stderr)
                self.assertFalse((self.root / "refused").exists())


class Figures(unittest.TestCase):
    """What a benchmark's row shows of its figures: the medians, or the fastest rounds where the
    benchmark reports those, said in the row and in the table's header."""

    def test_a_row_says_which_figure_it_shows(self):
        script = table_script()
        counters = {"path_us": 20.0, "plain_us": 10.0, "path_per_plain": 2.0, "link_us": 1000.0,
                    "path_per_link": 0.02, "fixed_link": 1, "load_1min": 0.5, "frames": 2000}
        link = ("link (fixed time, not run; best case)", "1.00 ms", "0.02")
        cases = {
            "median": ({}, "20.0 µs", [link, ("plain", "10.0 µs", "2.00")]),
            "fastest round": ({"fastest_round": 1}, "20.0 µs (fastest of 40 rounds)",
                              [link, ("plain", "10.0 µs", "2.00")]),
            "thread CPU time": ({"thread_cpu_time": 1}, "20.0 µs (CPU time)",
                                [link, ("plain", "10.0 µs", "2.00")]),
            "goal met": ({"goal_plain": 2.0}, "20.0 µs", [link, ("plain", "10.0 µs", "2.00 (goal 2.00)")]),
            "goal missed": ({"goal_plain": 1.5}, "20.0 µs",
                            [link, ("plain", "10.0 µs", "2.00 (goal 1.50, over its goal)")]),
        }
        for what, (extra, shown, references) in cases.items():
            with self.subTest(what):
                bench = {"name": "BM_Frames", "run_type": "iteration", "iterations": 40, "label": "frames",
                         "cpu_choice": "fastest: 3 of 8", **counters, **extra}
                rows = script.rows_of("beamhub_bench", {"context": {"date": FIRST}, "benchmarks": [bench]})
                self.assertEqual([r[3] for r in rows], [shown, "″"])
                self.assertEqual([(r[4], r[5], r[6]) for r in rows], references)
                self.assertEqual([r[8] for r in rows], ["fastest: 3 of 8"] * 2)
                self.assertEqual(rows[0][10], "frames 2000")

    def test_a_figure_with_a_goal_says_it_and_whether_it_is_over(self):
        script = table_script()
        counters = {"path_us": 20.0, "load_1min": 0.5, "held_per_shown": 1.04, "frames": 2000}
        cases = {
            "met": ({"goal_held_per_shown": 4.0}, "held_per_shown 1.04 (goal 4), frames 2000"),
            "missed": ({"goal_frames": 1000}, "held_per_shown 1.04, frames 2000 (goal 1000, over its goal)"),
        }
        for what, (goal, shown) in cases.items():
            with self.subTest(what):
                bench = {"name": "BM_Open", "run_type": "iteration", "iterations": 3, "label": "open",
                         **counters, **goal}
                rows = script.rows_of("analysis_core_bench", {"context": {"date": FIRST}, "benchmarks": [bench]})
                self.assertEqual([(r[4], r[10]) for r in rows], [("none", shown)])


class SharedMain(unittest.TestCase):
    """Every benchmark program's main is the shared one (tools/benchsupport/bench_main.h), which
    exits 1 when a benchmark cannot set up: Google Benchmark's own main exits 0 then."""

    def test_no_benchmark_source_uses_the_librarys_own_main(self):
        root = Path(SCRIPT).resolve().parent.parent
        parts = lambda p: p.relative_to(root).parts  # noqa: E731
        sources = [p for p in root.rglob("*.cpp") if ("bench" in parts(p) or "benchsupport" in parts(p))
                   and not any(part.startswith("build") for part in parts(p))]
        self.assertTrue(sources)
        own_main = [str(p.relative_to(root)) for p in sources
                    if re.search(r"(?<!QUORVANE_)BENCHMARK_MAIN\(", p.read_text())]
        self.assertEqual(own_main, [])
        # The programs that write their own main are the drawing ones, through the shared one.
        mains = [str(p.relative_to(root)) for p in sources if re.search(r"\bint main\(", p.read_text())]
        self.assertEqual(mains, ["tools/benchsupport/gui_bench_main.cpp"])


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
