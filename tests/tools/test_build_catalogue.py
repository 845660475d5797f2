#!/usr/bin/env python3
"""Tests of tools/build-catalogue on a tiny source fixture and reference, and of its plausibility rule."""

import csv
import math
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BUILDER = os.path.join(ROOT, "tools", "build-catalogue")
FIXTURES = os.path.join(HERE, "fixtures")
SOURCE = os.path.join(FIXTURES, "source")
REFERENCE = os.path.join(FIXTURES, "reference.csv")
EXPECTED = os.path.join(FIXTURES, "expected.dat")
EXPECTED_SOURCES = os.path.join(FIXTURES, "expected-sources.tsv")
BUNDLED_REFERENCE = os.path.join(ROOT, "data", "nearby-stars.csv")
LY_PER_PC = 3.261563777

sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import dwarfs  # noqa: E402
from make_fixture import FIXTURE_STARS, REFERENCE_ROWS  # noqa: E402


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def run_builder(*args):
    with tempfile.TemporaryDirectory() as tmp:
        out, sources = os.path.join(tmp, "vintelso.dat"), os.path.join(tmp, "sources.tsv")
        proc = subprocess.run([sys.executable, BUILDER, "--source", SOURCE, "--reference", REFERENCE,
                               "--output", out, "--provenance", sources, *args], capture_output=True, text=True)
        files = [read_bytes(p) if os.path.exists(p) else b"" for p in (out, sources)]
    return proc, files[0], files[1]


def entries(data):
    text = data.decode("ascii")
    assert text.endswith("\r\n")
    return [line.split(",") for line in text[:-2].split("\r\n")]


def distance(row):
    return math.sqrt(sum(float(v) ** 2 for v in row[:3]))


def expected_xyz(ra, dec, parallax):
    """North up, RA 0h to the right: file x = X, y = -Z, z = -Y."""
    d = LY_PER_PC * 1000.0 / parallax
    ra, dec = math.radians(ra), math.radians(dec)
    return (d * math.cos(dec) * math.cos(ra), -d * math.sin(dec), -d * math.cos(dec) * math.sin(ra))


class FixtureBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = {row[3]: row for row in entries(read_bytes(EXPECTED))}

    def test_output_matches_golden_files(self):
        proc, data, sources = run_builder("--count", "40")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("only 27 entries", proc.stderr)
        self.assertEqual(data, read_bytes(EXPECTED))
        self.assertEqual(sources, read_bytes(EXPECTED_SOURCES))

    def test_source_records_by_their_rules(self):
        # name wanted for each fixture record, None where the record must be left out or is a
        # reference star (whose values come from the reference)
        cases = {
            130001: ("Beta Hydri", "k0v", "4.40"),          # Greek letter before Flamsteed
            130002: ("61 Cygni", "g2v", "5.20"),            # Flamsteed before a Latin letter
            130005: [("Tarsel; Major", "k2v", "5.00"),      # the common name for the primary only,
                     ("Xi Bootis B", "k1v", "5.90")],       # each its part of the combined type
            130003: ("HD 4614", "k7v", "6.00"), 130004: ("HIP 130004", "c1;1ch4", "9.00"),
            130006: None,                                   # F5V 6 magnitudes too faint
            130009: None,                                   # M1.5V 3.3 magnitudes too faint
            130010: ("HIP 130010", "da2", "12.00"),         # a white dwarf may be that faint
            130013: ("HD 318327 B", "m1.5v", "10.60"),      # one HD number over two HIP numbers:
            130014: ("HD 318327 A", "m2+v", "11.20"),       # the source's component letters
            130015: ("Mu Cassiopeiae", "g2v", "5.20"),      # a common name given to two stars
            130016: ("HD 26630", "g2v", "1.80"),            # names neither
            85605: None,                                    # within 20 ly and not in the reference
            69673: None, 130007: None,                      # known to be wrong; no parallax
            130008: ("HIP 130008", "k0v", "7.00"),
        }
        records = {}
        for star in FIXTURE_STARS:
            records.setdefault(star[0], []).append(star)
        for hip, case in cases.items():
            with self.subTest(hip=hip):
                if case is None:
                    self.assertFalse(any(str(hip) in name for name in self.rows))
                    continue
                for star, (name, spectral_type, vmag) in zip(records[hip], case if isinstance(case, list) else [case]):
                    row = self.rows[name]
                    self.assertEqual((row[4], row[5]), (spectral_type, vmag))
                    for got, want in zip(row[:3], expected_xyz(star[2], star[3], star[4])):
                        self.assertAlmostEqual(float(got), want, delta=0.002)

    def test_a_poorly_measured_component_takes_its_companions_distance(self):
        # HIP 130011's 175 +- 5.64 mas would put it at 18.6 ly, inside the reference's range
        poor, good = self.rows["HD 152751"], self.rows["HIP 130012"]
        self.assertAlmostEqual(distance(poor), distance(good), delta=0.002)
        self.assertAlmostEqual(distance(good), LY_PER_PC * 1000.0 / 154.0, delta=0.02 * 21.2)
        self.assertNotAlmostEqual(math.atan2(float(poor[0]), float(poor[2])),
                                  math.atan2(float(good[0]), float(good[2])), delta=1e-5)

    def test_reference_stars_take_the_reference_values(self):
        # Sirius B and Wolf 359 have no record (added), Stein 2051 is found by position, 36 Oph C
        # carries a wrong source name, Proxima a common name of the source's
        for system, component, name, _hip, ra, dec, parallax, _origin, vmag, sp in REFERENCE_ROWS:
            with self.subTest(star=name):
                row = self.rows[name]
                self.assertEqual(row[4], sp.replace(" ", "").lower())
                if vmag:
                    self.assertEqual(float(row[5]), round(float(vmag), 2))
                self.assertAlmostEqual(distance(row), LY_PER_PC * 1000.0 / parallax, delta=0.02 * distance(row))
                for got, want in zip(row[:3], expected_xyz(ra, dec, LY_PER_PC * 1000.0 / distance(row))):
                    self.assertAlmostEqual(float(got), want, delta=0.002)
        self.assertEqual(sum("Stein 2051" in name or "21088" in name for name in self.rows), 2)
        self.assertEqual(self.rows["WISEA J1540-5101"][5], "16.00")  # no V: a dwarf of its type

    def test_close_components_share_one_distance_and_a_wide_one_keeps_its_own(self):
        pairs = [("Alpha Centauri A", "Alpha Centauri B"), ("Sirius", "Sirius B"),
                 ("Stein 2051 A", "Stein 2051 B"), ("EZ Aquarii A", "EZ Aquarii B")]
        for a, b in pairs:
            with self.subTest(pair=a):
                self.assertAlmostEqual(distance(self.rows[a]), distance(self.rows[b]), delta=0.002)
        self.assertAlmostEqual(distance(self.rows["Alpha Centauri A"]), LY_PER_PC / 0.743, delta=0.002)
        self.assertAlmostEqual(distance(self.rows["Proxima Centauri"]), LY_PER_PC / 0.7680665, delta=0.002)

    def test_nearest_first_after_the_sun(self):
        rows = entries(read_bytes(EXPECTED))
        self.assertEqual(rows[0], ["0.000", "0.000", "0.000", "Sun", "g2v", "-26.74"])
        distances = [distance(row) for row in rows[1:]]
        self.assertTrue(all(a <= b + 0.002 for a, b in zip(distances, distances[1:])))
        self.assertEqual(rows[1][3], "Proxima Centauri")
        self.assertEqual(rows[-1][3], "HIP 130008")

    def test_count_cuts_the_list_and_is_bounded(self):
        proc, data, _sources = run_builder("--count", "6")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        golden = read_bytes(EXPECTED).split(b"\r\n")
        self.assertEqual(data, b"\r\n".join(golden[:6]) + b"\r\n")
        for bad in ("0", "65536", "ten"):
            with self.subTest(count=bad):
                proc, data, _sources = run_builder("--count", bad)
                self.assertNotEqual(proc.returncode, 0)
                self.assertEqual(data, b"")
        proc, _data, _sources = run_builder("--count", "65535")
        self.assertEqual(proc.returncode, 0, proc.stderr)


class Plausibility(unittest.TestCase):
    def test_every_reference_star_is_plausible(self):
        with open(BUNDLED_REFERENCE, encoding="utf-8") as f:
            rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
        for row in rows:
            if row["v_mag"]:
                with self.subTest(star=row["name"]):
                    self.assertTrue(dwarfs.is_plausible(float(row["v_mag"]), float(row["parallax_mas"]),
                                                        row["spectral_type"]))

    def test_types_and_magnitudes(self):
        # V, parallax (mas), spectral type, plausible?
        cases = [
            (11.80, 235.3, "M1.5V", False),   # HIP 72511 (Gl 563.2 A): 4 magnitudes too faint
            (12.30, 221.9, "M1.5V", False),   # HIP 72509 (Gl 563.2 B)
            (11.50, 227.5, "F5V", False),     # a companion carrying its primary's type
            (11.70, 64.7, "B2III", False),
            (8.85, 254.2, "M1VIp", True),     # Kapteyn's Star: a subdwarf, 1.4 below the dwarfs
            (12.37, 231.8, "DZ7.5", True),    # Van Maanen's Star
            (17.00, 231.8, "DA", False),      # fainter than any white dwarf
            (14.00, 100.0, "M", True),        # no subclass: the class's faintest
            (9.00, 100.0, "C1,1CH4", True),   # a type that tells nothing
            (9.00, 100.0, "", True),
        ]
        for vmag, parallax, spectral_type, plausible in cases:
            with self.subTest(case=(vmag, parallax, spectral_type)):
                self.assertEqual(dwarfs.is_plausible(vmag, parallax, spectral_type), plausible)


if __name__ == "__main__":
    unittest.main()
