#!/usr/bin/env python3
"""Checks that the engine's folders use each other one way only.

Every header of the engine is included by its bare name, and the folder it lies in says which
subsystem it belongs to. A folder may use only the folders the table below allows; anything
else, a folder the table does not know or a header name found in two folders, fails the check
with the file and line that make it.
    tools/check-layout.py [engine folder]
"""
import pathlib
import re
import sys

ROOT = "engine"
# The folders each folder may use besides itself. The root holds the value types that all share.
ALLOWED = {
    ROOT: set(),
    "net": {ROOT},
    "index": {ROOT, "net"},
    "place": {ROOT},
    "check": {ROOT, "index", "place"},
    "transfer": {ROOT, "net", "place", "index", "check"},
    "flow": {ROOT, "net", "place", "index", "check", "transfer"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".cpp"}


def shown(path, engine):
    return path.relative_to(engine.parent).as_posix()


def folder_of(path, engine):
    parts = path.relative_to(engine).parts
    return ROOT if len(parts) == 1 else parts[0]


def engine_files(engine):
    return sorted(p for p in engine.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def header_folders(files, engine, problems):
    folders = {}
    for path in files:
        if path.suffix != ".h":
            continue
        name = path.name
        if name in folders:
            problems.append(f"{shown(path, engine)}: header name also used in "
                            f"{shown(folders[name][1], engine)}")
            continue
        folders[name] = (folder_of(path, engine), path)
    return {name: folder for name, (folder, _) in folders.items()}


def uses_between_folders(files, engine, headers, problems):
    """Returns {(from, to): first place seen} and notes every use the table forbids."""
    arrows = {}
    for path in files:
        source = folder_of(path, engine)
        if source not in ALLOWED:
            problems.append(f"{shown(path, engine)}: folder '{source}' is not in the layout table")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            # Headers outside the engine (settings keys, version) are not a folder's business.
            target = headers.get(pathlib.PurePosixPath(match.group(1)).name)
            if target is None or target == source:
                continue
            where = f"{shown(path, engine)}:{number}"
            arrows.setdefault((source, target), where)
            if target not in ALLOWED[source]:
                problems.append(f"{where}: '{source}' may not use '{target}' ({match.group(1)})")
    return arrows


def cycles(arrows):
    graph = {}
    for source, target in arrows:
        graph.setdefault(source, set()).add(target)
    found, state = [], {}

    def visit(folder, trail):
        state[folder] = "open"
        for following in sorted(graph.get(folder, ())):
            if state.get(following) == "open":
                loop = trail[trail.index(following):] + [following]
                found.append(loop)
            elif following not in state:
                visit(following, trail + [following])
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            visit(folder, [folder])
    return found


def main():
    engine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                          pathlib.Path(__file__).resolve().parent.parent / "engine")
    files = engine_files(engine)
    problems = []
    headers = header_folders(files, engine, problems)
    arrows = uses_between_folders(files, engine, headers, problems)
    for loop in cycles(arrows):
        steps = ", ".join(f"{a} -> {b} at {arrows[(a, b)]}" for a, b in zip(loop, loop[1:]))
        problems.append(f"cycle between folders: {steps}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"engine layout: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    used = ", ".join(f"{a} -> {b}" for a, b in sorted(arrows))
    print(f"engine layout: {len(files)} files, folders used one way ({used})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
