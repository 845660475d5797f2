"""Reader for the zoned binary Hipparcos star files of the stellarium-data package.

A file holds a 32-byte header, one star count per zone of a geodesic grid over the sky,
then fixed 28-byte records zone by zone.  A record gives its position as two integer
offsets in the tangent plane of its zone's centre, so reading it means rebuilding the grid.
"""

import math
import struct

FILE_MAGIC = 0x835F040A
HIP_RECORD_TYPE = 0
HEADER = struct.Struct("<IIIIIiII")
HIP_RECORD = struct.Struct("<IiiBBHiii")
MAX_OFFSET = 0x7FFFFFFF

_G = 0.5 * (1.0 + math.sqrt(5.0))
_B = 1.0 / math.sqrt(1.0 + _G * _G)
_A = _B * _G
ICOSAHEDRON_CORNERS = [
    (_A, -_B, 0.0), (_A, _B, 0.0), (-_A, _B, 0.0), (-_A, -_B, 0.0),
    (0.0, _A, -_B), (0.0, _A, _B), (0.0, -_A, _B), (0.0, -_A, -_B),
    (-_B, 0.0, _A), (_B, 0.0, _A), (_B, 0.0, -_A), (-_B, 0.0, -_A),
]
ICOSAHEDRON_FACES = [
    (1, 0, 10), (0, 1, 9), (0, 9, 6), (9, 8, 6), (0, 7, 10), (6, 7, 0), (7, 6, 3),
    (6, 8, 3), (11, 10, 7), (7, 3, 11), (3, 2, 11), (2, 3, 8), (10, 11, 4), (2, 4, 11),
    (5, 4, 2), (2, 8, 5), (4, 1, 10), (4, 5, 1), (5, 9, 1), (8, 9, 5),
]


def _add(u, v):
    return (u[0] + v[0], u[1] + v[1], u[2] + v[2])


def _sub(u, v):
    return (u[0] - v[0], u[1] - v[1], u[2] - v[2])


def _dot(u, v):
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]


def _cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def _unit(u):
    n = math.sqrt(_dot(u, u))
    return (u[0] / n, u[1] / n, u[2] / n)


def zone_triangles(level):
    """The grid's triangles at a level, in zone order (each face split into four, depth first)."""
    triangles = []

    def split(depth, c0, c1, c2):
        if depth == level:
            triangles.append((c0, c1, c2))
            return
        e0, e1, e2 = _unit(_add(c1, c2)), _unit(_add(c2, c0)), _unit(_add(c0, c1))
        split(depth + 1, c0, e2, e1)
        split(depth + 1, e2, c1, e0)
        split(depth + 1, e1, e0, c2)
        split(depth + 1, e0, e1, e2)

    for face in ICOSAHEDRON_FACES:
        split(0, *(ICOSAHEDRON_CORNERS[i] for i in face))
    return triangles


def zone_frames(level):
    """Centre and the two scaled tangent axes of every zone; one scale serves the whole level."""
    frames = []
    scale = 0.0
    for corners in zone_triangles(level):
        centre = _unit(_add(_add(corners[0], corners[1]), corners[2]))
        axis0 = _unit(_cross((0.0, 0.0, 1.0), centre))
        axis1 = _cross(centre, axis0)
        for corner in corners:
            mu0 = _dot(_sub(corner, centre), axis0)
            mu1 = _dot(_sub(corner, centre), axis1)
            stretch = 1.0 / math.sqrt(1.0 - mu0 * mu0 - mu1 * mu1)
            scale = max(scale, abs(mu0) * stretch, abs(mu1) * stretch)
        frames.append((centre, axis0, axis1))
    unit = scale / MAX_OFFSET
    return [(c, tuple(unit * a for a in a0), tuple(unit * a for a in a1)) for c, a0, a1 in frames]


def read_header(data):
    magic, record_type, _major, _minor, level, mag_min, mag_range, mag_steps = HEADER.unpack_from(data, 0)
    if magic != FILE_MAGIC:
        raise ValueError("not a zoned star file (bad magic number)")
    return record_type, level, mag_min, mag_range, mag_steps


def read_hip_stars(data):
    """Yield one dict per record of a Hipparcos zone file that carries a HIP number.

    ra/dec are J2000 degrees, parallax in mas, vmag in magnitudes; sp and cid are indexes
    into the spectral-type and component-letter lists.
    """
    record_type, level, mag_min, mag_range, mag_steps = read_header(data)
    if record_type != HIP_RECORD_TYPE:
        return
    zone_count = 20 * 4 ** level
    counts = struct.unpack_from("<%dI" % zone_count, data, HEADER.size)
    offset = HEADER.size + 4 * zone_count
    for (centre, axis0, axis1), count in zip(zone_frames(level), counts):
        for _ in range(count):
            word, x0, x1, _colour, mag, sp, _dx0, _dx1, plx = HIP_RECORD.unpack_from(data, offset)
            offset += HIP_RECORD.size
            hip = word & 0xFFFFFF
            if hip == 0:
                continue
            p = tuple(centre[i] + x0 * axis0[i] + x1 * axis1[i] for i in range(3))
            ra = math.degrees(math.atan2(p[1], p[0])) % 360.0
            dec = math.degrees(math.atan2(p[2], math.hypot(p[0], p[1])))
            yield {
                "hip": hip, "cid": word >> 24, "ra": ra, "dec": dec, "parallax": plx / 100.0,
                "vmag": (mag_min + mag * mag_range / mag_steps) / 1000.0, "sp": sp,
            }


def write_hip_file(records, level=0, mag_min=-2000, mag_range=12800, mag_steps=256):
    """Encode records (dicts as read_hip_stars gives, plus 'colour') into a zone file.

    Used to make small test fixtures; each record goes into the zone whose triangle holds it.
    """
    triangles = zone_triangles(level)
    frames = zone_frames(level)
    zones = [[] for _ in triangles]
    for rec in records:
        ra, dec = math.radians(rec["ra"]), math.radians(rec["dec"])
        p = (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))
        index = next(i for i, (c0, c1, c2) in enumerate(triangles)
                     if min(_dot(_cross(c0, c1), p), _dot(_cross(c1, c2), p), _dot(_cross(c2, c0), p)) >= -1e-12)
        centre, axis0, axis1 = frames[index]
        t = _dot(p, centre)
        tangent = tuple(p[i] / t - centre[i] for i in range(3))
        x0 = round(_dot(tangent, axis0) / _dot(axis0, axis0))
        x1 = round(_dot(tangent, axis1) / _dot(axis1, axis1))
        mag = round((rec["vmag"] * 1000.0 - mag_min) * mag_steps / mag_range)
        word = rec["hip"] | (rec.get("cid", 0) << 24)
        zones[index].append(HIP_RECORD.pack(word, x0, x1, rec.get("colour", 16), mag, rec["sp"], 0, 0,
                                            round(rec["parallax"] * 100.0)))
    out = bytearray(HEADER.pack(FILE_MAGIC, HIP_RECORD_TYPE, 0, 8, level, mag_min, mag_range, mag_steps))
    out += struct.pack("<%dI" % len(zones), *(len(z) for z in zones))
    for zone in zones:
        out += b"".join(zone)
    return bytes(out)
