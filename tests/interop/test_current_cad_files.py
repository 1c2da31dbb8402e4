"""The fixtures of current_cad_fixtures.py through `dxftrans FILE.DXF`: each
becomes the drawing it must give, what ezdxf draws for it is kept in three
and in two dimensions (round_trip.py), and the DXF written back opens in
ezdxf without an audit error."""
import math
import pathlib
import shutil
import tempfile
import unittest

import ezdxf

import round_trip_file
from current_cad_fixtures import FIXTURES
from test_ezdxf_modern import read_drawing, run


def close(a, b, tolerance=1e-3):
    return all(math.isclose(x, y, abs_tol=tolerance) for x, y in zip(a, b))


class CurrentCadFiles(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-current-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def translate(self, name, *options, status=0):
        """The drawing the fixture gives (three-dimensional unless --2d is among the options): its layer
        names, its records and the warnings."""
        FIXTURES[name](self.dir / (name + ".dxf"))
        three_d = "--2d" not in options
        code, errors = run(["-q", *(["--3d"] if three_d else []), *options, name + ".dxf"], self.dir)
        self.assertEqual(code, status, errors)
        names, records = read_drawing(self.dir / (name + (".pl3" if three_d else ".pl2")))
        return names, records, errors

    def test_every_fixture_keeps_what_ezdxf_draws_for_it(self):
        for name, make in FIXTURES.items():
            with self.subTest(fixture=name):
                source = self.dir / (name + ".dxf")
                make(source)
                faults = round_trip_file.check(source, self.dir, True) + round_trip_file.check(source, self.dir, False)
                self.assertEqual(faults, [])

    def test_240_blocks_are_kept_under_large_and_lost_with_exit_1_without(self):
        _, records, errors = self.translate("many_blocks", "--2d", "--large")
        self.assertEqual(errors, "")
        self.assertEqual(sorted(r["points"][0][0] for r in records), list(range(240)))
        FIXTURES["many_blocks"](self.dir / "many_blocks.dxf")
        code, errors = run(["-q", "many_blocks.dxf"], self.dir)
        self.assertEqual(code, 1)
        # The 240 and the two layouts of an R2000 file, *Model_Space and *Paper_Space.
        self.assertIn("8 BLOCKs after the 234th added to the 234th block", errors)

    def test_thick_lines_seen_from_above_and_faces_of_two_corners_are_lines(self):
        _, records, errors = self.translate("thick_lines", "--2d")
        chains = [(r["type"], [p[:2] for p in r["points"]]) for r in records]
        self.assertEqual(chains, [(1, [(0, 0), (10, 0)]), (1, [(0, 5), (10, 5), (10, 10)]),
                                  (16, [(20, 0), (22, 0), (22, 0)]), (1, [(0, 20), (10, 20)]),
                                  (1, [(0, 30), (10, 30)])])
        self.assertEqual(errors, "")
        _, records, _ = self.translate("thick_lines")
        types = [r["type"] for r in records]
        # Walls: one for the line, two for the polyline, a ring of eight around the circle.
        self.assertEqual(types, [31] + [31] * 2 + [16] + [31] * 8 + [1, 31])
        self.assertEqual(records[12]["points"], [(0, 20, 0), (10, 20, 0)])

    def test_entities_on_hidden_layers_are_kept_and_told_or_left_out(self):
        names, records, errors = self.translate("hidden_layers", "--2d")
        on = {names[r["layer"]] for r in records}
        self.assertEqual(on, {"SHOWN", "OFF", "FROZEN"})
        self.assertIn("3 entities on layers that are off or frozen kept (--visible-only leaves them out): "
                      "FROZEN, OFF", errors)
        names, records, errors = self.translate("hidden_layers", "--2d", "--visible-only")
        # The visible line, and the block's line on layer 0 drawn on the reference's layer.
        self.assertEqual([(names[r["layer"]], [p[:2] for p in r["points"]]) for r in records],
                         [("SHOWN", [(0, 0), (10, 0)]), ("SHOWN", [(20, 0), (20, 1)])])
        self.assertIn("3 entities on layers that are off or frozen left out: FROZEN, OFF", errors)

    def test_a_table_is_its_block_at_its_insertion_point(self):
        _, records, errors = self.translate("table", "--2d")
        lines = sorted(tuple(p[:2] for p in r["points"]) for r in records if r["type"] == 1)
        self.assertEqual(len(lines), 6)
        self.assertIn(((100, 50), (100, 46)), lines)  # the left border
        self.assertIn(((100, 46), (120, 46)), lines)  # the bottom
        self.assertEqual(sorted(r["text"] for r in records if r["type"] == 3), ["R0C0", "R0C1", "R1C0", "R1C1"])
        self.assertEqual(errors, "")

    def test_arc_and_jogged_dimensions_draw_their_blocks(self):
        _, records, errors = self.translate("arc_dimensions")
        self.assertEqual(errors, "")
        self.assertIn("R5", [r["text"] for r in records])
        self.assertIn([(30, 0, 0), (35, 3, 0), (34, 5, 0), (38, 8, 0)], [r["points"] for r in records])

    def test_a_mesh_is_its_faces(self):
        _, records, errors = self.translate("mesh")
        self.assertEqual(errors, "")
        self.assertEqual([(r["type"], len(r["points"])) for r in records], [(31, 5)] * 6)
        self.assertEqual(records[0]["points"], [(0, 0, 0), (0, 4, 0), (4, 4, 0), (4, 0, 0), (0, 0, 0)])
        _, records, _ = self.translate("mesh", "--2d")
        self.assertEqual([(r["type"], len(r["points"])) for r in records], [(1, 5)] * 6)

    def test_texts_longer_than_255_bytes_keep_every_word(self):
        _, records, errors = self.translate("long_texts", "--2d")
        self.assertEqual(errors, "")
        source = ezdxf.readfile(self.dir / "long_texts.dxf")
        words = [w for e in source.modelspace() for w in e.plain_text().split()]
        self.assertGreater(len(words), 80)
        drawn = [w for r in records if r["type"] == 3 for w in r["text"].split()]
        self.assertEqual(sorted(drawn), sorted(words))

    def test_a_proxy_entity_is_what_its_graphics_draw(self):
        _, records, errors = self.translate("proxy_entity", "--2d")
        self.assertEqual(errors, "")
        expected = [
            (1, [(0, 0), (10, 0), (10, 5)], None),
            (16, [(20, 0), (22, 0), (22, 0)], None),
            (16, [(30, 0), (33, 0), (30, 3)], None),  # a quarter turn from its start direction
            (3, [(0, 10), (2 / 6 * 67 * 0.8, 10), (0, 12)], "PROXY TEXT"),
        ]
        self.assertEqual([(r["type"], r["text"]) for r in records], [(t, text) for t, _, text in expected])
        for record, (_, points, _) in zip(records, expected):
            self.assertTrue(all(close(p[:2], q) for p, q in zip(record["points"], points)), record)

    def test_a_multiline_is_its_parallel_lines_with_its_styles_caps(self):
        _, records, errors = self.translate("multiline", "--2d")
        self.assertEqual(errors, "")
        chains = [(r["colour"], [tuple(round(c, 3) for c in p[:2]) for p in r["points"]]) for r in records]
        # The style THREE: offsets 0.5, 0, -0.5 in red, green and blue, square caps at both ends.
        self.assertEqual(chains[:5], [(1, [(0, 0), (10, 0), (10, 10)]), (3, [(0, -0.5), (10.5, -0.5), (10.5, 10)]),
                                      (5, [(0, -1), (11, -1), (11, 10)]), (1, [(0, 0), (0, -1)]),
                                      (5, [(11, 10), (10, 10)])])
        # The standard style: two lines around a closed square, no caps.
        self.assertEqual(len(chains), 7)
        self.assertEqual(chains[5][1][0], chains[5][1][-1])

    def test_leaders_are_their_lines_and_arrowheads(self):
        _, records, errors = self.translate("leaders", "--2d")
        self.assertEqual(errors, "")
        self.assertEqual([p[:2] for p in records[0]["points"]], [(0, 0), (5, 5), (10, 5)])
        # The closed filled arrowhead of the metric standard style: a face 2.5 long at the tip.
        self.assertEqual(records[1]["type"], 31)
        self.assertTrue(close(records[1]["points"][1][:2], (0, 0)))
        # The spline through the second leader's vertices, then its open arrowhead's lines.
        spline = records[2]["points"]
        self.assertTrue(close(spline[0][:2], (20, 0)) and close(spline[-1][:2], (30, 5)))
        self.assertGreater(len(spline), 10)
        self.assertTrue(all(r["type"] == 1 for r in records[3:]))

    def test_a_multileader_is_its_text_and_its_leader_lines(self):
        _, records, errors = self.translate("multileaders", "--2d")
        self.assertEqual(errors, "")
        self.assertEqual([r["text"] for r in records if r["type"] == 3], ["NOTE TEXT"])
        # Two leader lines, each with its arrowhead, from (-10, -5) and (-10, 5) to the landing.
        lines = [r["points"] for r in records if r["type"] == 1]
        self.assertEqual(len(lines), 2)
        self.assertTrue(all(close(line[-1][:2], (-2.0, -0.5)) for line in lines), lines)
        self.assertEqual(sum(1 for r in records if r["type"] == 31), 2)

    def test_a_tolerance_is_its_frames_and_texts(self):
        _, records, errors = self.translate("tolerance", "--2d")
        self.assertEqual(errors, "")
        self.assertEqual([r["text"] for r in records if r["type"] == 3], ["POS", "0.1", "A", "STR", "0.05"])
        frames = [r["points"] for r in records if r["type"] == 1]
        self.assertEqual(len(frames), 5)
        self.assertTrue(all(len(f) == 5 and f[0] == f[-1] for f in frames))
        # The first frame starts at the insertion point, at the middle of its height.
        self.assertTrue(close(frames[0][0][:2], (10, 20 - 2.5)) and close(frames[0][3][:2], (10, 20 + 2.5)), frames[0])

    def test_dimensions_without_blocks_are_the_drawings_own_dimension_records(self):
        _, records, errors = self.translate("dimensions_without_blocks", "--2d")
        self.assertEqual(errors, "")
        # Linear, aligned, angular, radius, diameter: the drawing's records; ordinate: its line and text.
        self.assertEqual([r["type"] for r in records], [18, 18, 19, 72, 72, 1, 3])
        self.assertEqual([p[:2] for p in records[0]["points"][:2]], [(0, 5), (10, 5)])
        code, errors = run(["-q", "-o", "back.dxf", "dimensions_without_blocks.pl2"], self.dir)
        self.assertEqual(code, 0, errors)
        texts = [e.dxf.text for e in ezdxf.readfile(self.dir / "back.dxf").modelspace().query("TEXT")]
        self.assertEqual(texts, ["10.000", "14.142", "45.000", "3.000", "6.000", "0"])

    def test_justified_texts_hang_on_their_alignment_points(self):
        _, records, _ = self.translate("dxflib_texts")
        texts = {r["text"]: r["points"] for r in records if r["type"] == 3}
        length = {text: 2.5 / 6 * (7 * len(text) - 3) * 0.8 for text in texts}
        # Start and end of the baseline: a centred text's middle, a right one's end on group 11;
        # a middle one half its height lower, a top one its height.
        expected = {
            "CENTRED": ((50 - length["CENTRED"] / 2, 20), (50 + length["CENTRED"] / 2, 20)),
            "RIGHT": ((80 - length["RIGHT"], 20), (80, 20)),
            "MIDDLE": ((50 - length["MIDDLE"] / 2, 38.75), (50 + length["MIDDLE"] / 2, 38.75)),
            "TOP CENTRE": ((80 - length["TOP CENTRE"] / 2, 37.5), (80 + length["TOP CENTRE"] / 2, 37.5)),
        }
        for text, (start, end) in expected.items():
            with self.subTest(text=text):
                self.assertTrue(close(texts[text][0][:2], start), texts[text])
                self.assertTrue(close(texts[text][1][:2], end), texts[text])


if __name__ == "__main__":
    unittest.main()
