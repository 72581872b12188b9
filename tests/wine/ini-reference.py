#!/usr/bin/env python3
"""Compares the Linux profile reader with the Windows profile functions under Wine.

    ini-reference.py INI_NATIVE [WINDOWS_BUILD_DIR]

Writes initialisation files with the tricky parts media carry (blanks, quotes, comments,
duplicates, line ends, byte-order marks, brackets, NUL bytes, long values, small buffers),
asks both ini_native and ini_reference.exe (from WINDOWS_BUILD_DIR, or built here with
mingw-w64) the same questions, and compares their answers byte for byte. Answers where
Windows itself differs from Wine are marked and left out; the native test suite holds the
Windows answers for them.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINESERVER = "/usr/lib/wine/wineserver"


def wine_choice():
    """The bitness the Wine tests drive and its loader, as tests/e2e/wine-env.sh decides."""
    chosen = subprocess.run(["bash", os.path.join(HERE, "..", "e2e", "wine-env.sh"), "--arch"],
                            stdout=subprocess.PIPE, text=True)
    if chosen.returncode != 0:
        sys.exit(1)
    arch, loader = chosen.stdout.split()
    return arch, loader


ARCH, WINE = wine_choice()
CXX = "i686-w64-mingw32-g++" if ARCH == "32" else "x86_64-w64-mingw32-g++"

# A query: ("names", size) or (section, key, default, size); None is a null pointer. A
# trailing "windows" marks an answer in which Windows and Wine differ.
CASES = [
    ("blanks", b"  [ Sec One ]  \r\n  key one  =  value one  \r\n\tk2\t=\tv2\t\r\n[Two]x\r\nk=\r\n",
     [("names", 64), (b"Sec One", b"key one", None, 20), (b" sec one ", b"  K2 ", b"", 20), (b"Two", b"k", b"D", 20)]),
    ("quotes", b"[A]\r\nq1=\"abc\"\r\nq2=\"abc\r\nq3='abc'\r\nq4=\"\r\nq5=\"\"\r\nq6=  \"  x  \"  \r\nq7=\"a\"b\"\r\n",
     [(b"A", b"q%d" % i, None, 20) for i in range(1, 8)]
     + [(b"A", b"q1", None, n) for n in (0, 1, 2, 3, 5)] + [(b"A", b"q1", None, 4, "windows")]
     + [(b"A", b"x", d, 20) for d in (b"\"def\"", b"def   ", b"  def", b"   ", b"\"", None)]),
    ("comments and duplicates",
     b"k=before\r\n;[C]\r\n[A]\r\n;k=comment\r\nk=first\r\nk=second\r\nnoeq\r\n =blank\r\nK2\r\nk2=later\r\n[a]\r\nk=dup\r\nz=1\r\n",
     [("names", 64), (b"A", b"k", None, 20), (b"a", b"z", b"D", 20), (b"A", b"noeq", b"D", 20), (b"A", b"", b"D", 20),
      (b"A", b"K2", b"D", 20), (b"C", b"k", b"D", 20), (b"", b"k", b"D", 20, "windows")]),
    ("line ends", b"[A]\nk=lf\r[B]\r\rk=cr\r\n\r\n[C]\nk=end", [("names", 64)] + [(s, b"k", b"D", 20) for s in (b"A", b"B", b"C")]),
    ("cp1252", b"[\xc4\x80\x81]\r\nk=\xe4\x80\x81\x8d\x9f\xff\r\n[\xe4\x80\x81]\r\nk=dup\r\n[E]\r\n\xc4=up\r\n",
     [("names", 64), (b"\xc4\x80\x81", b"k", None, 20), (b"\xe4\x80\x81", b"K", None, 20), (b"E", b"\xe4", b"D", 20)]),
    ("utf-8 bom", b"\xef\xbb\xbf[A]\r\nk=\xc3\xa4\xe2\x82\xac\xe4\xb8\x80x\xff\r\nk1=\xe2\x82x\r\nk2=\xc0\xafx\r\n"
     b"k3=\xed\xa0\x80x\r\nk4=\xf0\x9f\x98\x80x\r\nk5=\xc3\r\nk6=\xc2\x81\r\nk7=\xc3",
     [("names", 64)] + [(b"A", k, b"D", 20) for k in (b"k", b"k1", b"k2", b"k3", b"k4", b"k5", b"k6", b"k7")]),
    ("utf-16", b"\xff\xfe" + "[A]\r\nk=\xe4\u20ac\r\n".encode("utf-16-le") + b"\x00\xd8",
     [("names", 64), (b"A", b"k", None, 20)]),
    ("brackets", b"[A\r\nk=1\r\n[]\r\nk=2\r\n[ ]\r\n[B]\r\nk=b\r\n[[C]]\r\nk=c\r\n x [D]\r\n[E]b]c\r\nk=e\r\n",
     [("names", 64), (b"A", b"k", b"D", 20), (b"[C]", b"k", b"D", 20), (b"E]b", b"k", b"D", 20), (b"", b"k", b"D", 20, "windows")]),
    ("nul", b"[A\x00x]\r\nk\x00z=first\r\nk=ab\x00cd\r\n[B]\r\nk=ab\x00cd\r\n\x00[C]\r\nk=c\r\n",
     [("names", 64), (b"A", b"k", b"D", 20), (b"A", b"kz", b"D", 20), (b"B", b"k", b"D", 20), (b"C", b"k", b"D", 20)]),
    ("blanks set", b"[A]\r\nk1=\xa0x\xa0\r\nk2=\x0bx\x0c\r\nk3=\x1ax\x1a\r\nk4=\x85x\x1f\r\n",
     [(b"A", b"k%d" % i, b"D", 20) for i in range(1, 5)] + [(b"\x0bA\x1a", b"\tk2\n", b"D", 20)]),
    ("names block", b"[Alpha]\r\n[Be]\r\n[C]\r\n",
     [("names", n) for n in (0, 1, 13, 14, 40)] + [("names", n, "windows") for n in (2, 3, 7, 8, 12)]),
    ("long", b"[A]\r\nk=" + b"x" * 70000 + b"\r\nk2=y\r\n", [(b"A", b"k", b"D", 100), (b"A", b"k2", b"D", 10)]),
    ("lists", b"[A]\r\nk1=v\r\n;c=1\r\nnoeq\r\nk1=dup\r\n[B]\r\n",
     [(None, b"x", b"D", 64), (b"A", None, b"D", 64), (b"B", None, b"D", 10), (b"A", None, b"D", 5, "windows")]),
    ("empty", b"", [("names", 10), (b"A", b"k", b"\"d\"", 20)]),
]


def hexarg(value):
    if value is None:
        return "-"
    return value.hex() if value else "="


def query_line(query):
    if query[0] == "names":
        return "names %d" % query[1]
    return "string %s %s %s %d" % (hexarg(query[0]), hexarg(query[1]), hexarg(query[2]), query[3])


def reference_program(work, build_dir):
    if build_dir:
        built = os.path.join(build_dir, "ini_reference.exe")
        if os.path.exists(built):
            return built
    exe = os.path.join(work, "ini_reference.exe")
    subprocess.run([CXX, "-O2", "-static", "-o", exe, os.path.join(HERE, "ini_reference.cpp")], check=True)
    return exe


def main():
    native = sys.argv[1]
    build_dir = sys.argv[2] if len(sys.argv) > 2 else None
    work = tempfile.mkdtemp(prefix="ini-reference.")
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d", LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    env.pop("DISPLAY", None)
    failures = compared = 0
    try:
        exe = reference_program(work, build_dir)
        subprocess.run([WINE, "wineboot", "-i"], env=env, check=True, timeout=240,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=120)
        for number, (title, content, queries) in enumerate(CASES):
            ini = os.path.join(work, "case%d.ini" % number)
            listing = os.path.join(work, "case%d.txt" % number)
            with open(ini, "wb") as out:
                out.write(content)
            with open(listing, "w") as out:
                out.write("".join(query_line(q) + "\n" for q in queries))
            wine = subprocess.run([WINE, exe, "Z:" + ini.replace("/", "\\"), "Z:" + listing.replace("/", "\\")],
                                  env=env, capture_output=True, timeout=120).stdout.decode().splitlines()
            ours = subprocess.run([native, ini, listing], capture_output=True, check=True).stdout.decode().splitlines()
            if len(wine) != len(queries) or len(ours) != len(queries):
                print("FAIL - %s: %d answers from Wine, %d from the reader, %d asked" % (title, len(wine), len(ours), len(queries)))
                failures += 1
                continue
            for query, theirs, mine in zip(queries, wine, ours):
                if query[-1] == "windows":
                    continue
                compared += 1
                if theirs != mine:
                    failures += 1
                    print("FAIL - %s\n  wine:   %s\n  reader: %s" % (title, theirs, mine))
    finally:
        subprocess.run([WINESERVER, "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)
    print("%d answers compared, %d differ" % (compared, failures))
    return 1 if failures or not compared else 0


if __name__ == "__main__":
    sys.exit(main())
