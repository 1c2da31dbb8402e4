"""Arcs, circles, ellipses, splines, texts and faces as ezdxf reads them.

A drawing with every one of these entity types is translated by the built
dxftrans from the shell (the installed header template is found by default)
and read back with Debian's ezdxf: the audit must find nothing to fix, and the
entities must be the ones the drawing asks for. The small drawing of the
golden folder must come out byte for byte as its hand-made DXF file.
"""
import math
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "golden"
DXFTRANS = BUILD / "dxftrans"


def record(type_code, points, line_type=0, colour=1, text=None):
    """One entity record of a three-dimensional drawing."""
    lines = ["%d %d 1.0000 0.0000 %d %d 0" % (type_code, len(points), line_type, colour)]
    lines += [" ".join("%g" % v for v in p) for p in points]
    if text is not None:
        lines.append(text)
    return lines


def twenty_along_x():
    return [(12 * i, 50, 0) for i in range(20)]


DRAWING = [
    "0.0000 0.0000 400.0000 300.0000 0 0.0000 300.0000",
    # Settings: scale 1, default text size 2 at 30 degrees.
    "41 3 0 0 0 0", "1 1 1", "0 0 0 0 0 0 0", "0 2 30 0 0",
    "23 3 0 0 0 0", "ARCS", "TEXTS", "FACES",
    "21 0 0 0 0 0",
    *record(16, [(4, 6, 1), (2, 4, 1), (6, 4, 1)], line_type=3, colour=7),   # ARC 225 to -45
    *record(16, [(10, 20, 5), (13, 24, 17), (13, 24, -3)], colour=2),        # CIRCLE, radius 13
    *record(2, [(200, 150, 0), (300, 150, 0)], colour=3),                    # circle of 101 points
    *record(2, [(60, 60, 0), (70, 60, 0), (63, 63, 0), (69, 69, 0), (69, 69, 0), (70, 60, 0), (60, 64, 0)],
            colour=3),                                                       # 10 x 4 ellipse
    *record(2, [(90, 90, 2)], colour=3),                                     # one point: a tiny circle
    *record(7, [(20, 30, 0), (30, 30, 0), (20, 40, 0)], colour=4),           # quarter, counter-clockwise
    *record(5, [(20, 30, 0), (30, 30, 0), (20, 40, 0)], line_type=1, colour=4),  # three quarters, clockwise
    *record(5, [(120, 30, 0), (130, 30, 0), (120, 35, 0)], line_type=-1, colour=5),  # elliptical, as LINEs
    *record(5, [(0, 0, 0), (10, 0, 0), (-4, 0, 0)]),                         # rejected: end on the axis
    "21 1 0 0 0 0",
    *record(3, [(10, 20, 0)], colour=3, text="ABC"),
    *record(3, [(0, 100, 0), (10, 100, 0), (2, 106, 0)], colour=3, text="LEAN"),
    *record(15, [(0, 0, 8), (0, 44, 12)], colour=3, text="UP"),
    *record(4, [(0, 5, 0), (12, 5, 0), (24, 5, 0)], colour=5),
    *record(4, [(150, 0, 0), (162, 0, 0), (156, 10, 0), (150, 0, 0)], colour=5),
    *record(4, twenty_along_x(), colour=5),
    "21 2 0 0 0 0",
    *record(31, [(0, 0, 4), (10, 0, 4), (10, 10, 4), (0, 10, 4), (0, 0, 4)], colour=6),
    *record(31, [(30, 0, 1), (40, 0, 1), (30, 20, 2), (30, 0, 1)], colour=6),
    *record(31, [(50, 0, 1), (60, 0, 1), (70, 5, 1), (70, 15, 2), (60, 20, 2), (50, 15, 2), (50, 0, 1)], colour=6),
    *record(31, [(102, 0, 0), (102, 1, 0), (101, 1, 0), (101, 2, 0), (100, 2, 0), (100, 0, 0), (102, 0, 0)],
            colour=6),                                                       # an L: its outline
]


def translate(directory, name, drawing_bytes, *options):
    (directory / name).write_bytes(drawing_bytes)
    out = name.rsplit(".", 1)[0] + ".dxf"
    result = subprocess.run([str(DXFTRANS), "-q", *options, "-o", out, name], cwd=directory,
                            capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
    return result, directory / out


class CurvesInEzdxf(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-curves-"))
        drawing = ("\r\n".join(DRAWING) + "\r\n").encode("ascii") + b"\x1a"
        result, path = translate(cls.dir, "curves.pl3", drawing)
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        cls.doc = ezdxf.readfile(str(path))
        cls.auditor = cls.doc.audit()
        cls.entities = list(cls.doc.modelspace())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def of_type(self, name):
        return [e for e in self.entities if e.dxftype() == name]

    def test_audit_is_clean(self):
        self.assertEqual([str(e.message) for e in self.auditor.errors], [])
        self.assertEqual([str(f.message) for f in self.auditor.fixes], [])

    def test_entity_types_and_counts(self):
        counts = {}
        for e in self.entities:
            counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
        # POLYLINEs: four ellipses, two arcs of them, four splines (the long one
        # in two) and the L's outline; the elliptical arc of line type -1 is
        # 4 LINEs; the rejected arc is nothing.
        self.assertEqual(counts, {"ARC": 1, "CIRCLE": 1, "POLYLINE": 10, "LINE": 4, "TEXT": 3, "3DFACE": 4})

    def test_arc_and_circle(self):
        (arc,) = self.of_type("ARC")
        self.assertEqual((arc.dxf.start_angle, arc.dxf.end_angle), (225.0, -45.0))
        self.assertAlmostEqual(arc.dxf.radius, math.sqrt(8), places=4)
        self.assertEqual(arc.dxf.linetype, "CENTER")
        self.assertEqual(tuple(arc.dxf.center), (4.0, 6.0, -1.0))
        (circle,) = self.of_type("CIRCLE")
        self.assertEqual(circle.dxf.radius, 13.0)
        self.assertEqual(tuple(circle.dxf.center), (10.0, 20.0, -5.0))

    def test_polylines_are_3d_with_their_points(self):
        polylines = self.of_type("POLYLINE")
        for p in polylines:
            self.assertTrue(p.is_3d_polyline)
        counts = [len(p.vertices) for p in polylines]
        self.assertEqual(counts[0], 101)                   # radius 100: a hundred steps and the start again
        self.assertEqual(counts[3:], [4, 9, 25, 37, 199, 31, 7])
        first, last = polylines[0].vertices[0].dxf.location, polylines[0].vertices[-1].dxf.location
        self.assertEqual((tuple(first), tuple(last)), ((300.0, 150.0, 0.0), (300.0, 150.0, 0.0)))
        for v in polylines[1].vertices:                     # the 10 x 4 ellipse
            x, y, _ = v.dxf.location
            self.assertAlmostEqual(((x - 60) / 10) ** 2 + ((y - 60) / 4) ** 2, 1.0, places=3)
        tiny = polylines[2].vertices                        # one point: radius 0.01, at the centre's Z
        self.assertTrue(all(v.dxf.location.z == -2.0 for v in tiny))
        long_curve = polylines[7:9]
        self.assertEqual(long_curve[1].vertices[0].dxf.location, long_curve[0].vertices[-1].dxf.location)
        outline = polylines[9]
        self.assertEqual(outline.dxf.layer, "FACES")

    def test_texts_are_aligned_between_their_baseline_ends(self):
        one_point, leaning, up = self.of_type("TEXT")
        for t in (one_point, leaning, up):
            self.assertEqual(t.dxf.halign, 3)
            self.assertEqual(t.dxf.layer, "TEXTS")
        self.assertEqual(one_point.dxf.text, "ABC")
        self.assertEqual(tuple(one_point.dxf.insert), (10.0, 20.0, 0.0))
        # 36 units along the default angle of 30 degrees, 12 high.
        end = one_point.dxf.align_point
        self.assertAlmostEqual(end.x, 10 + 36 * math.cos(math.radians(30)), places=3)
        self.assertAlmostEqual(end.y, 20 + 36 * math.sin(math.radians(30)), places=3)
        self.assertEqual((one_point.dxf.height, one_point.dxf.rotation), (12.0, 30.0))
        self.assertAlmostEqual(one_point.dxf.oblique, 0.0, places=3)
        self.assertAlmostEqual(leaning.dxf.oblique, 18.435, places=3)
        self.assertEqual((up.dxf.rotation, up.dxf.insert.z, up.dxf.align_point.z), (90.0, -8.0, -12.0))

    def test_faces_fan_from_their_first_corner(self):
        faces = self.of_type("3DFACE")
        corners = [[tuple(f.dxf.get(name)) for name in ("vtx0", "vtx1", "vtx2", "vtx3")] for f in faces]
        self.assertEqual(corners, [
            [(0, 0, -4), (10, 0, -4), (10, 10, -4), (0, 10, -4)],
            [(30, 0, -1), (40, 0, -1), (30, 20, -2), (30, 0, -1)],
            [(50, 0, -1), (60, 0, -1), (70, 5, -1), (70, 15, -2)],
            [(50, 0, -1), (70, 15, -2), (60, 20, -2), (50, 15, -2)],
        ])


class CurvesGolden(unittest.TestCase):
    def test_small_drawing_is_byte_exact(self):
        directory = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-curves-golden-"))
        try:
            result, path = translate(directory, "CURVES.PL3", (GOLDEN / "curves" / "CURVES.PL3").read_bytes(),
                                     "--template", str(GOLDEN / "TEMPLATE.SYS"))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(path.read_bytes(), (GOLDEN / "curves" / "CURVES.DXF").read_bytes())
        finally:
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
