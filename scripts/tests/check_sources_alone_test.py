#!/usr/bin/env python3
"""What scripts/check-sources-alone.py makes of a small batch: each source that compiles only
after an earlier source of its batch (a header that source included, a function only that source
declares, a `using namespace` it wrote) is named and fails the check, also among sources that
share precompiled leading headers (also under flags that read library headers alike, an
optimisation level predefining the same macros among them, and past a header another source
checks alone), and whichever compiler parses them; sources that include
what they use pass. A later run knows the sources that passed without parsing them again, until
what they read changes: a source that then lacks an #include fails again. It runs one job on
each processor it may use.

The batch is written into a scratch project with its own build folder and compile database, as
the build makes them: one unity file including the sources in their order.

  check_sources_alone_test.py PATH/TO/check-sources-alone.py
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = None

HEADERS = {
    "trim.h": """#pragma once
#include <string>
namespace text {
std::string trim(const std::string& s);
}
""",
    "rows.h": """// the rows of a text
#pragma once

#include <vector>
#include <string>
namespace text {
std::vector<std::string> rows();
}
""",
    # Uses std::map and leaves it to its includer.
    "sizes.h": """#pragma once
namespace text {
inline int sizeOf(const std::map<int, int>& m) { return static_cast<int>(m.size()); }
}
""",
}

# The batch in its order; the first source brings in what the later ones may lean on.
SOURCES = [
    ("first.cpp", """#include <map>
#include "text/trim.h"
using namespace text;
int helperOnlyHere() { return 1; }
std::map<int, int> table;
"""),
    ("uses_header_of_earlier_source.cpp", """int lengthOf() { return static_cast<int>(text::trim(" a ").size()); }
"""),
    ("uses_function_of_earlier_source.cpp", """int twice() { return 2 * helperOnlyHere(); }
"""),
    ("uses_namespace_of_earlier_source.cpp", """#include "text/trim.h"
std::string trimmed() { return trim(" b "); }
"""),
    ("includes_what_it_uses.cpp", """#include <map>
#include "text/trim.h"
std::map<int, std::string> names() { return {{1, text::trim(" c ")}}; }
"""),
    # These four parse <vector> first, alone: directly or through the header they include first.
    ("leads_with_vector_and_uses_map.cpp", """// a library header first
#include <vector>
std::vector<std::map<int, int>> tables;
"""),
    ("leads_with_vector_and_includes_all.cpp", """#include <vector>
#include <map>
std::vector<std::map<int, int>> more;
"""),
    ("leads_with_map_and_vector.cpp", """#include <map>
#include <vector>
std::map<int, std::vector<int>> lists;
"""),
    ("leads_through_a_header.cpp", """#include "text/rows.h"

#include <map>
std::map<int, std::vector<std::string>> byLength() { return {{0, text::rows()}}; }
"""),
    ("leads_through_a_header_and_uses_map.cpp", """#include "text/rows.h"
std::map<int, std::string> firstRows() { return {{0, text::rows().front()}}; }
"""),
    # Includes <map> itself, but only after the header that needs it: alone it fails, though other
    # sources under the same flags parse <vector> and <map> before any code of their own.
    ("includes_map_after_the_header_using_it.cpp", """#include <vector>
#include "text/sizes.h"
#include <map>
int none() { return text::sizeOf({}); }
"""),
    # Whole, though an older clang refuses a structured binding captured by a lambda: its batch's
    # compiler has the last word.
    ("captures_a_binding.cpp", """#include <utility>
int sum() {
    auto [a, b] = std::pair<int, int>(1, 2);
    return [a, b] { return a + b; }();
}
"""),
]

FAILING = {
    "uses_header_of_earlier_source.cpp",
    "uses_function_of_earlier_source.cpp",
    "uses_namespace_of_earlier_source.cpp",
    "leads_with_vector_and_uses_map.cpp",
    "leads_through_a_header_and_uses_map.cpp",
    "includes_map_after_the_header_using_it.cpp",
}


def check(build, project, compiler, verdicts, cores=None):
    """Runs the check on the scratch project: `compiler` as QUORVANE_ALONE_CXX (None: the
    script's choice), `verdicts` as QUORVANE_ALONE_CACHE; with 3 jobs, or where `cores` names the
    processors it may run on, with the jobs it chooses."""
    env = dict(os.environ, QUORVANE_ALONE_CACHE=verdicts)
    if compiler:
        env["QUORVANE_ALONE_CXX"] = compiler
    jobs = ["--jobs", "3"] if cores is None else []
    pinned = None if cores is None else (lambda: os.sched_setaffinity(0, cores))
    return subprocess.run([sys.executable, SCRIPT, str(build), str(project)] + jobs,
                          capture_output=True, text=True, env=env, preexec_fn=pinned)


def failing(run):
    """The sources a run named as not compiling alone."""
    return set(re.findall(r"^(\S+) does not compile on its own:", run.stderr, re.MULTILINE))


class CheckSourcesAloneTest(unittest.TestCase):
    def write_batches(self, project, build, batches):
        """Writes each batch (name -> (its flags beside -I<project>, its sources)) as a unity file
        of the build folder, and the compile database; each batch compiles."""
        (build / "Unity").mkdir(parents=True)
        entries = []
        for name, (extra, sources) in batches.items():
            for source, text in sources:
                (project / source).write_text(text)
            unity = build / "Unity" / f"unity_{name}_cxx.cxx"
            unity.write_text("".join(f'#include "{project / source}"\n' for source, _ in sources))
            flags = [f"-I{project}"] + extra.format(project=project).split() + ["-std=c++20"]
            batch = subprocess.run(["c++"] + flags + ["-fsyntax-only", str(unity)], capture_output=True, text=True)
            self.assertEqual(batch.returncode, 0, batch.stderr)
            entries.append({"directory": str(build), "file": str(unity),
                            "command": shlex.join(["c++"] + flags + ["-o", f"{name}.o", "-c", str(unity)])})
        (build / "compile_commands.json").write_text(json.dumps(entries))

    def test_each_source_leaning_on_an_earlier_one_is_named(self):
        with tempfile.TemporaryDirectory() as scratch:
            project = Path(scratch) / "project"
            build = project / "build"
            (project / "text").mkdir(parents=True)
            (build / "Unity").mkdir(parents=True)
            for name, text in HEADERS.items():
                (project / "text" / name).write_text(text)
            for name, text in SOURCES:
                (project / name).write_text(text)
            unity = build / "Unity" / "unity_0_cxx.cxx"
            unity.write_text("".join(f'#include "{project / name}"\n' for name, _ in SOURCES))
            command = f"c++ -I{project} -Wall -Wextra -Werror -std=c++20 -o batch.o -c {unity}"
            (build / "compile_commands.json").write_text(
                json.dumps([{"directory": str(build), "command": command, "file": str(unity)}]))
            # The batch itself compiles: every fault is one only a source alone shows.
            batch = subprocess.run(["c++", f"-I{project}", "-std=c++20", "-fsyntax-only", str(unity)],
                                   capture_output=True, text=True)
            self.assertEqual(batch.returncode, 0, batch.stderr)

            # Parsed by clang over shared precompiled headers, and by the batch's own compiler.
            for compiler, shared in ((shutil.which("clang++"), 8), ("batch", 0)):
                if not compiler:
                    continue
                with self.subTest(compiler=compiler):
                    run = check(build, project, compiler, "off")
                    self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                    self.assertEqual(failing(run), FAILING, run.stderr)
                    self.assertIn("11 sources parsed on their own", run.stdout)
                    self.assertIn(f"{shared} sharing precompiled leading headers", run.stdout)
                    self.assertIn("6 failed", run.stdout)
            # Verdicts kept from run to run: the sources that passed are known, the failures parsed
            # again; a source that no longer includes what it uses fails again.
            verdicts = Path(scratch) / "verdicts"
            first = check(build, project, None, str(verdicts))
            self.assertIn("0 known to pass from earlier runs, 6 failed", first.stdout)
            # Run on one processor of a machine with more, it runs one job at a time.
            one = {min(os.sched_getaffinity(0))}
            again = check(build, project, None, str(verdicts), one)
            self.assertIn("5 known to pass from earlier runs, 6 failed", again.stdout)
            self.assertIn("with 1 jobs", again.stdout)
            self.assertEqual(failing(again), FAILING, again.stderr)
            whole = project / "includes_what_it_uses.cpp"
            whole.write_text(whole.read_text().replace("#include <map>\n", ""))
            changed = check(build, project, None, str(verdicts))
            self.assertIn("4 known to pass from earlier runs, 7 failed", changed.stdout)
            self.assertEqual(failing(changed), FAILING | {"includes_what_it_uses.cpp"}, changed.stderr)
            # Nothing is left behind by the precompiled headers.
            self.assertEqual(sorted(p.name for p in build.iterdir()), ["Unity", "compile_commands.json"])

    def test_sources_under_other_flags_share_only_where_library_headers_read_them_alike(self):
        # Three batches under different flags, each first source declaring what a later one leans
        # on. A program's path and a folder of the project's own change no library header: b1
        # shares the headers a1 and a2 read first. NDEBUG changes <cassert>: c1, without it, shares
        # nothing with them, and fails.
        batches = {
            "a": ("-DNDEBUG", [("a0.cpp", "int helperOfA() { return 1; }\n"),
                               ("a1.cpp", "#include <cassert>\n#include <vector>\nstd::vector<int> one;\n"),
                               ("a2.cpp", "#include <cassert>\n#include <vector>\n"
                                          "int two() { assert(true); return 2; }\n")]),
            "b": ("-I{project}/made -DSCRATCH_PROGRAM_PATH=\"/x/y\" -DNDEBUG",
                  [("b0.cpp", "int helperOfB() { return 1; }\n"),
                   ("b1.cpp", "#include <cassert>\n#include <vector>\n#include \"made.h\"\n"
                              "std::vector<const char*> programs{SCRATCH_PROGRAM_PATH};\n")]),
            "c": ("", [("c0.cpp", "bool helperOfC() { return true; }\n"),
                       ("c1.cpp", "#include <cassert>\n#include <vector>\nvoid check() { assert(helperOfC()); }\n")]),
        }
        with tempfile.TemporaryDirectory() as scratch:
            project = Path(scratch) / "project"
            build = project / "build"
            (project / "made").mkdir(parents=True)
            (project / "made" / "made.h").write_text("#pragma once\n")
            self.write_batches(project, build, batches)
            if not shutil.which("clang++"):
                self.skipTest("only clang's parses share precompiled headers")
            run = check(build, project, shutil.which("clang++"), "off")
            self.assertEqual(failing(run), {"c1.cpp"}, run.stdout + run.stderr)
            self.assertIn("4 sources parsed on their own", run.stdout)
            self.assertIn("3 sharing precompiled leading headers", run.stdout)
            self.assertIn("1 failed", run.stdout)

    def test_a_header_checked_alone_by_one_source_lends_its_library_headers_to_the_others(self):
        # late.h includes <map> after code of its own; leaning.h uses std::map and leaves it to its
        # includer. s1 and s4 start with them and check them alone; s2, s3 and s5 start with them
        # too and take <map> and <vector> precompiled: leaning.h's fault fails s4, which names it.
        headers = {
            "late.h": "#pragma once\nnamespace text {\nint early();\n}\n#include <map>\n"
                      "inline std::map<int, int> late() { return {}; }\n",
            "leaning.h": "#pragma once\n#include <vector>\n"
                         "inline std::vector<std::map<int, int>> leaning() { return {}; }\n",
        }
        sources = [
            ("s0.cpp", "#include <map>\n#include <vector>\nint zero;\n"),
            ("s1.cpp", '#include "text/late.h"\nint one = static_cast<int>(late().size());\n'),
            ("s2.cpp", '#include "text/late.h"\n#include <vector>\nstd::vector<int> two;\n'),
            ("s3.cpp", '#include "text/late.h"\n#include <vector>\nstd::vector<int> three;\n'),
            ("s4.cpp", '#include "text/leaning.h"\nint four;\n'),
            ("s5.cpp", '#include "text/leaning.h"\n#include <map>\nint five;\n'),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            project = Path(scratch) / "project"
            build = project / "build"
            (project / "text").mkdir(parents=True)
            (build / "Unity").mkdir(parents=True)
            for name, text in headers.items():
                (project / "text" / name).write_text(text)

            def write_batch(names):
                for name, text in sources:
                    (project / name).write_text(text)
                unity = build / "Unity" / "unity_0_cxx.cxx"
                unity.write_text("".join(f'#include "{project / name}"\n' for name in names))
                command = f"c++ -I{project} -std=c++20 -o batch.o -c {unity}"
                (build / "compile_commands.json").write_text(
                    json.dumps([{"directory": str(build), "command": command, "file": str(unity)}]))
                batch = subprocess.run(["c++", f"-I{project}", "-std=c++20", "-fsyntax-only", str(unity)],
                                       capture_output=True, text=True)
                self.assertEqual(batch.returncode, 0, batch.stderr)

            write_batch([name for name, _ in sources])
            for compiler, shared, failed in ((shutil.which("clang++"), 3, {"s4.cpp"}),
                                             ("batch", 0, {"s4.cpp", "s5.cpp"})):
                if not compiler:
                    continue
                with self.subTest(compiler=compiler):
                    run = check(build, project, compiler, "off")
                    self.assertEqual(failing(run), failed, run.stdout + run.stderr)
                    self.assertIn("leaning.h", run.stderr)
                    self.assertIn(f"{shared} sharing precompiled leading headers", run.stdout)
            # A pass that leaned on another source's check of a header is not kept for a source that
            # checks that header itself: without s4, s5 is parsed again and fails.
            verdicts = Path(scratch) / "verdicts"
            first = check(build, project, None, str(verdicts))
            self.assertIn("0 known to pass from earlier runs", first.stdout)
            write_batch([name for name, _ in sources if name != "s4.cpp"])
            again = check(build, project, None, str(verdicts))
            self.assertEqual(failing(again), {"s5.cpp"}, again.stdout + again.stderr)
            self.assertIn("3 known to pass from earlier runs", again.stdout)

    def test_sources_differing_only_in_optimisation_share_where_it_predefines_the_same_macros(self):
        # The library at -O2 and its tests at -O1 after it (as the build gives them) predefine the
        # same macros (__OPTIMIZE__ at both): l1, t1 and t2 share the headers they read first, and
        # t2, leaning on a function only t0 declares, still fails. -O0 leaves __OPTIMIZE__ out and
        # predefines __NO_INLINE__, which library headers test: z1 shares nothing with them. l0,
        # first in its batch, checks late.h alone at -O2; t3 at -O1 leans on that check and takes
        # the <map> late.h includes after code of its own precompiled too.
        lead = "#include <vector>\n#include <map>\n"
        batches = {
            "l": ("-O2 -DNDEBUG", [("l0.cpp", '#include "late.h"\nint helperOfL() { return 1; }\n'),
                                   ("l1.cpp", lead + "std::vector<int> one;\n")]),
            "t": ("-O2 -DNDEBUG -O1 -DSCRATCH_TESTED=1", [("t0.cpp", "int helperOfT() { return 1; }\n"),
                                                          ("t1.cpp", lead + "std::map<int, int> two;\n"),
                                                          ("t2.cpp", lead + "int three() { return helperOfT(); }\n"),
                                                          ("t3.cpp", '#include "late.h"\n#include <vector>\nstd::vector<int> t3;\n')]),
            "z": ("-O0 -DNDEBUG", [("z0.cpp", "int helperOfZ() { return 1; }\n"),
                                  ("z1.cpp", lead + "std::map<int, int> four;\n")]),
        }
        with tempfile.TemporaryDirectory() as scratch:
            project = Path(scratch) / "project"
            build = project / "build"
            project.mkdir()
            (project / "late.h").write_text("#pragma once\nint early();\n#include <map>\n"
                                            "inline std::map<int, int> late() { return {}; }\n")
            self.write_batches(project, build, batches)
            if not shutil.which("clang++"):
                self.skipTest("only clang's parses share precompiled headers")
            run = check(build, project, shutil.which("clang++"), "off")
            self.assertEqual(failing(run), {"t2.cpp"}, run.stdout + run.stderr)
            self.assertIn("5 sources parsed on their own", run.stdout)
            self.assertIn("4 sharing precompiled leading headers, 1 of them past headers", run.stdout)
            self.assertIn("0 passed only by the batch compiler", run.stdout)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
