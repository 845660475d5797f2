"""Components of one system among the source's records, and the distance they share.

Records of one HIP number are one system. Records of different HIP numbers are one system when
they stand close across the sky, move together (common proper motion) and their parallaxes do not
contradict each other; such a system then lies at one distance, its members' parallaxes weighted
by their errors, so that a well-measured member outweighs a poorly measured one.
"""

import math

from nearstars import CLOSE_COMPONENT_LY

COMMON_MOTION = 0.10       # proper motions differ by at most this fraction of the larger one
PARALLAX_SIGMAS = 5.0      # parallaxes agree within this many combined errors ...
PARALLAX_FRACTION = 0.10   # ... or within this fraction (the source's errors are often too small)
# Against the reference, the source's parallaxes of stars in close pairs are off by up to 1.25 %
# with stated errors of 0.06 mas: no error is taken as smaller than this fraction of its parallax.
ERROR_FLOOR = 0.01
# Search cells across the sky, coarse to fine: a star searches the finest cells still wider than
# the angle CLOSE_COMPONENT_LY spans at its distance.
CELL_SIZES = [math.radians(1.0), math.radians(0.1), math.radians(0.01)]


def unit_vector(star):
    ra, dec = math.radians(star.ra), math.radians(star.dec)
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def cell_of(direction, size):
    return tuple(math.floor(c / size) for c in direction)


def neighbour_cells(cell):
    x, y, z = cell
    return [(x + i, y + j, z + k) for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)]


def moves_together(a, b):
    if a.proper_motion is None or b.proper_motion is None:
        return False
    (ax, ay), (bx, by) = a.proper_motion, b.proper_motion
    larger = max(math.hypot(ax, ay), math.hypot(bx, by))
    return larger > 0 and math.hypot(ax - bx, ay - by) <= COMMON_MOTION * larger


def parallaxes_agree(a, b):
    sigma = math.hypot(a.parallax_error or 0.0, b.parallax_error or 0.0)
    allowed = max(PARALLAX_SIGMAS * sigma, PARALLAX_FRACTION * max(a.parallax, b.parallax))
    return abs(a.parallax - b.parallax) <= allowed


def one_system(a, b, angle):
    """Different HIP numbers; angle: their separation across the sky in radians."""
    return (moves_together(a, b) and parallaxes_agree(a, b)
            and angle * min(a.distance, b.distance) < CLOSE_COMPONENT_LY)


def candidate_pairs(directions, distances):
    """Pairs that may lie within CLOSE_COMPONENT_LY across the sky, each found by its nearer star."""
    grids = {size: {} for size in CELL_SIZES}
    for index, v in enumerate(directions):
        for size, cells in grids.items():
            cells.setdefault(cell_of(v, size), []).append(index)
    for index, v in enumerate(directions):
        angle = CLOSE_COMPONENT_LY / distances[index]
        wide_enough = [size for size in CELL_SIZES if size >= angle]
        if wide_enough:
            size = wide_enough[-1]
            others = (j for c in neighbour_cells(cell_of(v, size)) for j in grids[size].get(c, ()))
        else:
            others = range(len(directions))
        for j in others:
            if (distances[j], j) > (distances[index], index):
                yield index, j


def angle_between(u, v):
    return math.acos(max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2])))


def find_systems(stars):
    """Lists of stars, one per system (a star alone is a system of one)."""
    parent = list(range(len(stars)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    def join(i, j):
        parent[root(i)] = root(j)

    first_of_hip = {}
    for index, star in enumerate(stars):
        join(index, first_of_hip.setdefault(star.hip, index))
    moving = [i for i, s in enumerate(stars) if s.proper_motion is not None]
    directions = [unit_vector(stars[i]) for i in moving]
    for a, b in candidate_pairs(directions, [stars[i].distance for i in moving]):
        i, j = moving[a], moving[b]
        if root(i) != root(j) and one_system(stars[i], stars[j], angle_between(directions[a], directions[b])):
            join(i, j)
    found = {}
    for index, star in enumerate(stars):
        found.setdefault(root(index), []).append(star)
    return list(found.values())


def effective_error(star):
    return max(star.parallax_error or 0.0, ERROR_FLOOR * star.parallax)


def share_distance(members):
    """One parallax for the system: each HIP number's, weighted by its error (at least the floor)."""
    measured = {}
    for star in members:
        measured.setdefault(star.hip, star)
    if len(measured) < 2:
        return
    weights = {hip: 1.0 / effective_error(star) ** 2 for hip, star in measured.items()}
    parallax = sum(weights[hip] * star.parallax for hip, star in measured.items()) / sum(weights.values())
    origin = "weighted mean of " + ", ".join("HIP %d (%.2f +- %s mas)" % (hip, star.parallax, star.parallax_error)
                                            for hip, star in sorted(measured.items()))
    for star in members:
        star.parallax = parallax
        star.sources["distance"] = origin
