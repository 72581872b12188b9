#!/usr/bin/env python3
"""Writes the sample installation medium under examples/medium (placeholder planning data)."""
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
    ("Muster", "Musterbestand", "0", {"nur_beispiel.dat": 100}),
]

INI = "\r\n".join(
    line for section, short, number, _ in STOCKS
    for line in (f"[{section}]", f"Kurzform={short}", f"Name={short} GmbH", f"Bestandsnummer={number}", "")
) + "\r\n"

README = (
    "Willkommen zu den 3D Daten zur Computerplanung im DORV® Datenformat\r\n"
    "==================================================================\r\n"
    "\r\n"
    "Dies ist ein Beispielmedium. Die Datenbestände enthalten Platzhalterdaten,\r\n"
    "keine echten Planungsdaten.\r\n"
    "\r\n"
    "Enthaltene Bestände:\r\n"
    + "".join(f"  - {short} (Bestandsnummer {number})\r\n" for _, short, number, _ in STOCKS)
    + "\r\n"
    "Nach der Installation finden Ihre Planungsprogramme die Bestände über die\r\n"
    "Registrierung unter HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0.\r\n"
)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    rng = random.Random(1234)
    write(os.path.join(ROOT, "Setup.ini"), INI.encode("cp1252"))
    write(os.path.join(ROOT, "Dorv.txt"), README.encode("cp1252"))
    write(os.path.join(ROOT, "Dorv", "Dorv_cbp.mdw"), bytes(rng.randrange(256) for _ in range(20480)))
    for section, _, _, files in STOCKS:
        for rel, size in files.items():
            write(os.path.join(ROOT, "Dorv", section, *rel.split("/")), bytes(rng.randrange(256) for _ in range(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
