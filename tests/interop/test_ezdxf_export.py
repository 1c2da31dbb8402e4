"""The DXF files dxftrans writes, read back by ezdxf (Debian's python3-ezdxf).

Every drawing is exported once through the shell form of dxftrans and read
with ezdxf.readfile: the audit must find nothing to report or mend (with
the golden folder's minimal template, which has no LTYPE table, it mends the
entities that name its undefined line types, and nothing else), the layer
table must hold the drawing's layers with the colour and line type of
each layer's first entity, the header must carry the drawing's extents, and
the entities must be the ones the drawing's records give.

The expected entities are written per record type and layer, as the records
of the drawing give them. Only the rows whose record type has an exporter
in the dispatch table (make_exporters() in dxfout/entity_export.cpp) are
counted, so the expectation grows as exporters are added; a type without an
exporter must write nothing at all.
"""
import collections
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

import ezdxf
from ezdxf.audit import AuditError

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
DXFTRANS = BUILD / "dxftrans"
GOLDEN = ROOT / "tests" / "fixtures" / "golden"
DATA = ROOT / "data"
EXPORT_DRIVER = ROOT / "dxfout" / "entity_export.cpp"
RECORD_TYPES = ROOT / "format" / "record_types.h"


def exported_types():
    """The record type codes that make_exporters() gives an exporter."""
    source = EXPORT_DRIVER.read_text()
    body = re.search(r"make_exporters\(\)\s*\{(.*?)\n\}", source, re.S)
    if body is None:
        raise AssertionError("make_exporters() not found in " + str(EXPORT_DRIVER))
    names = dict(re.findall(r"constexpr int (TYPE_\w+) = (\d+);", RECORD_TYPES.read_text()))
    types = {int(names.get(code, code)) for code in re.findall(r"table\[(\w+)\]\s*=", body.group(1))}
    if 1 not in types:
        raise AssertionError("the dispatch table in make_exporters() could not be read")
    return types


class Sample:
    def __init__(self, drawing, layers, extents, entities, meshes=(), template=None, missing_linetypes=()):
        self.drawing = drawing              # the drawing file
        self.layers = layers                # name: (colour, line type) of the LAYER entry
        self.extents = extents              # (min X, min Y), (max X, max Y) in DXF units
        self.entities = entities            # (record type, layer, {DXF kind: count})
        self.meshes = list(meshes)          # (M, N) of each polygon mesh, in order
        self.template = template            # --template FILE, else the installed one
        # Line types that the template leaves undefined: ezdxf mends every
        # entity that names one, and nothing else.
        self.missing_linetypes = set(missing_linetypes)


GOLDEN_LINES_ENTITIES = [
    (1, "BASE", {"LINE": 2}),           # line type -1, 4 points: two separate LINEs
    (1, "WALLS", {"POLYLINE": 1}),
    (1, "LAYER2", {"POLYLINE": 1}),     # one point, doubled
    (32, "LAYER2", {"MESH": 1}),
    (6, "LAYER2", {}),                  # a type that is never exported
]
GOLDEN_LINES_LAYERS = {"BASE": (1, "CONTINUOUS"), "WALLS": (7, "CONTINUOUS"), "LAYER2": (3, "HIDDEN")}

SAMPLES = {
    "golden_with_its_template": Sample(
        GOLDEN / "LINES.PL3", GOLDEN_LINES_LAYERS, ((-1.0, -3.0313), (20.0, 200.0)), GOLDEN_LINES_ENTITIES,
        meshes=[(2, 2)], template=GOLDEN / "TEMPLATE.SYS", missing_linetypes={"HIDDEN", "CENTER"}),
    "golden_with_installed_template": Sample(
        GOLDEN / "LINES.PL3", GOLDEN_LINES_LAYERS, ((-1.0, -3.0313), (20.0, 200.0)), GOLDEN_LINES_ENTITIES,
        meshes=[(2, 2)]),
    # A house plan in centimetres at scale 100: the DXF is in metres.
    "plan": Sample(
        DATA / "PLAN.PL2",
        {"WALLS": (7, "CONTINUOUS"), "DOORS": (4, "CONTINUOUS"), "WINDOWS": (5, "CONTINUOUS"),
         "FURNITURE": (6, "CONTINUOUS"), "TEXT": (7, "CONTINUOUS"), "DIMS": (1, "CONTINUOUS"),
         "SITE": (3, "CONTINUOUS"), "ROOF": (8, "DASHED"), "AXES": (12, "CENTER"), "SHEET": (7, "CONTINUOUS")},
        ((-6.0, -8.0), (16.0, 13.0)),
        [
            (1, "WALLS", {"POLYLINE": 2, "LINE": 15}),      # outer and inner walls; partitions as 15 segments
            (1, "DOORS", {"POLYLINE": 3}),                  # door leaves
            (16, "DOORS", {"ARC": 3}),                      # door swings
            (1, "WINDOWS", {"POLYLINE": 3, "LINE": 3}),     # frames; panes as segments
            (1, "FURNITURE", {"POLYLINE": 4}),              # sofa, bed, worktop, wall cupboards
            (2, "FURNITURE", {"POLYLINE": 1}),              # oval rug
            (16, "FURNITURE", {"CIRCLE": 2}),               # table, plant pot
            (3, "TEXT", {"TEXT": 4}),
            (15, "TEXT", {"TEXT": 1}),
            (18, "DIMS", {"POLYLINE": 12, "TEXT": 2}),      # each: 2 extension lines, 2 arrows of 2, the value
            (19, "DIMS", {"ARC": 1, "POLYLINE": 4, "TEXT": 1}),  # arc, 2 arrows of 2, the angle
            (72, "DIMS", {"POLYLINE": 3, "TEXT": 1, "CIRCLE": 1}),  # leader with arrow, value, diameter sign
            (1, "SITE", {"POLYLINE": 3}),                   # boundary, building line, cable
            (4, "SITE", {"POLYLINE": 2}),                   # garden path, closed pond outline
            (5, "SITE", {"POLYLINE": 1}),                   # flower bed
            (7, "SITE", {"POLYLINE": 1}),                   # terrace
            (1, "ROOF", {"POLYLINE": 1}),
            (1, "AXES", {"POLYLINE": 2}),
            (1, "SHEET", {"POLYLINE": 1}),                  # sheet border
            (3, "SHEET", {"TEXT": 2}),                      # title, north mark
            (24, "SHEET", {"POLYLINE": 2}),                 # north arrow and its head
        ]),
    # A part in millimetres at scale 16.
    "part": Sample(
        DATA / "PART.PL3",
        {"BODY": (5, "CONTINUOUS"), "RAMP": (3, "CONTINUOUS"), "HANDLE": (1, "CONTINUOUS"),
         "HIDDEN": (8, "HIDDEN"), "AXES": (12, "CENTER"), "PLATE": (7, "CONTINUOUS")},
        ((-20.0, -60.0), (140.0, 100.0)),
        [
            (31, "BODY", {"3DFACE": 6}),
            (32, "RAMP", {"MESH": 1}),
            (1, "HANDLE", {"POLYLINE": 1}),
            (1, "HIDDEN", {"POLYLINE": 2}),
            (1, "AXES", {"POLYLINE": 1}),
            (1, "PLATE", {"LINE": 4}),
        ],
        meshes=[(3, 4)]),
}


def dxf_kind(entity):
    """LINE, TEXT, ... with the polygon mesh apart from the plain polylines."""
    kind = entity.dxftype()
    if kind == "POLYLINE" and entity.get_mode() == "AcDbPolygonMesh":
        return "MESH"
    return kind


def expected_entities(sample, exported):
    expected = collections.Counter()
    for type_code, layer, kinds in sample.entities:
        if type_code in exported:
            for kind, count in kinds.items():
                expected[(layer, kind)] += count
    return expected


def export(sample, folder):
    """dxftrans -o OUT.dxf IN in a folder that holds no template of its own."""
    drawing = folder / sample.drawing.name
    shutil.copy(sample.drawing, drawing)
    output = folder / (sample.drawing.stem + ".dxf")
    arguments = [str(DXFTRANS), "-q"]
    if sample.template is not None:
        arguments += ["--template", str(sample.template)]
    arguments += ["-o", str(output), str(drawing)]
    result = subprocess.run(arguments, cwd=folder, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                            timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"dxftrans failed on {sample.drawing.name}: {result.stderr}")
    return output


class EzdxfReadsTheExport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not DXFTRANS.exists():
            raise unittest.SkipTest(f"{DXFTRANS} is not built")
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="ezdxf-export-"))
        cls.exported = exported_types()
        cls.files = {}
        for name, sample in SAMPLES.items():
            folder = cls.folder / name
            folder.mkdir()
            cls.files[name] = export(sample, folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def documents(self):
        """(name, sample, document) of every sample; the caller opens a subTest per sample."""
        return [(name, sample, ezdxf.readfile(str(self.files[name]))) for name, sample in SAMPLES.items()]

    def test_audit_finds_nothing_to_mend(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                auditor = doc.audit()
                self.assertEqual([e.message for e in auditor.errors], [])
                if not sample.missing_linetypes:
                    self.assertEqual([f.message for f in auditor.fixes], [])
                    continue
                # A template without an LTYPE table: only the undefined line types are mended.
                self.assertTrue(auditor.fixes)
                self.assertEqual({f.code for f in auditor.fixes}, {AuditError.UNDEFINED_LINETYPE})
                mended = {re.search(r"linetype (\S+)", f.message).group(1).upper() for f in auditor.fixes}
                self.assertEqual(mended, sample.missing_linetypes)

    def test_entities_are_those_the_records_give(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                found = collections.Counter((e.dxf.layer, dxf_kind(e)) for e in doc.modelspace())
                self.assertEqual(found, expected_entities(sample, self.exported),
                                 f"record types with an exporter: {sorted(self.exported)}")

    def test_polylines_are_2d_or_3d_as_the_drawing(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                modes = {e.get_mode() for e in doc.modelspace().query("POLYLINE")} - {"AcDbPolygonMesh"}
                three_d = ".PL3" in sample.drawing.name.upper()
                self.assertEqual(modes, {"AcDb3dPolyline" if three_d else "AcDb2dPolyline"})

    def test_meshes_keep_their_rows_and_columns(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                meshes = [e for e in doc.modelspace().query("POLYLINE") if dxf_kind(e) == "MESH"]
                self.assertEqual([(m.dxf.m_count, m.dxf.n_count) for m in meshes], sample.meshes)
                for mesh in meshes:
                    self.assertEqual(len(mesh.vertices), mesh.dxf.m_count * mesh.dxf.n_count)

    def test_layers_are_named_as_in_the_drawing(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                # ezdxf adds the layers 0 and Defpoints that every DXF file may hold.
                layers = {layer.dxf.name: (layer.dxf.color, layer.dxf.linetype.upper())
                          for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")}
                self.assertEqual(layers, sample.layers)

    def test_header_holds_the_extents(self):
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                (min_x, min_y), (max_x, max_y) = sample.extents
                for variable, (x, y) in (("$EXTMIN", (min_x, min_y)), ("$EXTMAX", (max_x, max_y)),
                                         ("$LIMMIN", (min_x, min_y)), ("$LIMMAX", (max_x, max_y))):
                    value = doc.header[variable]
                    self.assertAlmostEqual(value[0], x, places=4, msg=variable)
                    self.assertAlmostEqual(value[1], y, places=4, msg=variable)

    def test_read_as_an_ac1004_file(self):
        # ezdxf upgrades what it reads to R12 and remembers the version it loaded.
        for name, sample, doc in self.documents():
            with self.subTest(sample=name):
                self.assertEqual(doc.loaded_dxfversion, "AC1004")
                self.assertEqual(doc.dxfversion, "AC1009")
                self.assertTrue(self.files[name].read_bytes().startswith(
                    b"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1004\r\n"))


if __name__ == "__main__":
    unittest.main()
