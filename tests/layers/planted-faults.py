#!/usr/bin/env python3
"""The layer check against small trees with one fault planted each: every one must fail it,
and the same tree without the fault must pass. Each case is a file of a tiny source tree and
the include or the line of code planted into it."""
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

# Code beside the includes: units handed the operations they use, one unit that reaches
# Sys() for what it is not handed, and a comment that names Sys().fs without reaching it.
CODE = {
    "src/install/CopyEngine.h": ["class CCopyEngine {", "public:",
                                 "    CCopyEngine(ICopyPage& page, IFileSystem& fs);  // never Sys().fs",
                                 "private:", "    IFileSystem& m_fs;", "};"],
    "src/install/CopyEngine.cpp": ['#include "install/CopyEngine.h"',
                                   "bool CCopyEngine::Copy() { Sys().ui->Pump(); return m_fs.MakeDirectory(p); }",
                                   "/* Sys().fs is what the caller hands in. */"],
    "src/upkeep/StockRemoval.h": ["bool RemoveStock(IFileSystem& fs, IRecordStore& records, int lock);"],
    "src/upkeep/StockRemoval.cpp": ['#include "upkeep/StockRemoval.h"',
                                    "bool RemoveStock(IFileSystem& fs, IRecordStore& records, int) {",
                                    "    return Sys().locks->LockStocks(0, refusal) && fs.DeleteOneFile(p);", "}"],
    "src/wizard/Page.cpp": ["void Page::Load() { Sys().fs->FindFirst(pattern); }"],
    "src/run/RunStart.cpp": ["void Start(IMachineLocks&);", "void Start(IMachineLocks& locks) { Sys().fs->M(); }"],
}

# (what is wrong, the file, the line of code planted into it)
PLANTED_CODE = [
    ("a class handed the file system reaches Sys() for it", "src/install/CopyEngine.cpp",
     "bool CCopyEngine::Copy() { return Sys().fs->CopyOneFile(from, to, nullptr); }"),
    ("a function handed the record store reaches Sys() for it", "src/upkeep/StockRemoval.cpp",
     "std::string Folder() { return Sys() . records->CommonDataDirectory(); }"),
    ("a unit without a header handed the lock by an unnamed parameter reaches Sys() for it",
     "src/run/RunStart.cpp", "void Wait() { Sys().locks->LockStocks(10, refusal); }"),
]


def write_tree(root, files, code):
    for path in sorted(set(files) | set(code)):
        includes = files.get(path, [])
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="latin-1") as f:
            for line in code.get(path, []):
                f.write(line + "\n")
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
        write_tree(clean, CLEAN, CODE)
        problems = check_layers.check(clean)
        if problems:
            failures.append("the clean tree fails: " + "; ".join(problems))
    cases = [(what, path, [(include, form)], []) for what, path, include, form in PLANTED]
    cases += [(what, path, [], [line]) for what, path, line in PLANTED_CODE]
    for what, path, includes, lines in cases:
        files = {name: list(included) for name, included in CLEAN.items()}
        files.setdefault(path, []).extend(includes)
        files.update(EXTRA.get(what, {}))
        code = {name: list(text) for name, text in CODE.items()}
        code.setdefault(path, []).extend(lines)
        with tempfile.TemporaryDirectory() as tree:
            write_tree(tree, files, code)
            problems = check_layers.check(tree)
        if problems:
            print(f"caught: {what}: {problems[0]}")
        else:
            failures.append(f"not caught: {what} ({path}: {(includes or lines)[0]})")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
