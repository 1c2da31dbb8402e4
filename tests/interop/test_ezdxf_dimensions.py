"""Dimensions and arrow lines as ezdxf reads them.

A two-dimensional drawing with each kind of linear, angular, radius and
diameter dimension and each end-mark style of the arrow lines is translated
by the built dxftrans from the shell (the installed header template is found
by default) and read back with Debian's ezdxf: the audit must find nothing to
report or mend, every dimension and arrow line must come out as the plain
entities it is drawn with, and the measured values must be the texts.
"""
import collections
import math
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DXFTRANS = BUILD / "dxftrans"


def record(type_code, points, line_type=0, colour=1):
    """One entity record of a two-dimensional drawing."""
    lines = ["%d %d 1.0000 0.0000 %d %d 0" % (type_code, len(points), line_type, colour)]
    lines += [" ".join("%g" % v for v in p) for p in points]
    return lines


def packed_linear(arrow, outside, mode, kind):
    return arrow | outside << 2 | mode << 3 | kind << 6


def packed(arrow, mode, kind):
    return arrow | mode << 3 | kind << 6


SIZE = [(0, 0), (2.5, 0)]

# (record, {DXF kind: count}) per arrow line; the dimensions also give their value text.
ARROW_LINES = [
    (record(24, [(10, 240), (35, 260), (0, 0), (5, 0)], line_type=0), {"POLYLINE": 1}),
    (record(24, [(50, 240), (75, 260), (0, 0), (5, 0)], line_type=1), {"POLYLINE": 2}),  # open arrowhead
    (record(24, [(90, 240), (115, 260), (0, 0), (5, 0)], line_type=2), {"POLYLINE": 2}),  # tick
    (record(24, [(130, 240), (155, 260), (0, 0), (5, 0)], line_type=3), {"POLYLINE": 1, "CIRCLE": 1}),  # dot
    (record(24, [(170, 240), (195, 260), (0, 0), (5, 0)], line_type=4), {"POLYLINE": 2}),  # closed arrowhead
    (record(24, [(210, 240), (235, 240), (210, 265), (0, 0), (5, 0)], line_type=5), {"ARC": 1}),
    (record(24, [(250, 240), (260, 255), (275, 260), (0, 0), (5, 0)], line_type=7), {"POLYLINE": 1}),
]

SIX_POLYLINES = {"POLYLINE": 6, "TEXT": 1}
DIMENSIONS = [
    # Linear: text in the gap, arrows and text outside, below when it may not
    # go outside, above (older style 5, ticks), level at the middle of a
    # vertical one inside and outside, above and below packed, and a slanted
    # fractional one.
    (record(18, [(10, 200), (110, 200), (10, 185), (10, 205), (110, 185), (110, 205), *SIZE],
            packed_linear(0, 1, 1, 0)), SIX_POLYLINES, "100.000"),
    (record(18, [(130, 200), (135, 200), (130, 185), (130, 205), (135, 185), (135, 205), *SIZE],
            packed_linear(1, 1, 1, 0)), SIX_POLYLINES, "5.000"),
    (record(18, [(160, 200), (165, 200), (160, 185), (160, 205), (165, 185), (165, 205), *SIZE],
            packed_linear(2, 0, 1, 0)), {"POLYLINE": 4, "CIRCLE": 2, "TEXT": 1}, "5.000"),
    (record(18, [(190, 200), (260, 200), (190, 185), (190, 205), (260, 185), (260, 205), *SIZE], 5),
     SIX_POLYLINES, "70.000"),
    (record(18, [(290, 170), (290, 230), (275, 170), (295, 170), (275, 230), (295, 230), *SIZE],
            packed_linear(3, 1, 1, 3)), SIX_POLYLINES, "60.000"),
    (record(18, [(340, 195), (340, 200), (325, 195), (345, 195), (325, 200), (345, 200), *SIZE],
            packed_linear(0, 1, 1, 3)), SIX_POLYLINES, "5.000"),
    (record(18, [(10, 150), (90, 150), (10, 140), (10, 155), (90, 140), (90, 155), *SIZE],
            packed_linear(0, 1, 1, 1)), SIX_POLYLINES, "80.000"),
    (record(18, [(110, 150), (190, 150), (110, 140), (110, 155), (190, 140), (190, 155), *SIZE],
            packed_linear(0, 1, 1, 2)), SIX_POLYLINES, "80.000"),
    (record(18, [(210, 140), (280, 170), (212, 135.4), (206.1, 149.2), (282, 165.4), (276.1, 179.2), *SIZE],
            packed_linear(3, 1, 2, 0)), SIX_POLYLINES, "76 1/8"),
    # Angular: a quarter turn, a third of a turn with extension lines and
    # ticks, a quarter left of its vertex (fractional degrees, dots), one
    # below it, three quarters.
    (record(19, [(20, 70), (45, 70), (20, 95)]), {"ARC": 1, "POLYLINE": 4, "TEXT": 1}, "90.000"),
    (record(19, [(90, 70), (110, 70), (80, 87.3205), (92, 70), (115, 70), (89, 71.7321), (77.5, 91.6506), *SIZE],
            9), {"ARC": 1, "POLYLINE": 6, "TEXT": 1}, "120.000"),
    (record(19, [(170, 70), (170, 95), (145, 70)], 16 + 2), {"ARC": 1, "POLYLINE": 2, "CIRCLE": 2, "TEXT": 1}, "90"),
    (record(19, [(230, 100), (205, 100), (230, 75)], 8 + 3), {"ARC": 1, "POLYLINE": 4, "TEXT": 1}, "90.000"),
    (record(19, [(330, 80), (310, 80), (330, 100)]), {"ARC": 1, "POLYLINE": 4, "TEXT": 1}, "270.000"),
    # Radius and diameter: a radius line, both radius lines, an R after the
    # value, the drawn symbol with a leader to the left and to the right.
    (record(72, [(30, 20), (45, 20), (52, 30), (62, 30)], packed(0, 1, 2)), {"POLYLINE": 3, "TEXT": 1}, "15.000"),
    (record(72, [(100, 20), (112, 29), (120, 38), (130, 38)], packed(0, 1, 0)), {"POLYLINE": 5, "TEXT": 1},
     "30.000"),
    (record(72, [(180, 20), (190, 20), (197, 30), (207, 30)], packed(1, 1, 3)), {"POLYLINE": 2, "TEXT": 1},
     "10.000R"),
    (record(72, [(260, 20), (254, 28), (245, 35), (235, 35)], packed(3, 1, 1)),
     {"POLYLINE": 3, "CIRCLE": 1, "TEXT": 1}, " 20.000"),
    (record(72, [(330, 20), (340, 20), (345, 28), (352, 28)], packed(0, 1, 1)),
     {"POLYLINE": 3, "CIRCLE": 1, "TEXT": 1}, " 20.000"),
]

# What the dimensions measure, drawn on a layer of its own.
PARTS = [
    record(1, [(20, 70), (50, 70)], colour=7), record(1, [(20, 70), (20, 100)], colour=7),
    record(1, [(90, 70), (115, 70)], colour=7), record(1, [(90, 70), (77.5, 91.6506)], colour=7),
    record(16, [(30, 20), (45, 20), (45, 20)], colour=7), record(16, [(100, 20), (112, 29), (112, 29)], colour=7),
    record(16, [(180, 20), (190, 20), (190, 20)], colour=7), record(16, [(260, 20), (254, 28), (254, 28)], colour=7),
    record(16, [(330, 20), (340, 20), (340, 20)], colour=7),
]

DRAWING = [
    "0.0000 0.0000 400.0000 280.0000 0",
    # Settings: scale 1, 3 decimal places, default text size 2.5 at 0 degrees.
    "41 3 0 0 0 0", "1 1 1", "0 0 0 0 0 0 0 0 0 0 3", "0 2.5 0 0 0",
    "23 3 0 0 0 0", "ARROWS", "DIMS", "PARTS",
    "21 0 0 0 0 0", *[line for r, _ in ARROW_LINES for line in r],
    "21 1 0 0 0 0", *[line for r, _, _ in DIMENSIONS for line in r],
    "21 2 0 0 0 0", *[line for r in PARTS for line in r],
]


def translate(directory, name, drawing_bytes):
    (directory / name).write_bytes(drawing_bytes)
    out = name.rsplit(".", 1)[0] + ".dxf"
    result = subprocess.run([str(DXFTRANS), "-q", "-o", out, name], cwd=directory, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    return result, directory / out


class DimensionsInEzdxf(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not DXFTRANS.exists():
            raise unittest.SkipTest(f"{DXFTRANS} is not built")
        cls.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-dimensions-"))
        drawing = ("\r\n".join(DRAWING) + "\r\n").encode("ascii") + b"\x1a"
        result, cls.path = translate(cls.dir, "dims.pl2", drawing)
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        cls.doc = ezdxf.readfile(str(cls.path))
        cls.auditor = cls.doc.audit()
        cls.entities = list(cls.doc.modelspace())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def on_layer(self, layer, kind=None):
        return [e for e in self.entities if e.dxf.layer == layer and (kind is None or e.dxftype() == kind)]

    def test_audit_is_clean(self):
        self.assertEqual([str(e.message) for e in self.auditor.errors], [])
        self.assertEqual([str(f.message) for f in self.auditor.fixes], [])

    def test_entity_counts(self):
        def total(kinds):
            return sum((collections.Counter(k) for k in kinds), collections.Counter())

        for layer, expected in (("ARROWS", total(k for _, k in ARROW_LINES)),
                                ("DIMS", total(k for _, k, _ in DIMENSIONS))):
            with self.subTest(layer=layer):
                self.assertEqual(collections.Counter(e.dxftype() for e in self.on_layer(layer)), expected)

    def test_values_are_the_texts_in_order(self):
        self.assertEqual([t.dxf.text for t in self.on_layer("DIMS", "TEXT")], [v for _, _, v in DIMENSIONS])

    def test_marks_and_chains_are_continuous(self):
        for e in self.on_layer("ARROWS"):
            self.assertEqual(e.dxf.linetype, "CONTINUOUS")
        # On the dimensions only the diameter symbols take the line type of
        # their end-mark number: PHANTOM for closed arrowheads, DASHED for open.
        others = [(e.dxftype(), e.dxf.linetype) for e in self.on_layer("DIMS")
                  if e.dxftype() != "TEXT" and e.dxf.linetype != "CONTINUOUS"]
        self.assertEqual(others, [("CIRCLE", "PHANTOM"), ("POLYLINE", "PHANTOM"),
                                  ("CIRCLE", "DASHED"), ("POLYLINE", "DASHED")])

    def test_texts_are_aligned_and_upright(self):
        for t in self.on_layer("DIMS", "TEXT"):
            with self.subTest(text=t.dxf.text):
                self.assertEqual(t.dxf.halign, 3)
                self.assertAlmostEqual(t.dxf.oblique, 0.0, places=3)
                self.assertGreater(t.dxf.height, 0.0)

    def test_the_slanted_dimension_has_its_text_along_the_line(self):
        text = [t for t in self.on_layer("DIMS", "TEXT") if t.dxf.text == "76 1/8"][0]
        self.assertAlmostEqual(text.dxf.rotation, math.degrees(math.atan2(30, 70)), places=3)

    def test_arrowhead_tips_are_the_chain_ends(self):
        # Each open arrowhead of the first linear dimension has its tip at an
        # end of the dimension line.
        polylines = self.on_layer("DIMS", "POLYLINE")[:6]
        heads = [p for p in polylines if len(p.vertices) == 3]
        self.assertEqual([tuple(p.vertices[1].dxf.location)[:2] for p in heads], [(110.0, 200.0), (10.0, 200.0)])


if __name__ == "__main__":
    unittest.main()
