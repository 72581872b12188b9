#!/usr/bin/env python3
"""The layer check against small trees with one fault planted each: every one must fail it,
and the same tree without the fault must pass. Each case is a file of a tiny source tree and
the include planted into it."""
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "check-layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# A clean tree: one file per folder the rules tell apart, each including what it may.
CLEAN = {
    "src/base/Text.h": [],
    "src/platform/Ui.h": ["base/Text.h"],
    "src/platform/win32/Win32Registry.h": ["platform/Ui.h"],
    "src/platform/posix/DosPath.h": ["platform/Ui.h", "base/Text.h"],
    "src/platform/newt/Screen.h": ["platform/Ui.h"],
    "src/platform/headless/HeadlessUi.h": ["platform/Ui.h"],
    "src/model/SetupData.h": ["platform/Ui.h"],
    "src/drive/ScanSize.h": ["model/SetupData.h"],
    "src/install/CopyEngine.h": ["model/SetupData.h"],
    "src/upkeep/StockRemoval.h": ["install/CopyEngine.h"],
    "src/mediumcheck/MediumCheck.h": ["drive/ScanSize.h"],
    "src/wizard/Page.h": ["install/CopyEngine.h"],
    "src/run/RunFrame.h": ["platform/headless/HeadlessUi.h"],
    "src/run/upkeep/UpkeepRun.h": ["run/RunFrame.h", "upkeep/StockRemoval.h"],
    "src/run/mediumcheck/MediumCheckRun.h": ["run/RunFrame.h", "mediumcheck/MediumCheck.h"],
    "src/main/LinuxMain.cpp": ["run/upkeep/UpkeepRun.h", "platform/posix/DosPath.h",
                               "platform/newt/Screen.h"],
}

# (what is wrong, the file, the include planted into it, written as)
PLANTED = [
    ("the model reaches a Windows backend", "src/model/SetupData.h", "platform/win32/Win32Registry.h", '"'),
    ("a page reaches the terminal backend", "src/wizard/Page.h", "platform/newt/Screen.h", '"'),
    ("the seam includes a backend", "src/platform/Ui.h", "platform/posix/DosPath.h", '"'),
    ("a backend includes another", "src/platform/posix/DosPath.h", "platform/win32/Win32Registry.h", '"'),
    ("a feature includes another", "src/mediumcheck/MediumCheck.h", "upkeep/StockRemoval.h", '"'),
    ("one run includes another", "src/run/mediumcheck/MediumCheckRun.h", "run/upkeep/UpkeepRun.h", '"'),
    ("drive includes install", "src/drive/ScanSize.h", "install/CopyEngine.h", '"'),
    ("an upward include in angle brackets", "src/install/CopyEngine.h", "wizard/Page.h", "<"),
    ("files include each other", "src/upkeep/StockRemoval.h", "upkeep/Other.h", '"'),
    ("a folder that is no layer", "src/extra/Thing.h", "base/Text.h", '"'),
]
# The loop's other half.
EXTRA = {"files include each other": {"src/upkeep/Other.h": ["upkeep/StockRemoval.h"]}}


def write_tree(root, files):
    for path, includes in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="latin-1") as f:
            for include in includes:
                if isinstance(include, tuple):
                    target, form = include
                else:
                    target, form = include, '"'
                close = '"' if form == '"' else ">"
                f.write(f"#include {form}{target}{close}\n")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as clean:
        write_tree(clean, CLEAN)
        problems = check_layers.check(clean)
        if problems:
            failures.append("the clean tree fails: " + "; ".join(problems))
    for what, path, include, form in PLANTED:
        files = {name: list(includes) for name, includes in CLEAN.items()}
        files.setdefault(path, []).append((include, form))
        files.update(EXTRA.get(what, {}))
        with tempfile.TemporaryDirectory() as tree:
            write_tree(tree, files)
            problems = check_layers.check(tree)
        if problems:
            print(f"caught: {what}: {problems[0]}")
        else:
            failures.append(f"not caught: {what} ({path} including {include})")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
