#!/usr/bin/env python3
"""Tests of the committed data/vintelso.dat: its format, and its stars against the reference list."""

import csv
import math
import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BUNDLED = os.path.join(ROOT, "data", "vintelso.dat")
REFERENCE = os.path.join(ROOT, "data", "nearby-stars.csv")
LY_PER_PC = 3.261563777
REFERENCE_LIMIT_LY = 20.0
NUMBER = re.compile(r"-?\d+\.\d+\Z")


def read_entries():
    with open(BUNDLED, "rb") as f:
        data = f.read()
    text = data.decode("ascii")
    assert text.endswith("\r\n")
    return data, [line.split(",") for line in text[:-2].split("\r\n")]


def read_reference():
    with open(REFERENCE, encoding="utf-8") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def position(row):
    return tuple(float(v) for v in row[:3])


def distance(xyz):
    return math.sqrt(sum(v * v for v in xyz))


def expected_xyz(ra, dec, d):
    """North up, RA 0h to the right: file x = X, y = -Z, z = -Y."""
    ra, dec = math.radians(ra), math.radians(dec)
    return (d * math.cos(dec) * math.cos(ra), -d * math.sin(dec), -d * math.cos(dec) * math.sin(ra))


def sky_separation_ly(a, b):
    """Distance across the sky between two entries, at the nearer one's distance."""
    cos_angle = sum(u * v for u, v in zip(a, b)) / (distance(a) * distance(b))
    return min(distance(a), distance(b)) * math.acos(max(-1.0, min(1.0, cos_angle)))


class BundledCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data, cls.rows = read_entries()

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
        distances = [distance(position(row)) for row in self.rows[1:]]
        self.assertTrue(all(a <= b + 0.002 for a, b in zip(distances, distances[1:])))

    def test_no_two_entries_share_a_name(self):
        names = [row[3] for row in self.rows]
        self.assertEqual(sorted(n for n in set(names) if names.count(n) > 1), [])

    def test_well_known_neighbours_beyond_the_reference(self):
        rows = {row[3]: row for row in self.rows}
        # name, RA and Dec in degrees (J2000), distance in light years (rounded)
        neighbours = [("Vega", 279.23, 38.78, 25.0), ("Fomalhaut", 344.41, -29.62, 25.1),
                      ("Beta Hydri", 6.44, -77.25, 24.3), ("Xi Bootis A", 222.85, 19.10, 22.0)]
        for name, ra, dec, d in neighbours:
            with self.subTest(star=name):
                xyz = position(rows[name])
                self.assertAlmostEqual(distance(xyz), d, delta=0.02 * d)
                for got, want in zip(xyz, expected_xyz(ra, dec, d)):
                    self.assertAlmostEqual(got, want, delta=0.03 * d)


class AgainstReference(unittest.TestCase):
    """data/nearby-stars.csv lists every star and white dwarf within 20 ly."""

    @classmethod
    def setUpClass(cls):
        _data, rows = read_entries()
        cls.entries = {row[3]: row for row in rows[1:]}
        cls.reference = read_reference()
        cls.found = {}
        for star in cls.reference:
            names = [star["name"]] + star["other_names"].split(";")
            cls.found[star["name"]] = next((cls.entries[n] for n in names if n in cls.entries), None)

    def test_every_reference_star_is_present_where_the_reference_puts_it(self):
        for star in self.reference:
            with self.subTest(star=star["name"]):
                row = self.found[star["name"]]
                self.assertIsNotNone(row, "missing")
                xyz = position(row)
                wanted = LY_PER_PC * 1000.0 / float(star["parallax_mas"])
                self.assertAlmostEqual(distance(xyz), wanted, delta=0.02 * wanted)
                direction = expected_xyz(float(star["ra_deg"]), float(star["dec_deg"]), distance(xyz))
                self.assertLess(math.dist(xyz, direction), distance(xyz) * math.radians(1 / 60.0))
                if star["spectral_type"].strip():
                    self.assertNotEqual(row[4], "")

    def test_no_entry_within_the_reference_range_is_missing_from_it(self):
        listed = {id(row) for row in self.found.values() if row is not None}
        unlisted = [name for name, row in self.entries.items()
                    if distance(position(row)) <= REFERENCE_LIMIT_LY and id(row) not in listed]
        self.assertEqual(unlisted, [])

    def test_components_of_one_system_lie_together(self):
        # in depth as close as across the sky, and never more than 0.05 ly apart when closer than that
        systems = {}
        for star in self.reference:
            systems.setdefault(star["system"], []).append(position(self.found[star["name"]]))
        for system, members in systems.items():
            for i, a in enumerate(members):
                for b in members[i + 1:]:
                    with self.subTest(system=system):
                        apart = max(0.05, sky_separation_ly(a, b))
                        self.assertLessEqual(abs(distance(a) - distance(b)), apart)


if __name__ == "__main__":
    unittest.main()
