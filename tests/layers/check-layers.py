#!/usr/bin/env python3
"""Fails when the source tree leaves its layers: an include in src/ or res/ that points to a
higher layer, a folder that is no layer, or files that include each other (directly or in a
longer loop). A source and its header count as one: a.cpp including b.h and b.cpp including
a.h is a loop.

    check-layers.py [ROOT]     (ROOT: the repository, default the current directory)
"""
import os
import re
import sys

# Lowest first; an include may point to its own layer or a lower one.
RANK = {"base": 0, "res": 0, "platform": 1, "dll": 1, "model": 2, "drive": 3, "install": 3,
        "wizard": 4, "run": 5, "main": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root):
    for top in ("src", "res"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    # Includes are written from src/ (or from the root for res/).
                    yield path, path[4:] if path.startswith("src/") else path


def unit(name):
    return os.path.splitext(name)[0]


def loops(edges):
    """The strongly connected groups of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    problems, edges = [], {}
    for path, name in sources(root):
        layer = name.split("/")[0]
        if layer not in RANK:
            problems.append(f"{path}: folder '{layer}' is no layer")
            continue
        with open(os.path.join(root, path), encoding="latin-1") as f:
            included = INCLUDE.findall(f.read())
        for target in included:
            target_layer = target.split("/")[0]
            if target_layer in RANK and RANK[target_layer] > RANK[layer]:
                problems.append(f"{path} includes {target}: from layer '{layer}' up to '{target_layer}'")
            if unit(target) != unit(name):
                edges.setdefault(unit(name), set()).add(unit(target))
    for group in loops(edges):
        problems.append("include each other: " + ", ".join(group))
    for problem in problems:
        print(problem)
    if problems:
        print("check-layers: the includes leave the layers (README, \"Source layout\")", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
