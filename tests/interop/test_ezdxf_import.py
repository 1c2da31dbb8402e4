"""DXF files written by ezdxf import to the drawing records they stand for,
and a drawing survives the way to DXF and back with its arcs, circles and
texts."""
import collections
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf
from ezdxf.enums import TextEntityAlignment

import drawing_file

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DATA = pathlib.Path(__file__).resolve().parents[2] / "data"


def dxftrans(*arguments, cwd):
    result = subprocess.run([str(BUILD / "dxftrans"), "-q", *arguments], cwd=cwd, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    return result


def drawing_records(path):
    """(type code, count, text) of every entity record of a drawing file."""
    return [(r["type"], r["count"], r["text"]) for r in drawing_file.read_drawing(path)[2]]


def make_fixture(path):
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_circle((10, 10), 5, dxfattribs={"thickness": 2, "layer": "ROUND"})
    msp.add_arc((30, 10), 4, 90, 180, dxfattribs={"layer": "ROUND"})
    msp.add_arc((50, 10), 4, 0, 90, dxfattribs={"extrusion": (0, 0, -1), "layer": "ROUND"})
    alignments = [TextEntityAlignment.LEFT, TextEntityAlignment.CENTER, TextEntityAlignment.RIGHT,
                  TextEntityAlignment.MIDDLE, TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT,
                  TextEntityAlignment.TOP_LEFT]
    for i, align in enumerate(alignments):
        text = msp.add_text("ABC", dxfattribs={"height": 6, "layer": "NOTES"})
        if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
            text.set_placement((0, 40 + 10 * i), (30, 40 + 10 * i), align=align)
        else:
            text.set_placement((0, 40 + 10 * i), align=align)
    block = doc.blocks.new("TAG")
    block.add_line((0, 0), (5, 0))
    block.add_attdef("NAME", (0, 2), dxfattribs={"height": 1})
    msp.add_blockref("TAG", (100, 100)).add_auto_attribs({"NAME": "door"})
    msp.add_polyline2d([(0, 0, 0, 0, 0), (10, 0, 0, 0, 1), (20, 0, 0, 0, 0), (30, 10, 0, 0, 0)], format="xyseb")
    mesh = msp.add_polymesh(size=(4, 5))
    for m in range(4):
        for n in range(5):
            mesh.set_mesh_vertex((m, n), (m * 10, n * 10, m * n))
    doc.saveas(path)


class EzdxfFilesImport(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-ezdxf-import-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_fixture_becomes_its_drawing_records(self):
        make_fixture(self.dir / "fixture.dxf")
        dxftrans("--3d", "-o", "fixture.pl3", "fixture.dxf", cwd=self.dir)
        records = drawing_records(self.dir / "fixture.pl3")
        counts = collections.Counter(code for code, _, _ in records)
        # The circle, both arcs and the polyline's bulged segment are
        # three-point arcs with the fourth point of the 3-D form; the
        # circle's thickness gives its walls as faces.
        self.assertEqual([count for code, count, _ in records if code == 16], [4, 4, 4, 4])
        self.assertGreater(counts[31], 0)
        self.assertEqual([text for code, _, text in records if code == 3], ["ABC"] * 7)
        # The attribute of the inserted block and the block's attribute definition.
        self.assertEqual(sorted(text for code, _, text in records if code == 15), ["NAME: ", "door"])
        # A, B(bulge), C, D: a straight run, the arc from B to C, a straight
        # run; then the block's line.
        self.assertEqual([(code, count) for code, count, _ in records if code in (1, 4)],
                         [(1, 2), (1, 2), (1, 2)])
        # The 4 x 5 mesh: a header counting its rows, then the rows.
        mesh = [(code, count) for code, count, _ in records if code in (32, 33)]
        self.assertEqual(mesh, [(32, 4)] + [(33, 5)] * 4)

    def test_round_trip_keeps_arcs_circles_and_texts(self):
        shutil.copy(DATA / "PLAN.PL2", self.dir / "PLAN.PL2")
        dxftrans("-o", "first.dxf", "PLAN.PL2", cwd=self.dir)
        dxftrans("-o", "back.pl2", "first.dxf", cwd=self.dir)
        dxftrans("-o", "second.dxf", "back.pl2", cwd=self.dir)
        kinds = []
        for name in ("first.dxf", "second.dxf"):
            doc = ezdxf.readfile(self.dir / name)
            auditor = doc.audit()
            self.assertEqual((len(auditor.errors), len(auditor.fixes)), (0, 0), name)
            count = collections.Counter(e.dxftype() for e in doc.modelspace())
            kinds.append({kind: count[kind] for kind in ("ARC", "CIRCLE", "TEXT")})
            if name == "first.dxf":
                texts = sorted(e.dxf.text for e in doc.modelspace().query("TEXT"))
            else:
                self.assertEqual(sorted(e.dxf.text for e in doc.modelspace().query("TEXT")), texts)
        self.assertEqual(kinds[0], kinds[1])
        self.assertGreater(kinds[0]["ARC"] + kinds[0]["CIRCLE"], 0)


if __name__ == "__main__":
    unittest.main()
