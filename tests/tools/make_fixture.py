#!/usr/bin/env python3
"""Write the tiny source tree under fixtures/source and the reference fixtures/reference.csv.

Run again only when FIXTURE_STARS or REFERENCE_ROWS change; the files it writes are committed.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import hipzones  # noqa: E402

FIXTURES = os.path.join(HERE, "fixtures")
SOURCE = os.path.join(FIXTURES, "source")
SPECTRAL_TYPES = ["", "M5.5Ve", "A1V+DA", "K0V", "G2V", "C1,1CH4", "M4V", "F5V", "K7V", "M1.5V",
                  "K2V+K1V", "DA2", "M3.5Ve", "M2+V"]
COMPONENTS = ["", "A", "B", "C"]

# hip, component index, ra, dec (degrees), parallax and its error (mas, None: not in the error
# file), V, spectral type index, proper motion (mas/yr, None: not in the motion file)
FIXTURE_STARS = [
    # Reference stars: their records give way to the reference's values.
    (70890, 0, 217.448, -62.681, 768.50, 0.20, 11.0, 1, (-3775.6, 768.2)),   # common name "Proxima"
    (71683, 1, 219.900, -60.835, 742.12, 1.3, 0.1, 4, (-3678.2, 481.8)),
    (71681, 2, 219.896, -60.838, 742.12, 1.3, 1.2, 3, (-3600.4, 952.1)),
    (32349, 0, 101.287, -16.716, 379.21, 1.58, -1.4, 2, (-546.0, -1223.1)),  # its B is the reference's
    (84478, 0, 259.056, -26.546, 168.07, 0.08, 6.3, 8, (-480.2, -1123.5)),   # wrong name "30 Sco"
    (21088, 1, 67.7925, 58.9733, 181.40, 3.23, 11.2, 6, (1302.7, -2046.7)),  # found by position
    (21088, 2, 67.7972, 58.9722, 181.40, 3.23, 12.05, 0, (1302.7, -2046.7)),
    (85605, 2, 262.401, 24.653, 202.69, 0.03, 10.65, 0, (4.0, -7.6)),       # within 20 ly, unlisted
    # The others.
    (130001, 0, 0.0, 0.0, 150.00, 0.1, 4.4, 3, None),           # Bayer beats Flamsteed; RA 0h axis
    (130002, 0, 90.0, 0.0, 145.00, 0.1, 5.2, 4, None),          # Flamsteed beats a Latin letter
    (130005, 1, 200.0, 45.0, 140.00, 0.5, 5.0, 10, None),       # a common name, a combined type
    (130005, 2, 200.0, 45.0, 140.00, 0.5, 5.9, 0, None),
    (130003, 0, 300.0, 89.9, 135.00, 0.1, 6.0, 8, None),        # HD number only; near the pole
    (130004, 0, 45.0, -30.0, 130.00, 0.1, 9.0, 5, None),        # nothing but the HIP number
    (130006, 0, 10.0, 10.0, 120.00, 0.1, 11.5, 7, None),        # F5V far too faint: left out
    (130009, 0, 30.0, 40.0, 110.00, 0.08, 13.0, 9, None),       # M1.5V 3.3 mag too faint: left out
    (130010, 0, 60.0, -60.0, 100.00, 0.05, 12.0, 11, None),     # a white dwarf that faint: kept
    (130011, 1, 253.880, -8.330, 175.00, 5.64, 9.7, 12, (-809.9, -894.0)),  # poorly measured ...
    (130012, 0, 253.895, -8.345, 154.00, 0.13, 11.7, 6, (-813.8, -894.4)),  # ... and its companion
    (130013, 2, 264.10, -32.57, 90.00, 0.05, 10.65, 9, None),   # one HD number, two HIP numbers
    (130014, 1, 264.11, -32.57, 90.00, 0.18, 11.2, 13, None),
    (130015, 0, 17.0, 54.9, 80.00, 0.8, 5.15, 4, None),         # a common name given twice
    (130016, 0, 60.0, 49.8, 70.00, 0.1, 1.8, 4, None),
    (69673, 2, 213.915, 19.182, 88.83, 0.5, 3.0, 3, None),      # known to be wrong: left out
    (130007, 0, 20.0, 20.0, 0.00, None, 8.0, 6, None),          # no parallax: left out
    (130008, 0, 150.0, -10.0, 10.00, 0.1, 7.0, 3, None),        # far: first to go when --count is small
]

REFERENCE_HEADER = [
    "# A tiny reference for the builder's test, in the bundled reference's format.",
    "system,component,name,other_names,hip,ra_deg,dec_deg,parallax_mas,parallax_source,distance_ly,"
    "v_mag,spectral_type,reference,note",
]
# system, component, name, hip, ra, dec, parallax, parallax source, V, spectral type
REFERENCE_ROWS = [
    ("Alpha Centauri", "C", "Proxima Centauri", 70890, 217.428958, -62.6795, 768.0665, "Gaia EDR3", "11.13", "M5.5V"),
    ("Alpha Centauri", "A", "Alpha Centauri A", 71683, 219.902042, -60.834, 744.0, "fixture", "0.01", "G2V"),
    ("Alpha Centauri", "B", "Alpha Centauri B", 71681, 219.896083, -60.837528, 742.0, "fixture", "1.33", "K1V"),
    ("Wolf 359", "", "Wolf 359", "", 164.1205, 7.014722, 415.1794, "Gaia EDR3", "13.507", "M6V"),
    ("Sirius", "A", "Sirius", 32349, 101.287167, -16.716111, 379.21, "Hipparcos 2007", "-1.46", "A1V"),
    ("Sirius", "B", "Sirius B", "", 101.28875, -16.716861, 374.4896, "Gaia EDR3", "8.44", "DA1.9"),
    ("36 Ophiuchi", "C", "36 Ophiuchi C", 84478, 259.055667, -26.546139, 167.9617, "Gaia EDR3", "6.34", "K5V"),
    ("Stein 2051", "B", "Stein 2051 B", "", 67.802375, 58.978139, 181.273, "Gaia EDR3", "12.44", "DC"),
    ("Stein 2051", "A", "Stein 2051 A", "", 67.797958, 58.977083, 181.2438, "Gaia EDR3", "10.98", "M4eV"),
    ("EZ Aquarii", "B", "EZ Aquarii B", "", 339.640042, -15.299861, 293.6, "Torres (value of EZ Aqr A)", "12.66",
     "M5  e"),
    ("EZ Aquarii", "A", "EZ Aquarii A", "", 339.640042, -15.299861, 293.6, "Torres", "12.38", "M5V"),
    ("WISEA J1540-5101", "", "WISEA J1540-5101", "", 235.181417, -51.026667, 187.729, "Gaia EDR3", "", "M6.5V"),
]


def write(path, data):
    full = os.path.join(FIXTURES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def hip_table(header, rows):
    return "".join(line + "\n" for line in header + ["%d\t%s" % row for row in rows])


def write_source():
    records = [{"hip": h, "cid": c, "ra": ra, "dec": dec, "parallax": plx, "vmag": v, "sp": sp}
               for h, c, ra, dec, plx, _err, v, sp, _pm in FIXTURE_STARS]
    errors = sorted({(s[0], "%g" % s[5]) for s in FIXTURE_STARS if s[5] is not None})
    motions = sorted({(s[0], "%.2f\t%.2f" % s[8]) for s in FIXTURE_STARS if s[8] is not None})
    default = "source/stars/default/"
    write(default + "stars_0_0v0_8.cat", hipzones.write_hip_file(records, mag_range=25600))
    write(default + "stars_hip_sp_0v0_4.cat", "\n".join(SPECTRAL_TYPES) + "\n")
    write(default + "stars_hip_cids_0v0_0.cat", "\n".join(COMPONENTS) + "\n")
    write(default + "hip_plx_err.dat", hip_table(["# HIP PlxErr"], errors))
    write(default + "hip_pm.dat", hip_table(["# Proper motion data", "# HIP\tpmRA(mas/yr)\tpmDE(mas/yr)"], motions))
    write(default + "name.fab", "130001|17_Hyi\n130001|β_Hyi\n130002|h_Cyg\n130002|61_Cyg\n 32349|α_CMa\n"
                                "130005|ξ_Boo\n 84478|30_Sco\n130015|μ_Cas\n")
    write(default + "cross-id.dat", "# HIP\t\tSAO\tHD\tHR\n130003\t\t1234\t4614\t\n130004\t\t5678\t\t\n"
                                    "130011\t\t\t152751\t\n130013\t\t\t318327\t\n130014\t\t\t318327\t\n"
                                    "130016\t\t\t26630\t\n")
    write("source/skycultures/western/star_names.fab",
          '# names\n 32349|_("Sirius") 1,2\n 32349|_("Canicula") 37\n'
          '130005|_("Társel, Major") 36\n 70890|_("Proxima") 1\n'
          '130015|_("Marfak") 2\n130016|_("Marfak") 18\n')


def write_reference():
    lines = list(REFERENCE_HEADER)
    for system, component, name, hip, ra, dec, plx, origin, v, sp in REFERENCE_ROWS:
        fields = [system, component, name, "", str(hip), "%.6f" % ra, "%.6f" % dec, "%g" % plx, origin,
                  "%.3f" % (3261.563777 / plx), v, sp, "fixture", ""]
        lines.append(",".join(fields))
    write("reference.csv", "".join(line + "\n" for line in lines))


if __name__ == "__main__":
    write_source()
    write_reference()
