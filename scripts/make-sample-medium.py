#!/usr/bin/env python3
"""Writes the sample installation medium under examples/medium (placeholder planning data).

The medium passes `setup --check-medium` without a finding. With --held-back DIR it writes the
same medium into DIR with one more stock whose Bestandsnummer is 0, which the wizard never
offers: the tests use it to see that such a stock is left alone."""
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "medium")

STOCKS = [
    # section, short name, stock number, {relative file: size}
    ("Norholz", "Norholz Küchen", "1017", {"Kataloge/Unterschraenke.dat": 5200, "Kataloge/Oberschraenke.dat": 3100,
                                           "Grafik/Fronten/Front_Lack.bmp": 7000, "Grafik/Fronten/Front_Holz.bmp": 6400,
                                           "norholz.cfg": 120}),
    ("Glasora", "Glasora", "2031", {"Sanitaer/WC/wand_wc.dat": 2300, "Sanitaer/Waschtisch/wt60.dat": 1800,
                                     "Sanitaer/Waschtisch/wt80.dat": 1900, "Texturen/weiss.bmp": 4096}),
    ("Tonhagen", "Tonhagen & Sohn", "2044", {"Fliesen/Serie_A/a10.dat": 1500, "Fliesen/Serie_A/a20.dat": 1500,
                                             "Fliesen/Serie_B/b10.dat": 2500, "LIESMICH": 300}),
    ("Brausfeld", "Brausfeld", "3005", {"Armaturen/brause.dat": 900, "Armaturen/wanne.dat": 1100,
                                         "Armaturen/Leer/.keep": 0}),
]

# The stock the catalogue holds back (stock number 0), only with --held-back.
HELD_BACK = ("Muster", "Musterbestand", "0", {"nur_beispiel.dat": 100})


def catalogue(stocks):
    return "\r\n".join(
        line for section, short, number, _ in stocks
        for line in (f"[{section}]", f"Kurzform={short}", f"Name={short} GmbH", f"Bestandsnummer={number}", "")
    ) + "\r\n"


# Every line fits the finish page's text box (52 characters) without scrolling or wrapping.
def readme(stocks):
    return (
        "Willkommen zu den 3D Daten zur Computerplanung\r\n"
        "im DORV® Datenformat\r\n"
        "==============================================\r\n"
        "\r\n"
        "Dies ist ein Beispielmedium. Die Datenbestände\r\n"
        "enthalten Platzhalterdaten, keine echten\r\n"
        "Planungsdaten.\r\n"
        "\r\n"
        "Enthaltene Bestände:\r\n"
        + "".join(f"  - {short} (Bestandsnummer {number})\r\n" for _, short, number, _ in stocks)
        + "\r\n"
        "Nach der Installation finden Ihre Planungsprogramme\r\n"
        "die Bestände über die Registrierung unter\r\n"
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0.\r\n"
    )


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make(root, stocks):
    rng = random.Random(1234)
    write(os.path.join(root, "Setup.ini"), catalogue(stocks).encode("cp1252"))
    write(os.path.join(root, "Dorv.txt"), readme(stocks).encode("cp1252"))
    write(os.path.join(root, "Dorv", "Dorv_cbp.mdw"), bytes(rng.randrange(256) for _ in range(20480)))
    for section, _, _, files in stocks:
        for rel, size in files.items():
            write(os.path.join(root, "Dorv", section, *rel.split("/")), bytes(rng.randrange(256) for _ in range(size)))


def main(argv):
    if len(argv) == 3 and argv[1] == "--held-back":
        make(argv[2], STOCKS + [HELD_BACK])
    elif len(argv) == 1:
        make(ROOT, STOCKS)
    else:
        print(f"usage: {argv[0]} [--held-back DIR]", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
