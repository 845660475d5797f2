"""Curated additions to the Hipparcos-derived data: names, missing near stars, rejected records.

Every value here has its source listed in data/README.md.
"""

# Names under which the well-known near stars are looked up; they win over the source's
# common name (which gives, for instance, "Al Naymat II" for Tau Ceti).
NAME_BY_HIP = {
    70890: "Proxima Centauri",
    71683: "Alpha Centauri A",
    71681: "Alpha Centauri B",
    87937: "Barnard's Star",
    54035: "Lalande 21185",
    92403: "Ross 154",
    16537: "Epsilon Eridani",
    114046: "Lacaille 9352",
    57548: "Ross 128",
    104214: "61 Cygni A",
    104217: "61 Cygni B",
    91768: "Struve 2398 A",
    91772: "Struve 2398 B",
    1475: "Groombridge 34 A",
    108870: "Epsilon Indi",
    8102: "Tau Ceti",
    5643: "YZ Ceti",
    36208: "Luyten's Star",
    24186: "Kapteyn's Star",
    105090: "Lacaille 8760",
    110893: "Kruger 60",
    30920: "Ross 614",
    80824: "Wolf 1061",
    3829: "Van Maanen's Star",
    439: "Gliese 1",
    86162: "Gliese 687",
    85523: "Gliese 674",
    113020: "Gliese 876",
    117473: "Ross 248",
    19849: "40 Eridani A",
    88601: "70 Ophiuchi",
    49908: "Groombridge 1618",
}

# Records known to be wrong, by HIP number and component letter ("" for every component);
# the reasons are given in data/README.md.
REJECTED_RECORDS = {
    (85605, ""),   # spurious Hipparcos parallax
    (69673, "B"),  # Arcturus B: a Hipparcos double-star solution never confirmed
}

# Near stars the Hipparcos data lacks.  Either a position of their own (ra as h, m, s and
# dec as sign, d, m, s, J2000) with a parallax in mas, or "host": the HIP number of the
# primary whose position and parallax they share (white dwarf and wide companions).
ADDED_STARS = [
    {"name": "Wolf 359", "ra": (10, 56, 28.83), "dec": (1, 7, 0, 52.3), "parallax": 415.18,
     "vmag": 13.51, "type": "m6v"},
    {"name": "Luyten 726-8 A", "ra": (1, 39, 1.45), "dec": (-1, 17, 57, 1.8), "parallax": 373.84,
     "vmag": 12.54, "type": "m5.5ve"},
    {"name": "Luyten 726-8 B", "ra": (1, 39, 1.54), "dec": (-1, 17, 57, 1.0), "parallax": 373.84,
     "vmag": 12.99, "type": "m6ve"},
    {"name": "EZ Aquarii", "ra": (22, 38, 33.4), "dec": (-1, 15, 17, 57.0), "parallax": 293.6,
     "vmag": 13.33, "type": "m5ve"},
    {"name": "DX Cancri", "ra": (8, 29, 49.35), "dec": (1, 26, 46, 33.7), "parallax": 279.25,
     "vmag": 14.81, "type": "m6.5ve"},
    {"name": "GJ 1061", "ra": (3, 35, 59.70), "dec": (-1, 44, 30, 45.7), "parallax": 272.16,
     "vmag": 13.03, "type": "m5.5v"},
    {"name": "Teegarden's Star", "ra": (2, 53, 0.89), "dec": (1, 16, 52, 52.6), "parallax": 261.01,
     "vmag": 15.13, "type": "m7v"},
    {"name": "SCR J1845-6357", "ra": (18, 45, 5.26), "dec": (-1, 63, 57, 47.4), "parallax": 249.67,
     "vmag": 17.40, "type": "m8.5v"},
    {"name": "Sirius B", "host": 32349, "vmag": 8.44, "type": "da2"},
    {"name": "Procyon B", "host": 37279, "vmag": 10.7, "type": "dqz"},
    {"name": "40 Eridani B", "host": 19849, "vmag": 9.52, "type": "da2.9"},
    {"name": "40 Eridani C", "host": 19849, "vmag": 11.17, "type": "m4.5ve"},
    {"name": "Groombridge 34 B", "host": 1475, "vmag": 11.06, "type": "m3.5v"},
]


def ra_degrees(hms):
    h, m, s = hms
    return 15.0 * (h + m / 60.0 + s / 3600.0)


def dec_degrees(sdms):
    sign, d, m, s = sdms
    return sign * (d + m / 60.0 + s / 3600.0)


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
