#!/usr/bin/env python3
"""Checks that every C++ source of the suite compiles on its own, outside the batch (unity
translation unit) the build puts it in: a batch lets one source use a header another source of
it included, a function another source declared or a `using namespace` another source wrote, so
a missing #include shows only in a build without batches. A second build without batches would
compile and optimise everything again; this check only parses each source alone
(-fsyntax-only) with the flags of its batch, all at once on every core it may run on. A source
that comes first in its batch (or has a batch of its own) follows nothing there, so the build
compiled it alone already: it is not parsed again. Warning flags are left out: warnings are the
build's; a missing declaration is an error whatever they say.

Sources are parsed by clang where there is one (the suite compiles under clang as under GCC;
both read the same library headers): clang makes a precompiled header for about the cost of
parsing its headers and reads back only what a source uses of it. A translation unit parses
first the library headers (#include <...>: the standard library's, Qt's, GoogleTest's) it
includes before any code of the project: in the source's first lines, and in the first lines of
the project headers those include (in quotes), followed depth first, with nothing before but
comments. Library headers include what they use and none depends on which others came before, so
these leave the same state in any order. Sources whose flags differ at most in the project's own
include folders, in macros no library header mentions (a program's path given to a test) and
in an optimisation level under which the compiler predefines the same macros (-O1 for a test's
own code, -O2 for the library it tests: __OPTIMIZE__ at both; -O0 and -Os predefine others, which
library headers test, and share nothing across) share precompiled forms of sets of them, made
in a scratch folder under the flags they have in common, with the templates those headers use
already instantiated there rather than in each source; each set is chosen where it saves more parsing than it costs and given only to sources
that parse every header of it before their own code: such a source reads it first and is parsed
as it would be alone (its own includes of those headers find them included), while a header a
source includes only later (after a header of the project that may lean on it) is never in its
set, unless every header of the project before it is one another source checked alone: a source
whose first line includes a header, the build's first in its batch or one parsed here with no
more than that header's own leading headers first, checks that the header declares all it uses;
the lines a source starts with, each such a header or a library header, then parse as they do
alone whatever library headers they include come first, and a fault of such a header fails the
source that checks it. A source clang fails, with or without one, is parsed again by
its batch's own compiler, and that parse is the verdict. The precompiled forms are made anew at
each run, all of them first, side by side on every core, while the sources that read none are
parsed: no parse waits for another source's form to be made.
QUORVANE_ALONE_CXX=batch parses with each batch's own compiler instead, with no sharing.

A source that passed is remembered by what its parse reads: the preprocessed text of the source
alone (its own includes expanded, as the compiler would read them), the compiler and the flags,
and the headers it leaned on another source to check, the checkout's and the build folder's
paths left out. A later run that preprocesses a source to
the same text under the same compiler and flags knows its verdict without parsing it (the
preprocessing costs a tenth of a parse); any change to the source or to a header it reads,
including a missing #include, changes that text, and the source is parsed again. The verdicts are
kept in QUORVANE_ALONE_CACHE (default: ~/.cache/quorvane/sources-alone, beside the compiler
cache; "off": none kept), each dropped after 30 days unused. Failures are never kept.

Reads the build folder's compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON;
the moc files the sources include must have been made, so run it after the build). Names each
source that does not compile alone with the compiler's first lines, and fails. Prints the
processor time it took.

usage: check-sources-alone.py [build folder [source folder]] [--jobs N]
"""

import hashlib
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
PRAGMA_ONCE = re.compile(r"^\s*#\s*pragma\s+once\s*(//.*)?$")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*(<([^<>\s]+)>|"([^"\s]+)")\s*(//.*)?$')
# Flags that put something before a source's own first line, or search for headers in ways the
# walk below does not follow: sources compiled with them have no leading headers.
UNFOLLOWED_FLAGS = ("-include", "-imacros", "-iquote", "-idirafter", "-iprefix", "-I-", "-nostdinc", "--include")


def quote_search(flags):
    """The folders a quoted #include searches after the includer's own, in order (-I, then
    -isystem), or None where the flags search in other ways."""
    folders, system = [], []
    items = iter(flags[1:])
    for arg in items:
        if arg.startswith(UNFOLLOWED_FLAGS):
            return None
        for flag, into in (("-I", folders), ("-isystem", system)):
            if arg == flag:
                into.append(next(items, ""))
            elif arg.startswith(flag):
                into.append(arg[len(flag) :])
    return folders + system


def leading_headers(source, directory, flags):
    """The library headers (#include <...>) the translation unit of `source` alone parses before
    any of the project's own code: its first lines' and, where a line includes a header of the
    project (in quotes), that header's first lines' in the same way, followed depth first, up to
    the first line anywhere that is neither such an include nor a blank line or a line comment (a
    header may also say `#pragma once`). An empty list when it does not start so."""
    search = quote_search(flags)
    if search is None:
        return []
    found = []
    entered = set()

    def walk(path, depth):
        """Follows `path`; False where it stopped at something other than its end."""
        if depth > 16 or path in entered:
            return False
        entered.add(path)
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except (OSError, UnicodeDecodeError):
            return False
        for line in lines:
            if LEADING_LINE.match(line) or (depth > 0 and PRAGMA_ONCE.match(line)):
                continue
            m = INCLUDE_LINE.match(line)
            if not m:
                return False
            if m.group(2):
                if f"<{m.group(2)}>" not in found:
                    found.append(f"<{m.group(2)}>")
                continue
            name = m.group(3)
            places = [os.path.join(os.path.dirname(path), name)] + [os.path.join(directory, d, name) for d in search]
            followed = next((os.path.realpath(p) for p in places if os.path.isfile(p)), None)
            if not followed or not walk(followed, depth + 1):
                return False
        return True

    walk(os.path.realpath(os.path.join(directory, source)), 0)
    return found


def resolve_quoted(name, includer, directory, search):
    """Where #include "name" in `includer` leads: beside the includer, then in `search`."""
    places = [os.path.join(os.path.dirname(includer), name)] + [os.path.join(directory, d, name) for d in search]
    return next((os.path.realpath(p) for p in places if os.path.isfile(p)), None)


def top_lines(path):
    """The #include lines `path` starts with (blank lines and line comments between), as matches."""
    found = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f.read().splitlines():
                if LEADING_LINE.match(line):
                    continue
                m = INCLUDE_LINE.match(line)
                if not m:
                    break
                found.append(m)
    except (OSError, UnicodeDecodeError):
        pass
    return found


def first_header(source, directory, flags):
    """The header of the project a source includes on its first line, with nothing before it."""
    search = quote_search(flags)
    lines = top_lines(source)
    if search is None or not lines or not lines[0].group(3):
        return None
    return resolve_quoted(lines[0].group(3), source, directory, search)


CONDITIONAL = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b")
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*(<([^<>\s]+)>|"([^"\s]+)")')


def header_reads(header, directory, search, memo):
    """What a header of the project reads whatever comes before it: the library headers it and the
    headers of the project it includes include outside any #if, and whether any of them has an #if
    at all. None where one cannot be read or found."""
    if header in memo:
        return memo[header]
    memo[header] = (frozenset(), False)  # a header that includes itself again adds nothing
    found, conditional, depth = [], False, 0
    try:
        with open(header, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except (OSError, UnicodeDecodeError):
        memo[header] = None
        return None
    for line in lines:
        m = CONDITIONAL.match(line)
        if m:
            conditional = True
            depth += {"if": 1, "ifdef": 1, "ifndef": 1, "endif": -1}.get(m.group(1), 0)
            continue
        m = ANY_INCLUDE.match(line)
        if not m or depth:
            continue
        if m.group(2):
            found.append(f"<{m.group(2)}>")
            continue
        inner = resolve_quoted(m.group(3), header, directory, search)
        read = header_reads(inner, directory, search, memo) if inner else None
        if read is None:
            memo[header] = None
            return None
        found += [h for h in read[0] if h not in found]
        conditional = conditional or read[1]
    memo[header] = (tuple(dict.fromkeys(found)), conditional)
    return memo[header]


def same_but_added(checked, flags):
    """Whether `flags` differ from `checked` only in macros added, library folders added or moved,
    the project's include folders, and -fPIC for -fPIE: a header of the project with no #if in it
    or in what it includes of the project reads the same lines under both, and the library headers
    it includes declare no less for the added macros."""
    def parts(f):
        rest, defined = [], set()
        items = iter(f[1:])
        for arg in items:
            if arg in ("-I", "-isystem"):
                next(items, "")
            elif arg.startswith(("-I", "-isystem", "-fPIC", "-fPIE", "-fpic", "-fpie")):
                pass
            elif arg.startswith("-D"):
                defined.add(arg)
            else:
                rest.append(arg)
        return f[0], rest, defined

    a, b = parts(checked), parts(flags)
    return a[0] == b[0] and a[1] == b[1] and a[2] <= b[2]


def library_search(compiler, directory):
    """The folders the compiler searches for #include <...> of its own accord."""
    said = subprocess.run([compiler, "-E", "-v", "-x", "c++", os.devnull], cwd=directory,
                          capture_output=True, text=True)
    lines = said.stderr.splitlines()
    try:
        start = lines.index("#include <...> search starts here:") + 1
        end = lines.index("End of search list.")
    except ValueError:
        return []
    return [line.strip() for line in lines[start:end]]


def mentioned_macros(names, folders):
    """Those of `names` that some file under `folders` mentions."""
    if not names:
        return set()
    if not folders:
        return set(names)
    pattern = r"\b(" + "|".join(sorted(re.escape(n) for n in names)) + r")\b"
    found = subprocess.run(["grep", "-R", "-h", "-o", "-I", "-E", pattern] + sorted(folders),
                           capture_output=True, text=True)
    if found.returncode > 1 and not found.stdout:
        return set(names)  # unreadable: taken as mentioned
    return set(found.stdout.split()) & set(names)


def library_flags(flags, project, mentioned):
    """The flags under which the library headers a source reads first parse as they do under
    `flags`: without the project's own include folders (`project`: folders of the checkout and of
    the build, none holding a top-level name any library folder holds, so no #include <...>
    finds a file in them) and without the macros defined on the command line that
    no file under the library folders mentions (`mentioned`: the others), which cannot change how
    those headers read. Sources whose flags differ only there share precompiled forms of them."""
    out = [flags[0]]
    items = iter(flags[1:])
    for arg in items:
        if arg == "-I":
            folder = next(items, "")
            if folder not in project:
                out += [arg, folder]
            continue
        if arg.startswith("-I") and arg[2:] in project:
            continue
        if arg.startswith("-D") and len(arg) > 2 and arg[2:].split("=", 1)[0] not in mentioned:
            continue
        out.append(arg)
    return tuple(out)


# What a library header costs to parse, roughly, against one of the standard library's.
def header_weight(header):
    name = header[1:-1]
    if name.startswith(("gtest/", "gmock/")):
        return 10
    if name.startswith("Q") or name.startswith("Qt"):
        return 3
    return 1


def shared_leads(leads, least):
    """For each source, the set of library headers to precompile for it (None where none is): a
    set that at least `least` sources under the same flags all parse before any code of the
    project, chosen greedily where it saves the most parsing. Library headers include what they
    use and none depends on which of the others came first, so the headers a translation unit
    parses before any of its own code leave the same state in any order, and a precompiled form
    of some of them, read first, leaves the source's parse as it is alone."""
    groups = {}
    for source, (group, run) in leads.items():
        if run:
            groups.setdefault(group, []).append(source)
    chosen = {source: None for source in leads}
    for (directory, flags), members in groups.items():
        sets = {source: frozenset(leads[source][1]) for source in members}
        candidates = set(sets.values())
        ordered = sorted(members)
        for i, a in enumerate(ordered):
            for b in ordered[i + 1 :]:
                both = sets[a] & sets[b]
                if both:
                    candidates.add(both)
        # Each set precompiled costs about one parse of its headers and saves that parse in each
        # source it serves: sets are added while one saves more than it costs, a source taking
        # the heaviest set it has.
        weight = {c: sum(header_weight(h) for h in c) for c in candidates}
        taken = {source: 0 for source in members}
        made = []
        while True:
            best, best_value = None, 0
            for candidate in sorted(candidates, key=sorted):
                gain = sum(weight[candidate] - taken[s] for s in members
                           if candidate <= sets[s] and weight[candidate] > taken[s])
                if gain - weight[candidate] > best_value:
                    best, best_value = candidate, gain - weight[candidate]
            if best is None:
                break
            made.append(best)
            for s in members:
                if best <= sets[s]:
                    taken[s] = max(taken[s], weight[best])
        # A set left with fewer than `least` sources is not made; its sources take another.
        while True:
            users = {}
            for s in members:
                fits = [c for c in made if c <= sets[s]]
                if fits:
                    users.setdefault(max(fits, key=lambda c: (weight[c], sorted(c))), []).append(s)
            few = [c for c in made if len(users.get(c, [])) < least]
            if not few:
                break
            made = [c for c in made if c not in few]
        for made_set, served in users.items():
            # In the order the first of its sources includes them.
            first = min(served)
            key = (directory, flags, tuple(h for h in leads[first][1] if h in made_set))
            for source in served:
                chosen[source] = key
    return chosen


class SharedHeaders:
    """The precompiled forms (clang's) of the leading headers several sources share, each made once
    under its flags, ahead of the parses that read it, and removed once its last source was parsed."""

    def __init__(self, folder, uses):
        self.folder = folder
        self.uses = dict(uses)  # (directory, flags, header) -> sources left to parse with it
        self.numbers = {key: number for number, key in enumerate(self.uses)}
        self.guard = threading.Lock()

    def make(self, key):
        """Makes the form of `key`: the header to include first, or None where none could be made."""
        directory, flags, header = key
        stem = os.path.join(self.folder, str(self.numbers[key]))
        os.makedirs(stem)
        first = os.path.join(stem, "first.h")
        with open(first, "w", encoding="utf-8") as f:
            f.write("".join(f"#include {h}\n" for h in header))
        # Templates its headers use are instantiated once, here, not in each source.
        made = subprocess.run(list(flags) + ["-fpch-instantiate-templates", "-x", "c++-header", first,
                                             "-o", first + ".pch"],
                              cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return first + ".pch" if made.returncode == 0 else None

    def done_with(self, key):
        with self.guard:
            self.uses[key] -= 1
            last = self.uses[key] == 0
        if last:
            shutil.rmtree(os.path.join(self.folder, str(self.numbers[key])), ignore_errors=True)


# A verdict unused this long is dropped.
CACHE_DAYS = 30


class Verdicts:
    """The sources that passed in earlier runs, by a digest of what their parse reads."""

    def __init__(self, folder, root, build):
        self.folder = folder
        # The checkout and the build folder may stand anywhere: their paths are left out.
        self.places = sorted({root, build}, key=len, reverse=True)
        self.identities = {}
        self.guard = threading.Lock()
        if folder:
            os.makedirs(folder, exist_ok=True)

    def identity(self, compiler, directory):
        """What names the compiler's build: its version text."""
        with self.guard:
            if compiler not in self.identities:
                said = subprocess.run([compiler, "--version"], cwd=directory, capture_output=True, text=True)
                self.identities[compiler] = said.stdout
            return self.identities[compiler]

    def key(self, source, directory, flags, relied=()):
        """The digest of the source's preprocessed text alone, compiler and flags, or None where it
        cannot be preprocessed (a parse then says why)."""
        if not self.folder:
            return None
        text = subprocess.run(list(flags) + ["-E", "-P", source], cwd=directory, capture_output=True)
        if text.returncode != 0:
            return None
        digest = hashlib.sha256()
        for part in [self.identity(flags[0], directory).encode(), " ".join(flags[1:]).encode(),
                     source.encode(), text.stdout, "\n".join(relied).encode()]:
            for place in self.places:
                part = part.replace(place.encode(), b"<>")
            digest.update(len(part).to_bytes(8, "little") + part)
        return digest.hexdigest()

    def passed_before(self, key):
        if not key:
            return False
        path = os.path.join(self.folder, key)
        try:
            os.utime(path)  # used now
            return True
        except OSError:
            return False

    def note_passed(self, key):
        if key:
            with open(os.path.join(self.folder, key), "w", encoding="utf-8"):
                pass

    def drop_unused(self):
        if not self.folder:
            return
        oldest = time.time() - CACHE_DAYS * 86400
        for entry in os.scandir(self.folder):
            try:
                if entry.stat().st_mtime < oldest:
                    os.remove(entry.path)
            except OSError:
                pass


def verdict_folder():
    chosen = os.environ.get("QUORVANE_ALONE_CACHE")
    if chosen == "off":
        return None
    if chosen:
        return chosen
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "quorvane", "sources-alone")


def leads_of(checks, compiled_alone, relied, alike=lambda flags: flags):
    """A function giving the library headers a source may take precompiled (see shared_leads):
    those it reads before any code of the project (leading_headers), and, where its first lines
    include headers of the project another source has checked alone, every library header those
    include outside an #if, up to its first line that includes a header none has.

    A header of the project is checked alone by a source that includes it on its first line, with
    nothing before: one the build compiled first in its batch, or else one this run parses with no
    more than that header's leading headers first (the first, by its flags and name, of the sources
    starting with it; it leans on no other). A header so checked declares all it uses itself, so
    the lines a source starts with, each such a header or a library header, parse alone as they do
    after any of the library headers they include, and the source's own code after them sees the
    same declarations: a precompiled form of those library headers, read first, leaves the source's
    parse as it is alone. A fault in such a header fails the source that checks it. The check holds
    for the flags it was made under, and for flags that only add macros or library folders where
    neither the header nor a header of the project it includes has an #if. Flags differing only in
    an optimisation level under which both compilers predefine the same macros (`alike` gives them
    the same level) read every header alike, #if or not."""
    checked = {}  # header -> [(source, directory, flags)] that check it alone
    for source, (directory, flags) in compiled_alone.items():
        header = first_header(source, directory, flags)
        if header:
            checked.setdefault(header, []).append((source, directory, flags))
    starting = {}
    for source, (directory, flags) in checks.items():
        header = first_header(source, directory, flags)
        if header and header not in checked:
            starting.setdefault(header, []).append((len(flags), source, directory, flags))
    for header, sources in starting.items():
        checked[header] = [min(sources)[1:]]
    memo = {}

    def lead(source, directory, flags):
        found = leading_headers(source, directory, flags)
        search = quote_search(flags)
        if search is None:
            return found
        leaned = []
        for line in top_lines(source):
            if line.group(2):
                found += [h for h in [f"<{line.group(2)}>"] if h not in found]
                continue
            header = resolve_quoted(line.group(3), source, directory, search)
            read = None
            if header:
                read = header_reads(header, directory, search, memo.setdefault((directory, tuple(search)), {}))
            if read is None or not any(
                    by != source and (alike(by_flags) == alike(flags)
                                      or (not read[1] and same_but_added(alike(by_flags), alike(flags))))
                    for by, _, by_flags in checked.get(header, [])):
                break
            found += [h for h in read[0] if h not in found]
            leaned.append(header)
        if leaned:
            relied[source] = leaned
        return found

    return lead


def library_flags_of(checks, compiler, root, build):
    """A function giving the flags under which a source's leading library headers parse as under
    its own (see library_flags), for the sources of `checks` parsed by `compiler`."""
    places = (root + os.sep, build + os.sep)
    quoted, system, definitions = set(), set(), []
    for directory, flags in checks.values():
        items = iter(flags[1:])
        for arg in items:
            for flag, into in (("-I", quoted), ("-isystem", system)):
                if arg == flag:
                    into.add((directory, next(items, "")))
                elif arg.startswith(flag):
                    into.add((directory, arg[len(flag) :]))
        definitions.append({arg for arg in flags[1:] if arg.startswith("-D") and len(arg) > 2})
    # Only macros some flags define otherwise than others are looked for; the rest stay.
    everywhere = set.intersection(*definitions) if definitions else set()
    defined = {arg[2:].split("=", 1)[0] for arg in set().union(*definitions) - everywhere}
    kept = {arg[2:].split("=", 1)[0] for arg in everywhere}
    directories = {directory for directory, _ in checks.values()}
    ours = {folder for directory, folder in quoted
            if (os.path.realpath(os.path.join(directory, folder)) + os.sep).startswith(places)}
    libraries = {os.path.realpath(os.path.join(directory, folder)) for directory, folder in quoted | system
                 if folder not in ours}
    for directory in directories:
        libraries.update(library_search(compiler, directory))
    libraries = {folder for folder in libraries if os.path.isdir(folder)}

    def names(folder):
        try:
            return set(os.listdir(folder))
        except OSError:
            return set()

    theirs = set().union(*(names(folder) for folder in libraries)) if libraries else set()
    # A folder of the project holding a name a library folder holds keeps its place.
    project = {folder for folder in ours
               if not any(names(os.path.join(directory, folder)) & theirs for directory in directories)}
    mentioned = mentioned_macros(defined, libraries) | kept
    library = {}
    for _, flags in checks.values():
        flags = tuple(flags)
        library.setdefault(flags, library_flags((compiler,) + flags[1:], project, mentioned))
    shared = same_optimisation(library.values(), build)
    return lambda flags: shared[library[tuple(flags)]]


OPTIMISATION = re.compile(r"-O([0-9]+|s|z|g|fast)?$")


def same_optimisation(flag_sets, directory):
    """For each of `flag_sets`, flags it parses under alike, as far as the optimisation level goes:
    its other flags with the lowest level any of the sets has under which the compiler predefines
    the same macros as under its own (__OPTIMIZE__ alike at -O1, -O2 and -O3; -O0 and -Os predefine
    others), so that sets differing only there come out the same. Optimisation changes no parse but
    through those macros, which library headers test (glibc's string functions, libstdc++'s
    <istream>), so only such sets share precompiled forms."""
    def apart(flags):
        levels = [arg for arg in flags[1:] if OPTIMISATION.match(arg)]
        return tuple(arg for arg in flags if not OPTIMISATION.match(arg)), levels[-1] if levels else None

    predefined = {}

    def macros(flags):
        # The folders searched for headers predefine nothing: they are left out of the question.
        asked, items = [], iter(flags)
        for arg in items:
            if arg in ("-I", "-isystem", "-iquote", "-idirafter"):
                next(items, "")
            elif not arg.startswith(("-I", "-isystem", "-iquote", "-idirafter")):
                asked.append(arg)
        asked = tuple(asked)
        if asked not in predefined:
            said = subprocess.run(list(asked) + ["-dM", "-E", "-x", "c++", os.devnull], cwd=directory,
                                  capture_output=True, text=True)
            predefined[asked] = sorted(said.stdout.splitlines()) if said.returncode == 0 else None
        return predefined[asked]

    levels = sorted({apart(flags)[1] for flags in flag_sets} - {None})
    chosen = {}
    for flags in flag_sets:
        rest, level = apart(flags)
        chosen[flags] = flags
        if level is None or len(levels) < 2:
            continue
        own = macros(rest + (level,))
        for other in levels:
            if own is not None and macros(rest + (other,)) == own:
                chosen[flags] = rest + (other,)
                break
    return chosen


def same_optimisation_of(checks, compiled_alone, compiler, directory):
    """A function giving flags of `checks` or `compiled_alone` the optimisation level of others that
    differ from them only there, where their batch's compiler and `compiler` (the parses') both
    predefine the same macros under the two (see same_optimisation); other flags as they are."""
    every = {tuple(flags) for _, flags in list(checks.values()) + list(compiled_alone.values())}
    by_batch = same_optimisation(every, directory)
    by_parse = same_optimisation({(compiler,) + flags[1:] for flags in every}, directory)

    def alike(flags):
        flags = tuple(flags)
        chosen = by_batch[flags]
        return chosen if chosen[1:] == by_parse[(compiler,) + flags[1:]][1:] else flags

    return alike


def main():
    args = sys.argv[1:]
    jobs = len(os.sched_getaffinity(0))  # the processors it may run on
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i : i + 2]
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.realpath(args[0] if args else os.environ.get("QUORVANE_BUILD", os.path.join(root, "build")))
    if len(args) > 1:
        root = os.path.realpath(args[1])  # the sources checked: those under this folder
    # Clang where there is one (QUORVANE_ALONE_CXX names another, or "batch" for the batch's own).
    compiler = os.environ.get("QUORVANE_ALONE_CXX") or shutil.which("clang++")
    if compiler == "batch":
        compiler = None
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
    compiled_alone = {}
    for entry in entries:
        for position, source in enumerate(sources_of(entry["file"])):
            source = os.path.realpath(source)
            if not source.startswith(root + os.sep) or source.startswith(build + os.sep):
                continue
            flags = alone_flags(entry)
            if position == 0:
                built_alone.add(source)
                compiled_alone.setdefault(source, (entry["directory"], tuple(flags)))
            checks.setdefault(source, (entry["directory"], tuple(flags)))
    for source in built_alone:
        checks.pop(source, None)
    if not checks:
        print("No sources found in " + database, file=sys.stderr)
        return 1

    # Clang makes a precompiled form for about the cost of parsing its headers, and reads back only
    # what a source uses of it: one is made for two sources or more. (GCC's cost several parses
    # to make and a good part of one to read: it parses every source from its first line.)
    # Sources whose flags differ only in the project's include folders and in macros no library
    # header mentions (a program's path, a test's folder) share them too.
    library = library_flags_of(checks, compiler, root, build) if compiler else tuple
    relied = {}  # source -> the headers of the project it leans on another source to have checked
    lead = (leads_of(checks, compiled_alone, relied, same_optimisation_of(checks, compiled_alone, compiler, build))
            if compiler else (lambda source, directory, flags: []))
    keys = shared_leads(
        {source: ((directory, library(flags)), lead(source, directory, flags))
         for source, (directory, flags) in checks.items()}, 2)
    def parse(source, directory, flags, precompiled=None):
        command = list(flags) + (["-include-pch", precompiled] if precompiled else []) + ["-fsyntax-only", source]
        return subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    verdicts = Verdicts(verdict_folder(), root, build)
    known = []  # sources whose verdict an earlier run gave
    started = time.monotonic()
    failed = []
    reparsed = []  # sources clang failed and their batch's compiler passed
    with tempfile.TemporaryDirectory(prefix="sources-alone-") as scratch, \
            ThreadPoolExecutor(max_workers=jobs) as pool:
        # What earlier runs know, each source preprocessed on every core (a tenth of a parse each).
        def verdict_key(item):
            source, (directory, flags) = item
            parsing = (compiler,) + flags[1:] if compiler else flags
            return verdicts.key(source, directory, parsing, relied.get(source, ()))

        items = sorted(checks.items())
        verdict = dict(zip([source for source, _ in items], pool.map(verdict_key, items)))
        left = []
        for item in items:
            if verdicts.passed_before(verdict[item[0]]):
                known.append(item[0])
            else:
                left.append(item)
        uses = {}
        for source, _ in left:
            if keys[source]:
                uses[keys[source]] = uses.get(keys[source], 0) + 1
        shared = SharedHeaders(scratch, uses)
        # The precompiled forms the sources left read are made first, side by side on every core, so
        # that no parse waits on another's: the sources without one are parsed meanwhile, and those
        # with one follow in the order their forms were started.
        making = {key: pool.submit(shared.make, key) for key in sorted(uses, key=str)}

        def check(item):
            source, (directory, flags) = item
            key = keys[source]
            run = None
            if compiler:
                precompiled = making[key].result() if key else None
                run = parse(source, directory, (compiler,) + flags[1:], precompiled)
                if key:
                    shared.done_with(key)
            # A source that fails so (or that a clang older than the build's compiler rejects) is
            # parsed again by its batch's own compiler, as it stands: that parse is the verdict.
            if run is None or run.returncode != 0:
                again = parse(source, directory, flags)
                if run is not None and again.returncode == 0:
                    reparsed.append(source)
                run = again
            if run.returncode == 0:
                verdicts.note_passed(verdict[source])
            return source, run.returncode, run.stdout

        order = sorted(left, key=lambda item: (keys[item[0]] is not None, str(keys[item[0]] or ""), item[0]))
        for source, code, output in pool.map(check, order):
            if code != 0:
                failed.append((source, output))
    verdicts.drop_unused()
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
    shared_count = sum(1 for key in keys.values() if key)
    print(f"Sources alone: {len(checks)} sources parsed on their own ({len(built_alone)} more the build "
          f"compiled alone; {shared_count} sharing precompiled leading headers, {len(relied)} of them past headers "
          f"another source checked alone) by {compiler or 'the batch compiler'}, "
          f"{len(reparsed)} passed only by the batch compiler, {len(known)} known to pass from earlier runs, "
          f"{len(failed)} failed "
          f"({seconds:.0f} s with {jobs} jobs, {cpu:.0f} s of processor time).")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
