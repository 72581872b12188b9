#!/usr/bin/env python3
"""Writes a stock of many files into a medium's Dorv folder, or turns it into its next edition.

    make-edition.py first STOCKDIR FILES       a stock of FILES files in folders of 100
    make-edition.py next STOCKDIR              5 % of the files changed (new content, a new
                                               size and a later time), 1 % new, 1 % dropped

The content is placeholder data, the same for the same arguments; file sizes lie between 0
and 24 KB, a few of them exactly one or two 4 KB clusters. The tests of new editions on a
nearly full drive use it."""
import os
import random
import sys

TIME = 1700000000  # the first edition's files all have this modification time


def files_of(stock):
    found = []
    for folder, _, names in os.walk(stock):
        found += [os.path.relpath(os.path.join(folder, name), stock) for name in names]
    return sorted(found)


def write(path, size, rng, when):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(rng.randbytes(size))
    os.utime(path, (when, when))


def size_for(rng, index):
    return (4096, 8192, 0)[index % 3] if index % 17 == 0 else rng.randrange(1, 24 * 1024)


def first(stock, count):
    rng = random.Random(count)
    for i in range(count):
        write(os.path.join(stock, f"Ordner{i // 100:03d}", f"teil{i:05d}.dat"), size_for(rng, i), rng, TIME)


def next_edition(stock):
    files = files_of(stock)
    rng = random.Random(len(files) + 1)
    rng.shuffle(files)
    share = max(1, len(files) // 100)
    changed, dropped = files[:5 * share], files[5 * share:6 * share]
    for i, relative in enumerate(changed):
        write(os.path.join(stock, relative), size_for(rng, i + 1), rng, TIME + 3600)
    for relative in dropped:
        os.remove(os.path.join(stock, relative))
    for i in range(share):
        write(os.path.join(stock, "Neu", f"neu{i:05d}.dat"), size_for(rng, i + 1), rng, TIME + 3600)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "first":
        first(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "next":
        next_edition(sys.argv[2])
    else:
        sys.exit(__doc__)
