#!/usr/bin/env python3
"""Checks that every C++ source of the suite compiles on its own, outside the batch (unity
translation unit) the build puts it in: a batch lets one source use a header another source of
it included, a function another source declared or a `using namespace` another source wrote, so
a missing #include shows only in a build without batches. A second build without batches would
compile and optimise everything again; this check only parses each source alone
(-fsyntax-only) with the flags of its batch, all at once on every core. A source that comes first
in its batch (or has a batch of its own) follows nothing there, so the build compiled it alone
already: it is not parsed again. Warning flags are left out: warnings are the build's; a
missing declaration is an error whatever they say.

Sources that begin with the same library header (angle brackets, before anything else but
comments: GoogleTest's, mostly) under the same flags share a precompiled form of it: a
precompiled header stands for exactly the state after parsing that header first with those
flags, so each such source is parsed as it would be alone, only sooner. A source that fails so
is parsed again without it, and that parse is the verdict. Nothing is kept from run to run.

Reads the build folder's compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON;
the moc files the sources include must have been made, so run it after the build). Names each
source that does not compile alone with the compiler's first lines, and fails. Prints the
processor time it took.

usage: check-sources-alone.py [build folder [source folder]] [--jobs N]
"""

import json
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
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


def alone_flags(entry):
    """The entry's compiler and flags without its output, its source and its warning flags."""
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
        if arg.startswith("-W") and not arg.startswith(("-Wp,", "-Wa,", "-Wl,")):
            continue
        out.append(arg)
    return out


LEADING_LINE = re.compile(r"^\s*(//.*)?$")
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^<>\s]+)>\s*(//.*)?$")


def leading_header(source):
    """The library header a source includes before anything else but blank lines and line
    comments, as written between the angle brackets, or None."""
    with open(source, encoding="utf-8") as f:
        for line in f:
            if LEADING_LINE.match(line):
                continue
            m = ANGLE_INCLUDE.match(line)
            return m.group(1) if m else None
    return None


class SharedHeaders:
    """The precompiled forms of the leading headers several sources share, each made once under
    its flags the first time one is asked for, and removed once its last source was parsed."""

    def __init__(self, folder, uses):
        self.folder = folder
        self.uses = dict(uses)  # (directory, flags, header) -> sources left to parse with it
        self.made = {}  # the same key -> the header to include first, or None where none was made
        self.locks = {}
        self.guard = threading.Lock()

    def include_for(self, key):
        if self.uses.get(key, 0) < 2:
            return None
        with self.guard:
            lock, number = self.locks.setdefault(key, (threading.Lock(), len(self.locks)))
        with lock:
            if key not in self.made:
                directory, flags, header = key
                stem = os.path.join(self.folder, str(number))
                os.makedirs(stem)
                first = os.path.join(stem, "first.h")
                with open(first, "w", encoding="utf-8") as f:
                    f.write(f"#include <{header}>\n")
                made = subprocess.run(list(flags) + ["-x", "c++-header", first, "-o", first + ".gch"],
                                      cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.made[key] = first if made.returncode == 0 else None
            return self.made[key]

    def done_with(self, key):
        with self.guard:
            self.uses[key] -= 1
            first = self.made.get(key) if self.uses[key] == 0 else None
        if first:
            shutil.rmtree(os.path.dirname(first), ignore_errors=True)


def main():
    args = sys.argv[1:]
    jobs = os.cpu_count() or 2
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i : i + 2]
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.realpath(args[0] if args else os.environ.get("QUORVANE_BUILD", os.path.join(root, "build")))
    if len(args) > 1:
        root = os.path.realpath(args[1])  # the sources checked: those under this folder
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
            checks.setdefault(source, (entry["directory"], tuple(alone_flags(entry))))
    for source in built_alone:
        checks.pop(source, None)
    if not checks:
        print("No sources found in " + database, file=sys.stderr)
        return 1

    keys = {source: (directory, flags, leading_header(source)) for source, (directory, flags) in checks.items()}
    uses = {}
    for key in keys.values():
        if key[2]:
            uses[key] = uses.get(key, 0) + 1

    def parse(source, directory, flags, first=None):
        command = list(flags) + (["-include", first] if first else []) + ["-fsyntax-only", source]
        return subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    started = time.monotonic()
    failed = []
    with tempfile.TemporaryDirectory(prefix="sources-alone-") as scratch:
        shared = SharedHeaders(scratch, uses)

        def check(item):
            source, (directory, flags) = item
            key = keys[source]
            first = shared.include_for(key) if key[2] else None
            run = parse(source, directory, flags, first)
            if run.returncode != 0 and first:
                run = parse(source, directory, flags)  # the verdict is the plain parse's
            if key[2]:
                shared.done_with(key)
            return source, run.returncode, run.stdout

        # Sources sharing a header are parsed together, so that few precompiled forms stand at once.
        order = sorted(checks.items(), key=lambda item: (str(keys[item[0]]), item[0]))
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for source, code, output in pool.map(check, order):
                if code != 0:
                    failed.append((source, output))
    seconds = time.monotonic() - started
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = used.ru_utime + used.ru_stime
    for source, output in sorted(failed):
        lines = output.splitlines()
        print(f"{os.path.relpath(source, root)} does not compile on its own:", file=sys.stderr)
        for line in lines[:12]:
            print("  " + line, file=sys.stderr)
        if len(lines) > 12:
            print(f"  ... ({len(lines) - 12} more lines)", file=sys.stderr)
    shared_count = sum(1 for key in keys.values() if uses.get(key, 0) > 1)
    print(f"Sources alone: {len(checks)} sources parsed on their own ({len(built_alone)} more the build "
          f"compiled alone; {shared_count} sharing a precompiled leading header), {len(failed)} failed "
          f"({seconds:.0f} s with {jobs} jobs, {cpu:.0f} s of processor time).")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
