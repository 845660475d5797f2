#!/usr/bin/env python3
"""Tests of tools/build-catalogue on a tiny source fixture, and of the bundled data/vintelso.dat."""

import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BUILDER = os.path.join(ROOT, "tools", "build-catalogue")
SOURCE = os.path.join(HERE, "fixtures", "source")
EXPECTED = os.path.join(HERE, "fixtures", "expected.dat")
BUNDLED = os.path.join(ROOT, "data", "vintelso.dat")
LY_PER_PC = 3.261563777
NUMBER = re.compile(r"-?\d+\.\d+\Z")

sys.path.insert(0, HERE)
from make_fixture import FIXTURE_STARS  # noqa: E402


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def run_builder(*args):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "vintelso.dat")
        proc = subprocess.run([sys.executable, BUILDER, "--source", SOURCE, "--output", out, *args],
                              capture_output=True, text=True)
        data = read_bytes(out) if os.path.exists(out) else b""
    return proc, data


def entries(data):
    text = data.decode("ascii")
    assert text.endswith("\r\n")
    lines = text[:-2].split("\r\n")
    return [line.split(",") for line in lines]


def expected_xyz(ra, dec, parallax):
    """North up, RA 0h to the right: file x = X, y = -Z, z = -Y."""
    d = LY_PER_PC * 1000.0 / parallax
    ra, dec = math.radians(ra), math.radians(dec)
    return (d * math.cos(dec) * math.cos(ra), -d * math.sin(dec), -d * math.cos(dec) * math.sin(ra))


class FixtureBuild(unittest.TestCase):
    def test_output_matches_golden_file(self):
        proc, data = run_builder("--count", "40")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("only 19 entries", proc.stderr)
        self.assertEqual(data, read_bytes(EXPECTED))

    def test_names_types_and_positions_follow_the_source(self):
        rows = {row[3]: row for row in entries(read_bytes(EXPECTED))}
        # name wanted for each fixture record, None where the record must be left out
        cases = [
            ("Proxima Centauri", "m5.5ve", "11.00"), ("Sirius", "a1v+da", "-1.40"),
            ("Beta Hydri", "k0v", "4.40"), ("61 Cygni", "g2v", "5.20"),
            ("Tarsel; Major A", "m4v", "9.80"), ("Tarsel; Major B", "", "11.40"),
            ("HD 4614", "k7v", "6.00"), ("HIP 130004", "c1;1ch4", "9.00"),
            None, None, None, ("HIP 130008", "k0v", "7.00"),
        ]
        for star, case in zip(FIXTURE_STARS, cases):
            with self.subTest(hip=star[0]):
                if case is None:
                    self.assertFalse(any(str(star[0]) in name for name in rows))
                    continue
                row = rows[case[0]]
                self.assertEqual((row[4], row[5]), case[1:])
                for got, want in zip(row[:3], expected_xyz(star[2], star[3], star[4])):
                    self.assertAlmostEqual(float(got), want, delta=0.002)
        sirius_b = rows["Sirius B"]
        self.assertEqual(sirius_b[:3], rows["Sirius"][:3])
        self.assertEqual(sirius_b[4:], ["da2", "8.44"])

    def test_nearest_first_after_the_sun(self):
        rows = entries(read_bytes(EXPECTED))
        self.assertEqual(rows[0], ["0.000", "0.000", "0.000", "Sun", "g2v", "-26.74"])
        distances = [math.sqrt(sum(float(v) ** 2 for v in row[:3])) for row in rows[1:]]
        self.assertEqual(distances, sorted(distances))
        self.assertEqual(rows[1][3], "Proxima Centauri")
        self.assertEqual(rows[-1][3], "HIP 130008")

    def test_count_cuts_the_list_and_is_bounded(self):
        proc, data = run_builder("--count", "6")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        golden = read_bytes(EXPECTED).split(b"\r\n")
        self.assertEqual(data, b"\r\n".join(golden[:6]) + b"\r\n")
        for bad in ("0", "65536", "ten"):
            with self.subTest(count=bad):
                proc, data = run_builder("--count", bad)
                self.assertNotEqual(proc.returncode, 0)
                self.assertEqual(data, b"")
        proc, _ = run_builder("--count", "65535")
        self.assertEqual(proc.returncode, 0, proc.stderr)


class BundledCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = read_bytes(BUNDLED)
        cls.rows = entries(cls.data)

    def test_format(self):
        self.assertTrue(all(b < 128 for b in self.data))
        self.assertNotIn(b"\x1a", self.data)
        self.assertEqual(self.data.count(b"\r"), 749)
        self.assertEqual(self.data.count(b"\n"), 749)
        self.assertEqual(len(self.rows), 749)
        for number, row in enumerate(self.rows, 1):
            with self.subTest(entry=number):
                self.assertEqual(len(row), 6)
                self.assertTrue(all(NUMBER.match(v) for v in row[:3] + row[5:]), row)
                self.assertTrue(0 < len(row[3]) <= 30 and row[3] == row[3].strip(), row)
                self.assertEqual(row[4], row[4].lower().replace(" ", ""))

    def test_sun_first_then_nearest(self):
        self.assertEqual(self.rows[0], ["0.000", "0.000", "0.000", "Sun", "g2v", "-26.74"])
        distances = [math.sqrt(sum(float(v) ** 2 for v in row[:3])) for row in self.rows[1:]]
        self.assertTrue(all(a <= b + 0.002 for a, b in zip(distances, distances[1:])))

    def test_well_known_neighbours(self):
        rows = {row[3]: row for row in self.rows}
        # name, RA and Dec in degrees (J2000), distance in light years (rounded)
        neighbours = [
            ("Proxima Centauri", 217.43, -62.68, 4.24), ("Alpha Centauri A", 219.90, -60.83, 4.37),
            ("Alpha Centauri B", 219.90, -60.83, 4.37), ("Barnard's Star", 269.45, 4.69, 5.96),
            ("Wolf 359", 164.12, 7.01, 7.86), ("Lalande 21185", 165.83, 35.97, 8.31),
            ("Sirius", 101.29, -16.72, 8.60), ("Sirius B", 101.29, -16.72, 8.60),
            ("Luyten 726-8 A", 24.76, -17.95, 8.73), ("Ross 154", 282.46, -23.84, 9.70),
            ("Epsilon Eridani", 53.23, -9.46, 10.49), ("61 Cygni A", 316.72, 38.75, 11.40),
            ("Procyon", 114.83, 5.22, 11.46), ("Tau Ceti", 26.02, -15.94, 11.91),
            ("Vega", 279.23, 38.78, 25.0),
        ]
        for name, ra, dec, distance in neighbours:
            with self.subTest(star=name):
                x, y, z = (float(v) for v in rows[name][:3])
                self.assertAlmostEqual(math.sqrt(x * x + y * y + z * z), distance, delta=0.05 * distance)
                for got, want in zip((x, y, z), expected_xyz(ra, dec, LY_PER_PC * 1000.0 / distance)):
                    self.assertAlmostEqual(got, want, delta=0.06 * distance)
        self.assertLess(self.rows.index(rows["Tau Ceti"]), 40)


if __name__ == "__main__":
    unittest.main()
