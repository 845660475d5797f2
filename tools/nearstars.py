"""The reference list of the stars within 20 light years (data/nearby-stars.csv), and name tables.

The reference lists every star and white dwarf within REFERENCE_LIMIT_LY, one component a line,
with its system, names, HIP number, J2000 position, parallax and its source, V and spectral type.
Its header names the published lists it was compiled from; data/README.md cites them.
"""

import csv
import math
from dataclasses import dataclass, field

LIGHT_YEARS_PER_PARSEC = 3.261563777
REFERENCE_LIMIT_LY = 20.0
# Components closer than this across the sky are measured as one system and share one distance;
# a wider member (Proxima, 0.16 ly from Alpha Centauri AB) keeps its own.
CLOSE_COMPONENT_LY = 0.05


@dataclass
class Star:
    """One catalogue star with the origin of its values ('sources': field -> where it came from)."""
    name: str
    ra: float
    dec: float
    parallax: float
    vmag: float
    spectral_type: str
    hip: int = 0
    component: str = ""
    system: str = ""
    parallax_error: float = 0.0
    own_parallax: bool = True
    proper_motion: tuple = None
    sources: dict = field(default_factory=dict)

    @property
    def distance(self):
        return distance_ly(self.parallax)


def distance_ly(parallax_mas):
    return LIGHT_YEARS_PER_PARSEC * 1000.0 / parallax_mas


def separation_ly(a, b, distance):
    """Distance across the sky between two directions, at the given distance."""
    ra1, dec1, ra2, dec2 = (math.radians(v) for v in (a.ra, a.dec, b.ra, b.dec))
    cos_angle = math.sin(dec1) * math.sin(dec2) + math.cos(dec1) * math.cos(dec2) * math.cos(ra1 - ra2)
    return distance * math.acos(max(-1.0, min(1.0, cos_angle)))


def reference_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def reference_star(row):
    own = "(value of" not in row["parallax_source"]
    star = Star(name=row["name"], ra=float(row["ra_deg"]), dec=float(row["dec_deg"]),
                parallax=float(row["parallax_mas"]), vmag=float(row["v_mag"]) if row["v_mag"] else None,
                spectral_type=row["spectral_type"], hip=int(row["hip"]) if row["hip"] else 0,
                component=row["component"], system=row["system"], own_parallax=own)
    star.sources = {"name": "reference", "position": "reference", "type": "reference",
                    "magnitude": "reference", "distance": "reference (%s)" % row["parallax_source"]}
    return star


def read_reference(path):
    """The reference's stars, the close components of a system at one distance."""
    stars = [reference_star(row) for row in reference_rows(path)]
    for system in systems(stars).values():
        share_distance(close_groups(system))
    return stars


def systems(stars):
    found = {}
    for star in stars:
        found.setdefault(star.system, []).append(star)
    return found


def close_groups(members):
    """Split one system's members into groups linked by sky separations under CLOSE_COMPONENT_LY."""
    groups = []
    for star in members:
        linked = [g for g in groups if any(separation_ly(star, m, m.distance) < CLOSE_COMPONENT_LY for m in g)]
        merged = [star] + [m for g in linked for m in g]
        groups = [g for g in groups if g not in linked] + [merged]
    return groups


def share_distance(groups):
    """The reference gives no errors: a group takes the mean of its members' own parallaxes."""
    for group in groups:
        measured = [s for s in group if s.own_parallax] or group
        parallax = sum(s.parallax for s in measured) / len(measured)
        for star in group:
            star.parallax = parallax
            if len(measured) > 1:
                star.sources["distance"] = "reference, mean of " + ", ".join(s.name for s in measured)


# Records known to be wrong, by HIP number and component letter ("" for every component);
# the reasons are given in data/README.md.
REJECTED_RECORDS = {
    (69673, "B"),  # Arcturus B: a Hipparcos double-star solution never confirmed
}

GREEK_LETTERS = {
    "α": "Alpha", "β": "Beta", "γ": "Gamma", "δ": "Delta", "ε": "Epsilon", "ζ": "Zeta",
    "η": "Eta", "θ": "Theta", "ι": "Iota", "κ": "Kappa", "λ": "Lambda", "μ": "Mu",
    "ν": "Nu", "ξ": "Xi", "ο": "Omicron", "π": "Pi", "ρ": "Rho", "σ": "Sigma", "τ": "Tau",
    "υ": "Upsilon", "φ": "Phi", "χ": "Chi", "ψ": "Psi", "ω": "Omega",
}

CONSTELLATION_GENITIVES = {
    "And": "Andromedae", "Ant": "Antliae", "Aps": "Apodis", "Aqr": "Aquarii", "Aql": "Aquilae",
    "Ara": "Arae", "Ari": "Arietis", "Aur": "Aurigae", "Boo": "Bootis", "Cae": "Caeli",
    "Cam": "Camelopardalis", "Cnc": "Cancri", "CVn": "Canum Venaticorum", "CMa": "Canis Majoris",
    "CMi": "Canis Minoris", "Cap": "Capricorni", "Car": "Carinae", "Cas": "Cassiopeiae",
    "Cen": "Centauri", "Cep": "Cephei", "Cet": "Ceti", "Cha": "Chamaeleontis", "Cir": "Circini",
    "Col": "Columbae", "Com": "Comae Berenices", "CrA": "Coronae Australis",
    "CrB": "Coronae Borealis", "Crv": "Corvi", "Crt": "Crateris", "Cru": "Crucis", "Cyg": "Cygni",
    "Del": "Delphini", "Dor": "Doradus", "Dra": "Draconis", "Equ": "Equulei", "Eri": "Eridani",
    "For": "Fornacis", "Gem": "Geminorum", "Gru": "Gruis", "Her": "Herculis", "Hor": "Horologii",
    "Hya": "Hydrae", "Hyi": "Hydri", "Ind": "Indi", "Lac": "Lacertae", "Leo": "Leonis",
    "LMi": "Leonis Minoris", "Lep": "Leporis", "Lib": "Librae", "Lup": "Lupi", "Lyn": "Lyncis",
    "Lyr": "Lyrae", "Men": "Mensae", "Mic": "Microscopii", "Mon": "Monocerotis", "Mus": "Muscae",
    "Nor": "Normae", "Oct": "Octantis", "Oph": "Ophiuchi", "Ori": "Orionis", "Pav": "Pavonis",
    "Peg": "Pegasi", "Per": "Persei", "Phe": "Phoenicis", "Pic": "Pictoris", "Psc": "Piscium",
    "PsA": "Piscis Austrini", "Pup": "Puppis", "Pyx": "Pyxidis", "Ret": "Reticuli",
    "Sge": "Sagittae", "Sgr": "Sagittarii", "Sco": "Scorpii", "Scl": "Sculptoris", "Sct": "Scuti",
    "Ser": "Serpentis", "Sex": "Sextantis", "Tau": "Tauri", "Tel": "Telescopii", "Tri": "Trianguli",
    "TrA": "Trianguli Australis", "Tuc": "Tucanae", "UMa": "Ursae Majoris",
    "UMi": "Ursae Minoris", "Vel": "Velorum", "Vir": "Virginis", "Vol": "Volantis",
    "Vul": "Vulpeculae",
}
