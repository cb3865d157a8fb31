#!/usr/bin/env python3
"""Writes the package trees of two publications of one small collection, the same on every run.

    collection.py OLD NEW

OLD gets ten packages; NEW is the next release of it: five packages changed (files rewritten,
some added, some gone, so that the delete index has lines), four left as they were, one added.
Each changed package holds a file of two or three megabytes, so that a power cut finds writes of it
still in flight. Only the package folders are written: the index files are vireo-publish's job.
"""
import os
import random
import sys

AIRLINES = ["AAL", "BAW", "DLH", "EZY", "KLM", "RYR", "SAS", "SWR", "TAP", "UAE"]
ADDED = "VIR"
CHANGED = {"AAL", "DLH", "KLM", "SAS", "TAP"}
KIB = 1024


def package_files(name, release):
    """Path below the package folder -> content, for one release of one package."""
    rng = random.Random(f"{name}:layout")
    files = {}
    for number in range(rng.randint(18, 30)):
        files[f"objects/{name}_{number:02d}.obj"] = ("obj", rng.randint(2, 30) * KIB)
    for number in range(rng.randint(4, 8)):
        files[f"textures/{name}_{number:02d}.png"] = ("png", rng.randint(50, 300) * KIB)
    files["xsb_aircraft.txt"] = ("txt", rng.randint(1, 4) * KIB)
    if name in CHANGED or name == ADDED:
        files[f"textures/{name}_hires.dds"] = ("dds", rng.randint(1536, 3072) * KIB)
    if release == "new" and name in CHANGED:
        paths = sorted(files)
        for path in rng.sample(paths, len(paths) // 3):
            files[path] = (files[path][0] + "-new", files[path][1])
        for path in rng.sample([p for p in paths if p.endswith(".obj")], 2):
            del files[path]
        files[f"textures/{name}_hires.dds"] = ("dds-new", files[f"textures/{name}_hires.dds"][1])
        for number in range(3):
            files[f"objects/{name}_added_{number}.obj"] = ("obj-new", rng.randint(2, 30) * KIB)
        files[f"liveries/{name}_new_livery.png"] = ("png-new", rng.randint(50, 300) * KIB)
    return files


def write_release(folder, release):
    names = AIRLINES + ([ADDED] if release == "new" else [])
    for name in names:
        package = os.path.join(folder, name)
        for path, (kind, size) in package_files(name, release).items():
            target = os.path.join(package, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                out.write(random.Random(f"{name}/{path}:{kind}").randbytes(size))
        version = "1.1" if release == "new" and name in CHANGED else "1.0"
        with open(os.path.join(package, "vireo-package.ini"), "w") as ini:
            ini.write(f"version = {version}\ndetail = release {version}\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for folder, release in zip(sys.argv[1:], ("old", "new")):
        os.makedirs(folder, exist_ok=True)
        write_release(folder, release)


if __name__ == "__main__":
    main()
