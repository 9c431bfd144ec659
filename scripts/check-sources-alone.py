#!/usr/bin/env python3
"""Checks that every C++ source of the suite compiles on its own, outside the batch (unity
translation unit) the build puts it in: a batch lets one source use a header another source of
it included, so a missing #include shows only in a build without batches. A second build without
batches would compile and optimise everything again; this check only parses each source alone
(-fsyntax-only) with the flags of its batch, all at once on every core. A source that comes first
in its batch (or has a batch of its own) follows nothing there, so the build compiled it alone
already: it is not parsed again. It costs about 5 s of processor time a source (some 800 sources:
about 8 minutes on 8 cores, 35 on 2), printed at the end.

Reads the build folder's compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON;
the moc files the sources include must have been made, so run it after the build). Names each
source that does not compile alone with the compiler's first lines, and fails.

usage: check-sources-alone.py [build folder] [--jobs N]
"""

import json
import os
import re
import resource
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources_of(entry_file):
    """The sources a compile database entry compiles: those its batch includes in their order, or
    itself."""
    if "/Unity/unity_" not in entry_file:
        return [entry_file]
    found = []
    with open(entry_file, encoding="utf-8") as batch:
        for line in batch:
            m = UNITY_INCLUDE.match(line)
            if m:
                found.append(m.group(1))
    return found


def alone_command(entry, source):
    """The entry's compiler and flags, parsing `source` alone and writing nothing."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = [args[0]]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = arg != "-c"
            continue
        if arg in ("-MD", "-MMD") or arg == entry["file"] or arg.endswith(entry["file"]):
            continue
        out.append(arg)
    return out + ["-fsyntax-only", source]


def main():
    args = sys.argv[1:]
    jobs = os.cpu_count() or 2
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i : i + 2]
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.realpath(args[0] if args else os.environ.get("QUORVANE_BUILD", os.path.join(root, "build")))
    database = os.path.join(build, "compile_commands.json")
    if not os.path.exists(database):
        print(f"{database} is missing: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON", file=sys.stderr)
        return 1
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    # Each tracked source once, with the flags of the first batch that compiles it; generated
    # sources (moc's) are not the project's.
    # A source the build compiles first in its batch, or in a batch of its own, follows nothing
    # else in its translation unit: the build itself compiled it alone.
    checks = {}
    built_alone = set()
    for entry in entries:
        for position, source in enumerate(sources_of(entry["file"])):
            source = os.path.realpath(source)
            if not source.startswith(root + os.sep) or source.startswith(build + os.sep):
                continue
            if position == 0:
                built_alone.add(source)
            checks.setdefault(source, (entry["directory"], alone_command(entry, source)))
    for source in built_alone:
        checks.pop(source, None)
    if not checks:
        print("No sources found in " + database, file=sys.stderr)
        return 1

    def parse(item):
        source, (directory, command) = item
        run = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return source, run.returncode, run.stdout

    started = time.monotonic()
    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, output in pool.map(parse, sorted(checks.items())):
            if code != 0:
                failed.append((source, output))
    seconds = time.monotonic() - started
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = used.ru_utime + used.ru_stime
    for source, output in failed:
        lines = output.splitlines()
        print(f"{os.path.relpath(source, root)} does not compile on its own:", file=sys.stderr)
        for line in lines[:12]:
            print("  " + line, file=sys.stderr)
        if len(lines) > 12:
            print(f"  ... ({len(lines) - 12} more lines)", file=sys.stderr)
    print(f"Sources alone: {len(checks)} sources parsed on their own ({len(built_alone)} more the build "
          f"compiled alone), {len(failed)} failed ({seconds:.0f} s with {jobs} jobs, {cpu:.0f} s of processor "
          f"time).")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
