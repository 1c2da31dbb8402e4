"""DXF files of other software through `dxftrans FILE.DXF`: every file of the
shared corpus imports without a crash, a hang or a sanitizer report, and DXF
files that ezdxf writes become the drawings the import rules give."""
import math
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

import corpus
import drawing_file

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DXFTRANS = BUILD / "dxftrans"
UNITS = 16  # drawing units per DXF unit


def run(arguments, cwd):
    return subprocess.run([str(DXFTRANS), *arguments], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=120)


def read_drawing(path):
    """The header line, the layer names and the records of a drawing dxftrans wrote."""
    return drawing_file.read_drawing(path)


def scaled(*points):
    return [tuple(UNITS * c for c in point) for point in points]


def close(a, b, tolerance=0.01):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=tolerance) for x, y in zip(a, b))


class CorpusImports(unittest.TestCase):
    @corpus.needs_corpus
    def test_every_corpus_file_imports_without_a_fault(self):
        files = corpus.dxf_files()
        self.assertGreater(len(files), 30)
        with tempfile.TemporaryDirectory(prefix="dxf-corpus-") as folder:
            for source in files:
                for form in ([], ["--3d"]):
                    with self.subTest(file=source.name, form=form):
                        shutil.copy(source, pathlib.Path(folder) / source.name)
                        result = run(["-q", *form, source.name], folder)
                        errors = result.stderr.decode("utf-8", "replace")
                        self.assertEqual(result.returncode, 0, errors)
                        self.assertNotIn("Sanitizer", errors)
                        self.assertNotIn("runtime error", errors)
                        for line in errors.splitlines():
                            self.assertTrue(line.startswith("dxftrans: warning: " + source.name + ": "), line)
                        output = pathlib.Path(folder) / (source.stem + (".pl3" if form else ".pl2"))
                        read_drawing(output)


def dxf_version(path):
    """The $ACADVER of a DXF file, "" when its HEADER has none."""
    lines = path.read_bytes().split(b"\n")
    for at, line in enumerate(lines[:-2]):
        if line.strip() == b"$ACADVER":
            return lines[at + 2].strip().decode("latin-1")
    return ""


class CurrentFiles(unittest.TestCase):
    """Files of current programs (R2000 and later) hold subclass markers,
    handles, application groups and extended data: none of them is an
    invalid number."""

    @corpus.needs_corpus
    def test_no_corpus_file_of_r2000_or_later_gives_an_invalid_number(self):
        current = [path for path in corpus.dxf_files() if dxf_version(path) >= "AC1015"]
        self.assertGreaterEqual(len(current), 4)
        with tempfile.TemporaryDirectory(prefix="dxf-current-") as folder:
            for source in current:
                with self.subTest(file=source.name, version=dxf_version(source)):
                    shutil.copy(source, pathlib.Path(folder) / source.name)
                    result = run(["-q", source.name], folder)
                    self.assertEqual(result.returncode, 0)
                    self.assertNotIn("invalid number", result.stderr.decode("utf-8", "replace"))

    def test_one_drawing_written_as_r12_r2000_and_r2018_imports_alike(self):
        drawings = {}
        with tempfile.TemporaryDirectory(prefix="dxf-versions-") as name:
            folder = pathlib.Path(name)
            for version in ("R12", "R2000", "R2018"):
                doc = ezdxf.new(version)
                doc.layers.add("WALLS", color=3, linetype="DASHED")
                doc.layers.add("FURNITURE_OLD", color=5)  # found by its first 9 characters
                door = doc.blocks.new("DOOR")
                door.add_line((0, 0), (1, 0), dxfattribs={"layer": "WALLS"})
                msp = doc.modelspace()
                line = msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "WALLS"})
                line.set_xdata("PLANCRAFT_TEST", [(1000, "a note"), (1040, 3.5), (1070, 7)])
                msp.add_circle((5, 5), 2, dxfattribs={"layer": "FURNITURE_OLD"})
                msp.add_arc((0, 0), 3, 0, 90)
                msp.add_text("EOF", dxfattribs={"height": 1, "layer": "FURNITURE_OLD"}).set_placement((1, 1))
                msp.add_point((2, 3))
                msp.add_blockref("DOOR", (20, 0))
                doc.saveas(folder / f"{version}.dxf")
                result = run(["-q", f"{version}.dxf"], folder)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn("invalid number", result.stderr.decode("utf-8", "replace"), version)
                drawings[version] = read_drawing(folder / f"{version}.pl2")
        header, names, records = drawings["R12"]
        self.assertIn("FURNITURE", names)
        furniture = names.index("FURNITURE")
        # The circle and the text named EOF on the long-named layer, in its colour.
        self.assertEqual([(r["type"], r["colour"], r["text"]) for r in records if r["layer"] == furniture],
                         [(16, 5, None), (3, 5, "EOF")])
        self.assertEqual(records[-1]["type"], 1, "the block reference after the text is expanded")
        for version in ("R2000", "R2018"):
            self.assertEqual(drawings[version], drawings["R12"], version)


class ShellForm(unittest.TestCase):
    def test_names_warnings_and_exit_statuses(self):
        with tempfile.TemporaryDirectory(prefix="dxf-shell-") as name:
            folder = pathlib.Path(name)
            doc = ezdxf.new("R12")
            doc.modelspace().add_line((0, 0), (1, 1))
            doc.modelspace().add_shape("X", (0, 0))
            doc.saveas(folder / "Plan One.DXF")
            (folder / "out").mkdir()
            result = run(["-d", "out", "--3d", "Plan One.DXF"], folder)
            self.assertEqual(result.returncode, 0)
            self.assertEqual(result.stdout.decode(), "Translating Plan One.DXF to out/Plan One.PL3...\n")
            warnings = result.stderr.decode().splitlines()
            self.assertIn("dxftrans: warning: Plan One.DXF: SHAPE: 1 not translated", warnings)
            self.assertTrue(all(line.startswith("dxftrans: warning: Plan One.DXF: ") for line in warnings), warnings)
            self.assertFalse([line for line in warnings if "invalid numbers" in line], "handles (105) are texts")
            _, _, records = read_drawing(folder / "out" / "Plan One.PL3")
            self.assertEqual(records[0]["points"], scaled((0, 0, 0), (1, 1, 0)))
            result = run(["-q", "-o", "drawing.pl2", "Plan One.DXF"], folder)
            self.assertEqual(result.returncode, 0)
            self.assertTrue((folder / "drawing.pl2").exists())
            result = run(["-q", "missing.dxf", "Plan One.DXF"], folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([line for line in result.stderr.decode().splitlines() if "warning" not in line],
                             ["dxftrans: missing.dxf: no such file"])
            self.assertTrue((folder / "Plan One.PL2").exists(), "the good file is still translated")
            result = run(["-o", "no/such/folder/x.pl2", "Plan One.DXF"], folder)
            self.assertEqual(result.returncode, 1)
            self.assertIn("no/such/folder/x.pl2: cannot be created", result.stderr.decode())


class EzdxfDrawingsImport(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-ezdxf-"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def translate(self, doc, *options):
        doc.saveas(self.folder / "made.dxf")
        result = run(["-q", *options, "made.dxf"], self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return read_drawing(self.folder / ("made.pl3" if "--3d" in options else "made.pl2"))

    def test_lines_solids_and_faces(self):
        doc = ezdxf.new("R12")
        doc.layers.add("WALLS", color=3, linetype="DASHED")
        msp = doc.modelspace()
        msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "WALLS"})
        msp.add_line((10, 0), (10, 5), dxfattribs={"color": 5})  # continues the first: joined
        msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"layer": "WALLS"})
        msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 1)])  # not plane: two triangles
        msp.add_line((0, 0, 0), (1, 0, 0), dxfattribs={"thickness": 2})  # a wall, not a line
        header, names, records = self.translate(doc, "--3d")
        walls = names.index("WALLS")
        self.assertEqual([(r["type"], r["layer"]) for r in records],
                         [(1, walls), (31, walls), (31, 0), (31, 0), (31, 0)])
        line, solid, first, second, wall = records
        self.assertEqual(line["points"], scaled((0, 0, 0), (10, 0, 0), (10, 5, 0)))
        self.assertEqual((line["colour"], line["line_type"]), (3, 1), "the joined LINE keeps the first's style")
        self.assertEqual(solid["points"], scaled((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 0)))
        self.assertEqual(first["points"], scaled((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 0, 0)))
        self.assertEqual(second["points"], scaled((0, 0, 0), (1, 1, 0), (0, 1, -1), (0, 0, 0)))
        self.assertEqual(wall["points"], scaled((0, 0, 0), (1, 0, 0), (1, 0, -2), (0, 0, -2), (0, 0, 0)))
        self.assertEqual(header, "0.0000 0.0000 160.0000 80.0000 0 -32.0000 80.0000")

    def test_blocks_scaled_rotated_mirrored_and_nested(self):
        doc = ezdxf.new("R12")
        door = doc.blocks.new("DOOR", base_point=(1, 1))
        door.add_line((1, 1), (2, 1))
        outer = doc.blocks.new("OUTER")
        outer.add_blockref("DOOR", (5, 0))
        msp = doc.modelspace()
        msp.add_blockref("DOOR", (10, 10), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
        msp.add_blockref("DOOR", (20, 0), dxfattribs={"xscale": -1})
        msp.add_blockref("OUTER", (0, 30))
        msp.add_blockref("UNDEFINED", (0, 0))
        _, _, records = self.translate(doc)
        self.assertEqual(len(records), 3)
        for record, expected in zip(records, [[(10, 10), (10, 12)], [(20, 0), (19, 0)], [(5, 30), (6, 30)]]):
            self.assertEqual(record["type"], 1)
            for got, want in zip(record["points"], scaled(*expected)):
                self.assertTrue(close(got, want), (record, expected))

    def test_a_dimension_draws_its_anonymous_block_in_place(self):
        doc = ezdxf.new("R12", setup=True)
        msp = doc.modelspace()
        dimension = msp.add_linear_dim(base=(0, -5), p1=(0, 0), p2=(10, 0))
        dimension.render()
        block = doc.blocks[dimension.dimension.dxf.geometry]
        expected = [scaled((line.dxf.start.x, line.dxf.start.y), (line.dxf.end.x, line.dxf.end.y))
                for line in block.query("LINE")]
        self.assertGreater(len(expected), 0)
        _, _, records = self.translate(doc)
        chains = [[p[:2] for p in r["points"]] for r in records if r["type"] == 1]
        for start, end in expected:
            found = any(close(chain[i], start) and close(chain[i + 1], end)
                        for chain in chains for i in range(len(chain) - 1))
            self.assertTrue(found, (start, end, chains))


if __name__ == "__main__":
    unittest.main()
