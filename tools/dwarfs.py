"""Is a record's absolute magnitude possible for its spectral type?

A star can be brighter than a main-sequence dwarf of its type (giants, unresolved pairs), never
much fainter: a record that is, carries a spurious parallax or another star's type.
"""

import math
import re

CLASSES = "OBAFGKM"
# Absolute V magnitude of a main-sequence dwarf at these types (rounded; see data/README.md);
# linear in between, the class letters ten subclasses apart.
DWARF_SEQUENCE = [("O5", -5.7), ("B0", -4.0), ("B5", -1.2), ("A0", 1.1), ("A5", 1.9), ("F0", 2.5),
                  ("F5", 3.4), ("G0", 4.4), ("G5", 5.1), ("K0", 5.9), ("K5", 7.3), ("M0", 8.9),
                  ("M3", 11.2), ("M5", 14.3), ("M7", 18.4), ("M9", 20.3)]
FAINTER_THAN_DWARF = 2.5   # allowed scatter below the dwarf sequence
SUBDWARF_ALLOWANCE = 2.0   # subdwarfs (sd, esd, usd prefixes or class VI) lie below it
FAINTEST_WHITE_DWARF = 17.5
TYPE_PATTERN = re.compile(r"(?:e|u)?(sd)?([OBAFGKM])(\d+(?:\.\d+)?)?(.*)")
WHITE_DWARF_PATTERN = re.compile(r"D[ABCOQZX]")


def type_number(letter, subclass):
    return CLASSES.index(letter) * 10 + subclass


SEQUENCE_POINTS = [(type_number(t[0], float(t[1:])), mv) for t, mv in DWARF_SEQUENCE]


def dwarf_magnitude(number):
    points = SEQUENCE_POINTS
    if number <= points[0][0]:
        return points[0][1]
    for (x0, m0), (x1, m1) in zip(points, points[1:]):
        if number <= x1:
            return m0 + (m1 - m0) * (number - x0) / (x1 - x0)
    return points[-1][1]


def dwarf_absolute_magnitude(spectral_type):
    """M_V of a dwarf of this type (of its class's latest subclass when none is given); None if unknown."""
    m = TYPE_PATTERN.match(spectral_type)
    if not m:
        return None
    _subdwarf, letter, subclass, _rest = m.groups()
    return dwarf_magnitude(type_number(letter, float(subclass) if subclass else 9.9))


def faintest_absolute_magnitude(spectral_type):
    """The faintest M_V a star of this type can have; None where the type tells nothing."""
    if WHITE_DWARF_PATTERN.match(spectral_type):
        return FAINTEST_WHITE_DWARF
    dwarf = dwarf_absolute_magnitude(spectral_type)
    if dwarf is None:
        return None
    subdwarf, _letter, _subclass, rest = TYPE_PATTERN.match(spectral_type).groups()
    allowance = SUBDWARF_ALLOWANCE if subdwarf or re.match(r"VI(?!I)", rest) else 0.0
    return dwarf + FAINTER_THAN_DWARF + allowance


def absolute_magnitude(vmag, parallax_mas):
    return vmag + 5.0 + 5.0 * math.log10(parallax_mas / 1000.0)


def is_plausible(vmag, parallax_mas, spectral_type):
    limit = faintest_absolute_magnitude(spectral_type)
    return limit is None or absolute_magnitude(vmag, parallax_mas) <= limit
