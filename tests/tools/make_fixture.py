#!/usr/bin/env python3
"""Write the tiny source tree under fixtures/source that the builder test reads.

Run again only when FIXTURE_STARS changes; the files it writes are committed.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import hipzones  # noqa: E402

SOURCE = os.path.join(HERE, "fixtures", "source")
SPECTRAL_TYPES = ["", "M5.5Ve", "A1V+DA", "K0V", "G2V", "C1,1CH4", "M4V", "F5V", "K7V"]
COMPONENTS = ["", "A", "B"]

# hip, component index, ra, dec (degrees), parallax (mas), V, spectral type index
FIXTURE_STARS = [
    (70890, 0, 217.448, -62.681, 768.50, 11.0, 1),    # name from the curated list
    (32349, 0, 101.287, -16.716, 379.21, -1.4, 2),    # common name; host of an added star
    (130001, 0, 0.0, 0.0, 500.00, 4.4, 3),            # Bayer beats Flamsteed; on the RA 0h axis
    (130002, 0, 90.0, 0.0, 450.00, 5.2, 4),           # Flamsteed only; on the RA 6h axis
    (130005, 1, 200.0, 45.0, 400.00, 9.8, 6),         # two components under one HIP number
    (130005, 2, 200.0, 45.0, 400.00, 11.4, 0),
    (130003, 0, 300.0, 89.9, 350.00, 6.0, 8),         # HD number only; near the north pole
    (130004, 0, 45.0, -30.0, 330.00, 9.0, 5),         # nothing but the HIP number
    (130006, 0, 10.0, 10.0, 227.45, 11.5, 7),         # F5V far too faint: rejected
    (85605, 0, 262.1, 24.65, 202.69, 10.6, 0),       # known bad parallax: rejected
    (130007, 0, 20.0, 20.0, 0.00, 8.0, 6),            # no parallax: left out
    (130008, 0, 150.0, -10.0, 10.00, 7.0, 3),         # far: first to go when --count is small
]


def write(path, data):
    full = os.path.join(SOURCE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def main():
    records = [{"hip": h, "cid": c, "ra": ra, "dec": dec, "parallax": plx, "vmag": v, "sp": sp}
               for h, c, ra, dec, plx, v, sp in FIXTURE_STARS]
    write("stars/default/stars_0_0v0_8.cat", hipzones.write_hip_file(records, mag_range=25600))
    write("stars/default/stars_hip_sp_0v0_4.cat", "\n".join(SPECTRAL_TYPES) + "\n")
    write("stars/default/stars_hip_cids_0v0_0.cat", "\n".join(COMPONENTS) + "\n")
    write("stars/default/name.fab", "130001|17_Hyi\n130001|β_Hyi\n130002|61_Cyg\n 32349|α_CMa\n")
    write("stars/default/cross-id.dat", "# HIP\t\tSAO\tHD\tHR\n130003\t\t1234\t4614\t\n130004\t\t5678\t\t\n")
    write("skycultures/western/star_names.fab",
          '# names\n 32349|_("Sirius") 1,2\n 32349|_("Canicula") 37\n'
          '130005|_("Társel, Major") 36\n 70890|_("Proxima") 1\n')


if __name__ == "__main__":
    main()
