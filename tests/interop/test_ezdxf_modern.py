"""DXF files of current CAD programs, made with Debian's ezdxf: ellipses,
splines, hatches, paragraph texts and non-ASCII names import as the drawing
records that stand for them, close to ezdxf's own reading of the curves, and
every fixture comes back to DXF in a file ezdxf audits without a complaint."""
import math
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf
from ezdxf import path as ezdxf_path

import drawing_file

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DXFTRANS = BUILD / "dxftrans"
UNITS = 16  # drawing units per DXF unit


def run(arguments, cwd):
    result = subprocess.run([str(DXFTRANS), *arguments], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                            timeout=120)
    return result.returncode, result.stderr.decode("utf-8", "replace")


def read_drawing(path):
    """The layer names and records of a drawing: dicts of type, layer, colour, points (DXF units, DXF Z) and text;
    texts and names as code page 437 text."""
    _, names, records = drawing_file.read_drawing(path, "cp437")
    for record in records:
        record["points"] = [(x / UNITS, y / UNITS, -z[0] / UNITS if z else 0.0) for x, y, *z in record["points"]]
    return names, records


def distance_to_segment(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    ap = [p[i] - a[i] for i in range(3)]
    denominator = sum(v * v for v in ab)
    t = 0.0 if denominator == 0 else max(0.0, min(1.0, sum(ap[i] * ab[i] for i in range(3)) / denominator))
    return math.dist(p, [a[i] + t * ab[i] for i in range(3)])


def distance_to_chain(p, chain):
    if len(chain) == 1:
        return math.dist(p, chain[0])
    return min(distance_to_segment(p, chain[i], chain[i + 1]) for i in range(len(chain) - 1))


def joined(chains):
    """Chains of records, each after the first starting on the last point of the one before, as one chain."""
    points = list(chains[0])
    for chain in chains[1:]:
        assert chain[0] == points[-1], "a record starts on the last point of the one before"
        points += chain[1:]
    return points


class ModernEntities(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-modern-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def translate(self, doc, name="made"):
        doc.saveas(self.dir / (name + ".dxf"))
        status, errors = run(["-q", "--3d", name + ".dxf"], self.dir)
        self.assertEqual(status, 0, errors)
        return read_drawing(self.dir / (name + ".pl3")) + (errors,)

    def assert_round_trip_audits_clean(self, name="made"):
        status, errors = run(["-q", "-o", name + "-back.dxf", name + ".pl3"], self.dir)
        self.assertEqual(status, 0, errors)
        doc = ezdxf.readfile(self.dir / (name + "-back.dxf"))
        auditor = doc.audit()
        self.assertEqual((len(auditor.errors), len(auditor.fixes)), (0, 0), [str(e.message) for e in auditor.fixes])
        return doc

    def assert_follows(self, chain, entity, tolerance, reference=None):
        """Every point of ours lies on ezdxf's flattening of the entity (or on the reference chain given) and
        every point of that on ours."""
        reference = reference or [tuple(v) for v in entity.flattening(tolerance / 10)]
        for p in chain:
            self.assertLess(distance_to_chain(p, reference), tolerance, ("ours off the curve", p))
        for p in reference:
            self.assertLess(distance_to_chain(p, chain), tolerance, ("the curve off ours", p))

    def test_ellipses_at_several_angles_and_parameters(self):
        doc = ezdxf.new("R2018")
        msp = doc.modelspace()
        ellipses = [
            msp.add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5),
            msp.add_ellipse((30, 0, 2), major_axis=(6, 8), ratio=0.3, start_param=0.5, end_param=4),
            msp.add_ellipse((60, 0), major_axis=(0, -3), ratio=1, start_param=5, end_param=1),
            msp.add_ellipse((90, 0), major_axis=(200, 100), ratio=0.1, start_param=math.pi, end_param=2 * math.pi),
            msp.add_ellipse((0, 40), major_axis=(5, 0), ratio=0.6, dxfattribs={"extrusion": (0, 0, -1)},
                            start_param=0, end_param=1.5),
            msp.add_ellipse((30, 40, 5), major_axis=(0, 4, 3), ratio=0.5, dxfattribs={"extrusion": (1, 0, 0)}),
        ]
        _, records, _ = self.translate(doc)
        self.assertEqual({r["type"] for r in records}, {1})
        self.assertEqual(len(records), len(ellipses))
        for record, ellipse in zip(records, ellipses):
            size = ellipse.dxf.major_axis.magnitude
            self.assert_follows(record["points"], ellipse, 0.02 * size)
            full = math.isclose(ellipse.dxf.end_param - ellipse.dxf.start_param, 2 * math.pi)
            self.assertEqual(record["points"][0] == record["points"][-1], full)
        self.assert_round_trip_audits_clean()

    def test_splines_by_control_points_and_by_fit_points(self):
        doc = ezdxf.new("R2018")
        msp = doc.modelspace()
        fit = [(0, 0, 0), (10, 8, 0), (20, -3, 0), (35, 5, 2), (40, 20, 0)]
        splines = [
            msp.add_spline(fit),
            msp.add_spline([(0, 30), (10, 40), (20, 25)]),
            msp.add_open_spline([(0, 60), (10, 75), (25, 50), (40, 70), (55, 60)], degree=3),
            msp.add_rational_spline([(0, 90), (10, 100), (20, 90), (30, 100)], weights=[1, 5, 0.5, 1]),
            msp.add_spline(),
        ]
        # A long wavy spline takes more than 200 points: several records.
        splines.append(msp.add_open_spline([(100 + 2 * i, 20 * (i % 2), 0) for i in range(60)], degree=3))
        splines[4].set_closed([(60, 0, 0), (80, 0, 0), (80, 20, 0), (60, 20, 0)])
        splines[0].dxf.start_tangent = (1, 0, 0)
        splines[0].dxf.end_tangent = (0, 1, 0)
        # Two fit points: a straight curve (ezdxf cannot flatten it: its tangent estimate needs three).
        straight = msp.add_spline([(60, 40), (70, 50)])
        _, records, _ = self.translate(doc)
        self.assertEqual({r["type"] for r in records}, {1})
        chains = [[records[0]["points"]]]
        for record in records[1:]:
            if record["points"][0] == chains[-1][-1][-1]:
                chains[-1].append(record["points"])
            else:
                chains.append([record["points"]])
        self.assertEqual(len(chains), len(splines) + 1)
        self.assert_follows(joined(chains.pop()), straight, 1e-3, reference=[(60, 40, 0), (70, 50, 0)])
        self.assertGreater(len(chains[-1]), 1)
        for chain, spline in zip(chains, splines):
            self.assertTrue(all(len(points) <= 200 for points in chain))
            xs = [p[0] for p in spline.flattening(0.1)]
            self.assert_follows(joined(chain), spline, 1e-3 * max(1.0, max(xs) - min(xs)))
        self.assert_round_trip_audits_clean()

    def test_a_hatch_with_a_polyline_and_an_arc_boundary(self):
        doc = ezdxf.new("R2018")
        msp = doc.modelspace()
        hatch = msp.add_hatch(color=3)
        hatch.paths.add_polyline_path([(0, 0, 0), (10, 0, 0.5), (10, 10, 0), (0, 10, 0)], is_closed=True)
        edges = hatch.paths.add_edge_path()
        edges.add_line((2, 2), (6, 2))
        edges.add_arc((6, 4), radius=2, start_angle=-90, end_angle=90)
        edges.add_line((6, 6), (2, 6))
        edges.add_line((2, 2), (2, 6))  # given the other way round
        tilted = msp.add_hatch(color=5, dxfattribs={"extrusion": (0, 0, -1), "elevation": (0, 0, 3)})
        tilted.paths.add_edge_path().add_arc((20, 0), radius=4, start_angle=0, end_angle=360)
        _, records, errors = self.translate(doc)
        self.assertIn("dxftrans: warning: made.dxf: HATCH: 2 imported as outlines", errors.splitlines())
        self.assertEqual([(r["type"], r["colour"]) for r in records], [(1, 3), (1, 3), (1, 5)])
        references = list(ezdxf_path.from_hatch(hatch)) + list(ezdxf_path.from_hatch(tilted))
        for record, reference in zip(records, references):
            points = record["points"]
            self.assertEqual(points[0], points[-1], "a closed outline")
            # A radius of 2 is 32 drawing units: 32 steps a turn, chords up to 0.01 inside the arc.
            self.assert_follows(points, None, 0.02, reference=[tuple(v) for v in reference.flattening(0.001)])
        self.assertTrue(all(math.isclose(p[2], -3, abs_tol=1e-4) for p in records[2]["points"]))
        self.assert_round_trip_audits_clean()

    def test_mtext_with_formatting_codes_and_two_lines(self):
        doc = ezdxf.new("R2018")
        msp = doc.modelspace()
        content = "FIRST LINE\\P{\\fArial|b1;Second} line \\S1/4; at 20%%dC"
        mtext = msp.add_mtext(content, dxfattribs={"char_height": 2.5, "insert": (10, 20), "line_spacing_factor": 1.5})
        msp.add_mtext("centred and wrapped at the width", dxfattribs={
            "char_height": 1, "insert": (0, 0), "width": 12, "attachment_point": 5})
        _, records, _ = self.translate(doc)
        texts = [r["text"] for r in records]
        self.assertEqual(texts[:2], mtext.plain_text(split=True))
        self.assertEqual(texts[2:], ["centred and", "wrapped at", "the width"])
        first, second = records[0]["points"], records[1]["points"]
        # Top left: the first line's top on the insertion point, the next 5/3 of the height times 1.5 below.
        self.assertEqual([tuple(round(v, 4) for v in p) for p in first[::2]], [(10, 17.5, 0), (10, 20, 0)])
        self.assertAlmostEqual(first[0][1] - second[0][1], 2.5 * 5 / 3 * 1.5, places=3)
        # Middle centre: the lines' middles on the insertion point's vertical, the block around it.
        for record in records[2:]:
            start, end = record["points"][0], record["points"][1]
            self.assertAlmostEqual((start[0] + end[0]) / 2, 0, places=3)
        self.assertAlmostEqual(records[2]["points"][2][1] + records[4]["points"][0][1], 0, places=3)
        self.assert_round_trip_audits_clean()

    def test_an_r2018_file_with_non_ascii_layer_names_and_texts(self):
        doc = ezdxf.new("R2018")
        doc.layers.add("Café", color=3)
        doc.layers.add("Straße", color=5)
        doc.layers.add("ΛΑΜΒΔΑ", color=6)
        msp = doc.modelspace()
        msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "Café"})
        msp.add_text("Größe über 20°C", dxfattribs={"layer": "Straße", "height": 2, "insert": (0, 5)})
        msp.add_text("Λ = 5 µm, € 3", dxfattribs={"layer": "ΛΑΜΒΔΑ", "height": 2, "insert": (0, 10)})
        msp.add_mtext("Ø 20 ± 0,1", dxfattribs={"layer": "Straße", "char_height": 2, "insert": (0, 20)})
        names, records, _ = self.translate(doc)
        self.assertEqual(names[2:], ["Café", "Straße", "??????"])
        self.assertEqual([(names[r["layer"]], r["colour"], r["text"]) for r in records], [
            ("Café", 3, None), ("Straße", 5, "Größe über 20°C"), ("??????", 6, "? = 5 µm, ? 3"),
            ("Straße", 5, "? 20 ± 0,1")])
        # The same file as ezdxf writes it for R2000: in its code page, with \\U+ for the Greek letters.
        doc.dxfversion = "R2000"
        names_2000, records_2000, _ = self.translate(doc, "made2000")
        self.assertEqual((names_2000, [r["text"] for r in records_2000]), (names, [r["text"] for r in records]))
        # Layer names the DXF export can write as they are: the round trip opens in ezdxf.
        doc.layers.remove("ΛΑΜΒΔΑ")
        for entity in msp.query('*[layer=="ΛΑΜΒΔΑ"]'):
            entity.dxf.layer = "Café"
        self.translate(doc, "latin")
        back = self.assert_round_trip_audits_clean("latin")
        self.assertEqual(len(back.modelspace().query("TEXT")), 3)


if __name__ == "__main__":
    unittest.main()
