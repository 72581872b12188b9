#!/usr/bin/env python3
"""Fails when the source tree leaves its layers. Every include of a project file, in either
form ("..." or <...>), is checked against these rules:

- it points to the same layer or a lower one, never up;
- folders of one rank do not include each other (drive and install; wizard, upkeep and
  mediumcheck), and neither do two sub-folders of one folder (one feature never another);
- the seam (the files directly in platform/) never includes a backend, a backend never
  another one, and above the seam only the entry points (main/) reach a backend, except the
  portable headless one that runs without a screen use;
- no files include each other, directly or in a longer loop (a source and its header count
  as one: a.cpp including b.h and b.cpp including a.h is a loop);
- every folder of src/ is a layer;
- a unit (a source and its header) whose header takes one of the operations in force (an
  interface of the seam as a reference parameter or member, such as IFileSystem& in a
  constructor) never reaches for the same one through Sys(): what it is handed is what it
  uses, so a test's double cannot be bypassed (a unit without a header: its source).

    check-layers.py [ROOT]     (ROOT: the repository, default the current directory)
"""
import os
import re
import sys

# Lowest first; an include may point to its own layer or a lower one.
RANK = {"base": 0, "res": 0, "dll": 0, "platform": 1, "model": 2, "drive": 3, "install": 3,
        "upkeep": 4, "mediumcheck": 4, "wizard": 4, "run": 5, "main": 6}
BACKENDS = {"win32", "posix", "newt", "headless"}
# The backend that layers above the seam may use: it needs no screen and no operating system.
PORTABLE_BACKENDS = {"headless"}
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.M)
# The operations in force (platform/Platform.h): the interface and its member of Sys().
OPERATIONS = {"IUserInterface": "ui", "IFolderDialog": "folders", "IFileSystem": "fs", "IRegistry": "registry",
              "ISystemInfo": "system", "IProfileReader": "profile", "IProgramList": "programs",
              "IRecordStore": "records", "IMachineLocks": "locks", "ISystemQueries": "queries"}
# Handed in: a reference parameter (named or not) or a reference member.
HANDED = re.compile(r"\b(" + "|".join(OPERATIONS) + r")\s*&\s*(?:\w+\s*)?[,)]|\b(" + "|".join(OPERATIONS) +
                    r")\s*&\s*m_\w+\s*;")
REACHED = re.compile(r"\bSys\(\)\s*\.\s*(\w+)")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def sources(root):
    for top in ("src", "res"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    # Includes are written from src/ (or from the root for res/).
                    yield path, path[4:] if path.startswith("src/") else path


def unit(name):
    return os.path.splitext(name)[0]


def folders(name):
    """The folders of a file, top first: "platform/posix/DosPath.h" -> ["platform", "posix"]."""
    return name.split("/")[:-1]


def backend(parts):
    return parts[1] if len(parts) > 1 and parts[0] == "platform" and parts[1] in BACKENDS else None


def rule_broken(name, target):
    """Why the include of target from name leaves the layers, or None."""
    own, other = folders(name), folders(target)
    layer, target_layer = own[0], other[0]
    if RANK[target_layer] > RANK[layer]:
        return f"from layer '{layer}' up to '{target_layer}'"
    if layer != target_layer and RANK[target_layer] == RANK[layer]:
        return f"'{layer}' and '{target_layer}' stand side by side and do not include each other"
    own_backend, target_backend = backend(own), backend(other)
    if target_backend:
        if layer == "platform" and not own_backend:
            return f"the seam includes the backend '{target_backend}'"
        if own_backend and own_backend != target_backend:
            return f"the backend '{own_backend}' includes the backend '{target_backend}'"
        if layer not in ("platform", "main") and target_backend not in PORTABLE_BACKENDS:
            return f"'{layer}' reaches past the seam into the backend '{target_backend}'"
    if layer == target_layer and len(own) > 1 and len(other) > 1 and own[1] != other[1] and not own_backend:
        return f"'{'/'.join(own[:2])}' and '{'/'.join(other[:2])}' are features side by side"
    return None


def reached_past_handed(texts):
    """For each unit ({".h": text, ".cpp": text}): the members of Sys() it reaches although
    its header (or, without one, its source) takes the interface behind them."""
    problems = []
    for name in sorted(texts):
        parts = {ending: COMMENT.sub("", text) for ending, text in texts[name].items()}
        handed = {OPERATIONS[a or b] for a, b in HANDED.findall(parts.get(".h", parts.get(".cpp", "")))}
        for member in sorted(handed & set(REACHED.findall("\n".join(parts.values())))):
            problems.append(f"{name}: is handed the operations Sys().{member} stands for, and reaches Sys().{member} "
                            "all the same")
    return problems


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


def check(root):
    """The problems of the tree at root, one line each."""
    problems, edges, texts = [], {}, {}
    for path, name in sources(root):
        layer = name.split("/")[0]
        if layer not in RANK or len(folders(name)) == 0:
            problems.append(f"{path}: folder '{layer}' is no layer")
            continue
        with open(os.path.join(root, path), encoding="latin-1") as f:
            text = f.read()
        included = INCLUDE.findall(text)
        if not name.startswith("platform/"):
            texts.setdefault(unit(path), {})[os.path.splitext(name)[1]] = text
        for target in included:
            if target.split("/")[0] not in RANK or "/" not in target:
                continue  # a system or library header
            why = rule_broken(name, target)
            if why:
                problems.append(f"{path} includes {target}: {why}")
            if unit(target) != unit(name):
                edges.setdefault(unit(name), set()).add(unit(target))
    for group in loops(edges):
        problems.append("include each other: " + ", ".join(group))
    problems += reached_past_handed(texts)
    return problems


def main():
    problems = check(sys.argv[1] if len(sys.argv) > 1 else ".")
    for problem in problems:
        print(problem)
    if problems:
        print("check-layers: the includes leave the layers, or a unit reaches past what it is handed (docs/architecture.md, \"Source layout\")", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
