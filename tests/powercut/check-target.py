#!/usr/bin/env python3
"""Tells, for a collection folder read back from a disk after a power cut, whether every package
is wholly in its old or wholly in its new version, and whether any file at a package path is
empty or damaged.

    check-target.py OLD NEW FOLDER [--all-new]

OLD and NEW are the two publications (folders holding vireo-indexes.idx; NEW also holds
vireo-indexes-for-delete.idx). A package is old when every file of its old version has its old
checksum and none of the files only its new version has is there; it is new when every file of
its new version has its new checksum and none of the paths the delete index lists for it is
there. A package that did not change between the two is counted as the same. With --all-new,
every package must be new (or the same): that is what a run after the cut must leave.

Prints one line of counts, then one indented line for each mixed package and each bad file.
Exit status 0 when the folder passes, 1 when it does not, 2 on a wrong command line.
"""
import hashlib
import os
import sys

INDEX = "vireo-indexes.idx"
DELETE_INDEX = "vireo-indexes-for-delete.idx"
# A cut can spoil every file of a package; a few of them name the fault well enough.
LISTED_BAD_FILES = 3


def data_lines(path):
    with open(path, "rb") as source:
        for raw in source:
            line = raw.decode("utf-8").rstrip("\r\n")
            if line and line[0] not in "#0":
                yield [field for field in line.split("%") if field]


def read_index(publication):
    """Package name -> {relative path: md5}."""
    packages, current = {}, None
    for fields in data_lines(os.path.join(publication, INDEX)):
        if fields[0] == "11" and len(fields) >= 6:
            current = packages.setdefault(fields[1], {})
        elif fields[0] == "11":
            current = None
        elif fields[0] == "10" and len(fields) >= 4 and current is not None:
            current[fields[1]] = fields[3].lower()
    return packages


def read_delete_index(publication):
    path = os.path.join(publication, DELETE_INDEX)
    if not os.path.exists(path):
        return []
    return [fields[1].strip() for fields in data_lines(path) if len(fields) >= 2]


def package_of_folder(*indexes):
    """First folder of a path -> the package whose files lie below it."""
    owners = {}
    for index in indexes:
        for name, files in index.items():
            for path in files:
                owners[path.split("/", 1)[0]] = name
    return owners


class Folder:
    """The files of the collection folder, each read once."""

    def __init__(self, root):
        self.root = root
        self.sums = {}

    def md5(self, path):
        """None when nothing is there, "" for an empty file, else the checksum."""
        if path not in self.sums:
            full = os.path.join(self.root, path)
            if not os.path.isfile(full):
                self.sums[path] = None
            elif os.path.getsize(full) == 0:
                self.sums[path] = ""
            else:
                digest = hashlib.md5()
                with open(full, "rb") as source:
                    for block in iter(lambda: source.read(1 << 20), b""):
                        digest.update(block)
                self.sums[path] = digest.hexdigest()
        return self.sums[path]


def judge_package(folder, old, new, deleted):
    """(state, bad files, counts text) of one package."""
    paths = sorted(set(old) | set(new))
    counts = {"unchanged": 0, "old": 0, "new": 0, "missing": 0, "empty": 0, "damaged": 0}
    bad = []
    for path in paths:
        found = folder.md5(path)
        if found is None:
            counts["missing"] += 1
        elif found == old.get(path) == new.get(path):
            counts["unchanged"] += 1
        elif found in (old.get(path), new.get(path)):
            counts["new" if found == new.get(path) else "old"] += 1
        else:
            kind = "empty" if found == "" else "damaged"
            counts[kind] += 1
            bad.append(f"{kind} file {path}")
    is_old = all(folder.md5(p) == old[p] for p in old) and all(folder.md5(p) is None for p in new if p not in old)
    is_new = all(folder.md5(p) == new[p] for p in new) and all(folder.md5(p) is None for p in deleted)
    if old == new and is_old:
        state = "same"
    elif is_old:
        state = "old"
    elif is_new:
        state = "new"
    else:
        state = "mixed"
    return state, bad, ", ".join(f"{n} {kind}" for kind, n in counts.items() if n)


def main(argv):
    arguments = [a for a in argv if a != "--all-new"]
    all_new = len(arguments) != len(argv)
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    old_publication, new_publication, root = arguments
    old_index, new_index = read_index(old_publication), read_index(new_publication)
    owners = package_of_folder(old_index, new_index)
    deleted = {}
    for path in read_delete_index(new_publication):
        owner = owners.get(path.split("/", 1)[0])
        if owner is not None:
            deleted.setdefault(owner, []).append(path)

    folder = Folder(root)
    tally = {"old": 0, "new": 0, "same": 0, "mixed": 0}
    details, bad_files = [], 0
    for name in sorted(set(old_index) | set(new_index)):
        old, new = old_index.get(name, {}), new_index.get(name, {})
        state, bad, counts = judge_package(folder, old, new, deleted.get(name, []))
        tally[state] += 1
        bad_files += len(bad)
        if state == "mixed" or (all_new and state == "old"):
            details.append(f"{state} package {name}: {counts}")
        details.extend(f"{line} (package {name})" for line in bad[:LISTED_BAD_FILES])
        if len(bad) > LISTED_BAD_FILES:
            details.append(f"... and {len(bad) - LISTED_BAD_FILES} more empty or damaged files (package {name})")

    failed = tally["mixed"] > 0 or bad_files > 0 or (all_new and tally["old"] > 0)
    print(f"{tally['old']} old, {tally['new']} new, {tally['same']} same, {tally['mixed']} mixed; "
          f"{bad_files} empty or damaged files")
    for line in details:
        print("  " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
