#!/usr/bin/env python3
"""Writes synthetic Vireo package collections for the benchmarks, deterministically from a seed.

  collection  a published collection: package folders, the index file, an empty delete index and
              one information file per package
  subset      a second server folder that publishes some packages of a collection (their
              folders linked, not copied): enough of them to hold the files and bytes asked for
  large       a collection of one package holding one file of the given size

Every command prints what it wrote as key=value lines. A folder that already holds what was
asked for (same command, same parameters) is left as it is.
"""

import argparse
import hashlib
import json
import os
import random
import sys
from concurrent.futures import ProcessPoolExecutor

INDEX_FILE = "vireo-indexes.idx"
DELETE_INDEX_FILE = "vireo-indexes-for-delete.idx"
INFO_FILE = "vireo-info.info"
STAMP_FILE = ".vireo-bench-stamp"

KIB = 1024
MIB = 1024 * KIB
GIB = 1024 * MIB
CHUNK = 4 * MIB
SMALL_SIZES = (1 * KIB, 50 * KIB)
LARGE_SIZES = (5 * MIB, 40 * MIB)
FILES_PER_MODEL = 6


def content_chunk(seed, relative_path, number, length):
    """Chunk `number` of a file: random-looking bytes that depend only on the seed and the path."""
    key = f"{seed}/{relative_path}/{number}".encode()
    return hashlib.shake_128(key).digest(length)


def model_text(seed, relative_path, size):
    """An X-Plane OBJ8 object of exactly `size` bytes: header, vertex table, index table and
    commands, with numbers as exporters write them, so that gzip shrinks it as it does real ones."""
    rng = random.Random(f"{seed}/{relative_path}")
    texture = f"../Textures/texture_{rng.randrange(1000):03d}.png"
    lines = ["I", "800", "OBJ", "", f"TEXTURE {texture}", f"TEXTURE_LIT {texture[:-4]}_LIT.png",
             f"POINT_COUNTS {size // 60} 0 0 {size // 20}", ""]
    # Modelled surfaces are mostly flat: a few dozen normals recur throughout an object.
    normals = [" ".join(f"{rng.uniform(-1, 1):.3f}" for _ in range(3)) for _ in range(24)]
    length = sum(len(line) + 1 for line in lines)
    while length < size * 0.8:
        x, y, z = (rng.uniform(-30, 30) for _ in range(3))
        line = (f"VT {x:.4f} {y:.4f} {z:.4f} {rng.choice(normals)} "
                f"{rng.random():.4f} {rng.random():.4f}")
        lines.append(line)
        length += len(line) + 1
    vertices = max(1, len(lines) - 8)
    while length < size:
        line = "IDX10 " + " ".join(str(rng.randrange(vertices)) for _ in range(10))
        lines.append(line)
        length += len(line) + 1
    lines += ["", "ATTR_LOD 0 5000", f"TRIS 0 {size // 20}", ""]
    return "\n".join(lines).encode()[:size]


def write_file(root, seed, relative_path, size, text=False):
    """Writes one file below root and gives its MD5 as lower-case hexadecimal. With `text`, model
    parts are OBJ8-like text; textures stay random-looking, as compressed images are."""
    path = os.path.join(root, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    digest = hashlib.md5()
    with open(path, "wb") as stream:
        if text and size <= SMALL_SIZES[1]:
            body = model_text(seed, relative_path, size)
            digest.update(body)
            stream.write(body)
            return digest.hexdigest()
        for number, offset in enumerate(range(0, size, CHUNK)):
            chunk = content_chunk(seed, relative_path, number, min(CHUNK, size - offset))
            digest.update(chunk)
            stream.write(chunk)
    return digest.hexdigest()


def plan_sizes(rng, count, total, large_sizes=LARGE_SIZES):
    """Sizes of `count` files: small model parts, turned into large textures until `total` is met."""
    sizes = [rng.randint(*SMALL_SIZES) for _ in range(count)]
    reached = sum(sizes)
    order = list(range(count))
    rng.shuffle(order)
    for index in order:
        if reached >= total:
            return sizes
        large = rng.randint(*large_sizes)
        reached += large - sizes[index]
        sizes[index] = large
    if reached < total:
        sys.exit(f"{count} files cannot hold {total} bytes; ask for more files")
    return sizes


def plan_package_lengths(rng, files, packages):
    """How many files each package gets: a random split of `files` with at least one each."""
    cuts = sorted(rng.sample(range(1, files), packages - 1)) if packages > 1 else []
    bounds = [0] + cuts + [files]
    return [bounds[i + 1] - bounds[i] for i in range(packages)]


def relative_paths(rng, package, sizes):
    """Paths of a package's files: model parts in model folders, textures in one folder."""
    paths = []
    for number, size in enumerate(sizes):
        if size > SMALL_SIZES[1]:
            extension = rng.choice((".png", ".dds"))
            paths.append(f"{package}/Textures/texture_{number:03d}{extension}")
        else:
            extension = rng.choice((".obj", ".obj", ".txt"))
            paths.append(f"{package}/Model_{number // FILES_PER_MODEL:02d}/part_{number:03d}{extension}")
    return paths


def plan_collection(seed, files, total, packages, large_sizes=LARGE_SIZES):
    """Every package as (name, version, detail, [(relative path, size)]), in index order."""
    rng = random.Random(seed)
    sizes = plan_sizes(rng, files, total, large_sizes)
    plan = []
    start = 0
    for number, length in enumerate(plan_package_lengths(rng, files, packages)):
        name = f"VIREO_{number:04d}_{rng.choice(('A320', 'B738', 'CRJ9', 'E190', 'DH8D', 'A332'))}"
        package_sizes = sizes[start:start + length]
        start += length
        version = f"{1 + number % 3}.{number % 10}"
        plan.append((name, version, "synthetic", list(zip(relative_paths(rng, name, package_sizes), package_sizes))))
    return plan


def write_package(root, seed, package, text=False):
    """Writes a package's files and its information file; gives its index lines."""
    name, version, detail, files = package
    lines = []
    for relative_path, size in files:
        lines.append(f"10%{relative_path}%{size}%{write_file(root, seed, relative_path, size, text)}%\n")
    total = sum(size for _, size in files)
    with open(os.path.join(root, name, INFO_FILE), "w", newline="") as info:
        info.write(f"Synthetic {name} package, {len(files)} files\r\n<p>Written for the benchmarks.</p>\r\n")
    return f"11%{name}%{total}%x%{version}%{detail}%\n" + "".join(lines)


def write_indexes(root, header, package_blocks):
    with open(os.path.join(root, INDEX_FILE), "w", newline="\n") as index:
        index.write(f"0%{header}\n")
        index.writelines(package_blocks)
    open(os.path.join(root, DELETE_INDEX_FILE), "w").close()


def already_written(root, stamp):
    try:
        with open(os.path.join(root, STAMP_FILE)) as existing:
            return json.load(existing) == stamp
    except (OSError, ValueError):
        return False


def mark_written(root, stamp):
    with open(os.path.join(root, STAMP_FILE), "w") as marker:
        json.dump(stamp, marker)


def index_figures(root):
    """key=value figures of the collection that an index file describes."""
    files = packages = total = largest = 0
    with open(os.path.join(root, INDEX_FILE)) as index:
        for line in index:
            fields = [field for field in line.rstrip("\r\n").split("%") if field]
            if fields[:1] == ["11"]:
                packages += 1
            elif fields[:1] == ["10"]:
                size = int(fields[2])
                files += 1
                total += size
                largest = max(largest, size)
    return {"root": root, "packages": packages, "files": files, "bytes": total, "largest": largest}


def print_figures(figures):
    for key, value in figures.items():
        print(f"{key}={value}")


def make_collection(arguments):
    total = int(arguments.size_gb * GIB)
    packages = arguments.packages or max(1, arguments.files // 20)
    stamp = {"command": "collection", "seed": arguments.seed, "files": arguments.files, "bytes": total,
             "packages": packages}
    large_sizes = tuple(int(megabytes * MIB) for megabytes in arguments.texture_mb)
    if arguments.text:
        stamp["text"] = True
    if large_sizes != LARGE_SIZES:
        stamp["textures"] = list(large_sizes)
    if not already_written(arguments.out, stamp):
        os.makedirs(arguments.out, exist_ok=True)
        plan = plan_collection(arguments.seed, arguments.files, total, packages, large_sizes)
        with ProcessPoolExecutor(max_workers=arguments.jobs) as pool:
            blocks = list(pool.map(write_package, [arguments.out] * len(plan), [arguments.seed] * len(plan),
                                   plan, [arguments.text] * len(plan), chunksize=4))
        write_indexes(arguments.out, f"Vireo synthetic collection, seed {arguments.seed}", blocks)
        mark_written(arguments.out, stamp)
    print_figures(index_figures(arguments.out))


class PackageBlock:
    """A package line of an index file with its file lines, and what they list."""

    def __init__(self, line, name):
        self.text = line
        self.name = name
        self.files = 0
        self.bytes = 0


def package_blocks(root):
    """The packages of a collection's index file, in index order."""
    blocks = []
    with open(os.path.join(root, INDEX_FILE)) as index:
        for line in index:
            fields = [field for field in line.rstrip("\r\n").split("%") if field]
            if fields[:1] == ["11"]:
                blocks.append(PackageBlock(line, fields[1]))
            elif fields[:1] == ["10"] and blocks:
                blocks[-1].text += line
                blocks[-1].files += 1
                blocks[-1].bytes += int(fields[2])
    return blocks


def choose_packages(blocks, minimum_files, minimum_bytes):
    """Few packages that hold at least the files and bytes asked for, in index order: the largest
    packages until the bytes are there, then the smallest until the files are."""
    chosen = set()
    files = total = 0
    for number in sorted(range(len(blocks)), key=lambda n: -blocks[n].bytes):
        if total >= minimum_bytes:
            break
        chosen.add(number)
        files += blocks[number].files
        total += blocks[number].bytes
    for number in sorted(range(len(blocks)), key=lambda n: blocks[n].bytes):
        if files >= minimum_files:
            break
        if number not in chosen:
            chosen.add(number)
            files += blocks[number].files
    return [blocks[number] for number in sorted(chosen)]


def make_subset(arguments):
    source = os.path.abspath(arguments.source)
    os.makedirs(arguments.out, exist_ok=True)
    chosen = choose_packages(package_blocks(source), arguments.min_files, int(arguments.min_gb * GIB))
    for block in chosen:
        link = os.path.join(arguments.out, block.name)
        if not os.path.lexists(link):
            os.symlink(os.path.relpath(os.path.join(source, block.name), arguments.out), link)
    write_indexes(arguments.out, "Vireo synthetic subset", [block.text for block in chosen])
    print_figures(index_figures(arguments.out))


def write_large_chunk(seed, relative_path, number, size):
    return content_chunk(seed, relative_path, number, min(CHUNK, size - number * CHUNK))


def make_large(arguments):
    size = int(arguments.size_gb * GIB)
    name = "VIREO_LARGE"
    relative_path = f"{name}/Textures/huge_texture.dds"
    stamp = {"command": "large", "seed": arguments.seed, "bytes": size}
    if not already_written(arguments.out, stamp):
        path = os.path.join(arguments.out, relative_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        digest = hashlib.md5()
        chunks = (size + CHUNK - 1) // CHUNK
        with open(path, "wb") as stream, ProcessPoolExecutor(max_workers=arguments.jobs) as pool:
            for chunk in pool.map(write_large_chunk, [arguments.seed] * chunks, [relative_path] * chunks,
                                  range(chunks), [size] * chunks, chunksize=2):
                digest.update(chunk)
                stream.write(chunk)
        with open(os.path.join(arguments.out, name, INFO_FILE), "w", newline="") as info:
            info.write(f"One texture of {size} bytes\r\n")
        block = f"11%{name}%{size}%x%1.0%large%\n10%{relative_path}%{size}%{digest.hexdigest()}%\n"
        write_indexes(arguments.out, "Vireo synthetic large file", [block])
        mark_written(arguments.out, stamp)
    print_figures(index_figures(arguments.out))


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)

    collection = commands.add_parser("collection", help="a published collection")
    collection.add_argument("--out", required=True)
    collection.add_argument("--files", type=int, default=20000)
    collection.add_argument("--size-gb", type=float, default=2.0, help="total size in GiB")
    collection.add_argument("--packages", type=int, default=0, help="default: one per 20 files")
    collection.add_argument("--seed", type=int, default=1)
    collection.add_argument("--jobs", type=int, default=os.cpu_count())
    collection.add_argument("--texture-mb", type=float, nargs=2, metavar=("MIN", "MAX"),
                            default=[size / MIB for size in LARGE_SIZES], help="sizes of the textures in MiB")
    collection.add_argument("--text", action="store_true", help="model parts as OBJ8-like text, not random bytes")
    collection.set_defaults(run=make_collection)

    subset = commands.add_parser("subset", help="the first packages of a collection")
    subset.add_argument("--source", required=True)
    subset.add_argument("--out", required=True)
    subset.add_argument("--min-files", type=int, default=5000)
    subset.add_argument("--min-gb", type=float, default=1.0)
    subset.set_defaults(run=make_subset)

    large = commands.add_parser("large", help="one package of one large file")
    large.add_argument("--out", required=True)
    large.add_argument("--size-gb", type=float, default=2.0)
    large.add_argument("--seed", type=int, default=1)
    large.add_argument("--jobs", type=int, default=os.cpu_count())
    large.set_defaults(run=make_large)
    return parser.parse_args()


if __name__ == "__main__":
    arguments = parse_arguments()
    arguments.run(arguments)
