"""DXF files made with ezdxf (geometry_fixtures.py) become the drawings that
keep their geometry: planes of their own, corners in any order, closed and
bulged polylines, a polyline's own colour, arrays, polyface meshes, BYBLOCK,
many block references, unequally scaled circles, LWPOLYLINEs and colours."""
import math
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

from geometry_fixtures import FIXTURES, scaled
from test_dxf_import_corpus import read_drawing, run


def close(a, b, tolerance=1e-3):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=tolerance) for x, y in zip(a, b))


class FixturesBecomeTheirDrawings(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-geometry-"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def translate(self, name):
        make, three_d = FIXTURES[name]
        make(self.folder / (name + ".dxf"))
        result = run(["-q"] + (["--3d"] if three_d else []) + [name + ".dxf"], self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.warnings = result.stderr.decode()
        return read_drawing(self.folder / (name + (".pl3" if three_d else ".pl2")))

    def assertPoints(self, record, *points):
        expected = scaled(*points)
        self.assertEqual(len(record["points"]), len(expected), record)
        for got, want in zip(record["points"], expected):
            self.assertTrue(close(got, want), (record, expected))

    def test_planes_of_their_own(self):
        _, _, records = self.translate("extrusions")
        self.assertEqual([r["type"] for r in records], [16, 3, 1, 1])
        arc, text, tilted, line = records  # the block's copy comes last
        # Mirrored across the Y axis and running the other way; the fourth
        # point fixes the plane beside the end.
        self.assertPoints(arc, (-10, 5, 0), (-10, 6, 0), (-11, 5, 0), (-1, 16, 0))
        self.assertPoints(text, (-1, 2, 0), (-4.2, 2, 0), (-1, 8, 0))
        self.assertPoints(line, (-10, 3, 0), (-11, 3, 0))
        # The plane whose Z is world X: its X is world Y, its Y world Z.
        self.assertPoints(tilted, (0, 0, 0), (0, 2, 0), (0, 2, -2))

    def test_corners_last_to_first(self):
        _, _, records = self.translate("reversed_corners")
        self.assertEqual(len(records), 1)
        self.assertEqual(records[0]["type"], 31)
        self.assertPoints(records[0], (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 0))

    def test_closed_bulged_and_fitted_polylines(self):
        _, _, records = self.translate("closed_and_bulged")
        self.assertEqual([r["type"] for r in records], [1, 16, 1, 4])
        triangle, half_circle, straight, fitted = records
        self.assertPoints(triangle, (0, 0), (4, 0), (4, 3), (0, 0))
        self.assertPoints(half_circle, (2, 10), (0, 10), (4, 10))
        self.assertPoints(straight, (4, 10), (4, 14))
        self.assertPoints(fitted, (0, 20), (1, 21), (2, 20))

    def test_a_polyline_keeps_its_own_colour(self):
        _, names, records = self.translate("polyline_style")
        self.assertEqual([(r["type"], r["colour"]) for r in records], [(1, 3)])

    def test_every_copy_of_an_array(self):
        _, _, records = self.translate("insert_array")
        starts = sorted((round(r["points"][0][0] / 16, 3) + 0.0, round(r["points"][0][1] / 16, 3) + 0.0)
                        for r in records)
        # Columns 10 apart along the turned X axis (up), rows 5 apart along its Y axis (left).
        self.assertEqual(starts, [(-5.0, 0.0), (-5.0, 10.0), (-5.0, 20.0), (0.0, 0.0), (0.0, 10.0), (0.0, 20.0)])
        for r in records:
            self.assertTrue(math.isclose(r["points"][1][1] - r["points"][0][1], 16.0, abs_tol=1e-3), r)

    def test_polyface_faces(self):
        _, _, records = self.translate("polyface")
        self.assertEqual([r["type"] for r in records], [31, 31])
        self.assertPoints(records[0], (0, 0, 0), (1, 0, 0), (1, 1, -1), (0, 0, 0))
        self.assertPoints(records[1], (0, 0, 0), (1, 1, -1), (0, 1, 0), (0, 0, 0))

    def test_by_block_and_by_layer(self):
        _, names, records = self.translate("by_block")
        doors = names.index("DOORS")
        self.assertEqual([(r["layer"], r["colour"], r["line_type"]) for r in records],
                         [(doors, 3, 1), (doors, 3, 1), (0, 5, 0), (0, 7, 0)])

    def test_ten_thousand_references_expand_whole(self):
        _, _, records = self.translate("many_inserts")
        self.assertEqual(len(records), 20000)
        self.assertNotIn("not expanded", self.warnings)
        self.assertNotIn("text", self.warnings)

    def test_a_circle_scaled_unequally_is_an_ellipse(self):
        _, _, records = self.translate("unequal_scales")
        self.assertEqual([r["type"] for r in records], [1])
        for x, y in records[0]["points"]:
            self.assertAlmostEqual((x / 32) ** 2 + (y / 16) ** 2, 1.0, places=4)

    def test_an_lwpolyline_is_the_polyline_of_its_vertices(self):
        light = self.translate("light_polyline")
        heavy = self.translate("heavy_polyline")
        self.assertEqual(light, heavy)
        self.assertEqual([r["type"] for r in light[2]], [1, 16, 1])
        self.assertPoints(light[2][1], (-4, 2, 2), (-4, 4, 2), (-4, 0, 2), (6, 11, 2))

    def test_colours_become_the_nearest_drawing_colour(self):
        _, _, records = self.translate("colours")
        self.assertEqual([r["colour"] for r in records], [1, 1, 4, 16, 5, 8])


class ExportedLayerNames(unittest.TestCase):
    def test_names_with_characters_dxf_refuses_open_in_ezdxf(self):
        with tempfile.TemporaryDirectory(prefix="dxf-layer-names-") as name:
            folder = pathlib.Path(name)
            (folder / "NAMES.PL2").write_bytes(b"0 0 10 10 0\r\n23 2 0 0 0 0\r\nA/B:C\r\nX=Y?\r\n"
                                               b"1 2 1 0 0 3 0\r\n0 0\r\n1 1\r\n21 1 0 0 0 0\r\n"
                                               b"1 2 1 0 0 4 0\r\n1 1\r\n2 2\r\n\x1a")
            result = run(["-q", "NAMES.PL2"], folder)
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            doc = ezdxf.readfile(folder / "NAMES.DXF")
            self.assertEqual(sorted(e.dxf.layer for e in doc.modelspace()), ["A_B_C", "X_Y_"])
            self.assertTrue({"A_B_C", "X_Y_"} <= {layer.dxf.name for layer in doc.layers})
            auditor = doc.audit()
            self.assertEqual(len(auditor.errors), 0, [str(e) for e in auditor.errors])


if __name__ == "__main__":
    unittest.main()
