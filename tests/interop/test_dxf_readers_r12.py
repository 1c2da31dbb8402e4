"""The R12 form (--dxf R12) and the declared units (--units) read by other
programs: ezdxf (Debian's python3-ezdxf), GDAL's ogrinfo and Inkscape's DXF
import script where they are installed.

One drawing holds every printable character of code page 437 in its texts
(a row of 16 characters a text, each led by its row's number) and accented
layer names. In the R12 form every reader must see each character as the
Unicode of its code-page-437 byte: the characters of code page 1252 as they
are, the others as their \\U+XXXX escapes, which ezdxf's recovering reader
and Inkscape resolve and GDAL leaves as written. The default form stays
the one the CAD program reads, and our own import reads the R12 form back to
the same drawing byte for byte.
"""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import ezdxf
from ezdxf import recover

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
DXFTRANS = BUILD / "dxftrans"
INKSCAPE_DXF_INPUT = pathlib.Path("/usr/share/inkscape/extensions/dxf_input.py")

PRINTABLE = [b for b in range(0x20, 0x100) if b != 0x7F]
LAYERS = [b"MA\xe1E", b"K\x9aCHE"]  # MAßE, KÜCHE


def text_rows():
    """The drawing's texts as bytes: "2x " and the characters 0x20 to 0x2F, and so on."""
    rows = []
    for first in range(0x20, 0x100, 0x10):
        characters = bytes(b for b in PRINTABLE if first <= b < first + 0x10)
        rows.append(b"%Xx " % (first >> 4) + characters)
    return rows


def drawing_bytes():
    lines = [b"0 0 2000 2000 0", b"23 %d 0 0 0 0" % len(LAYERS), *LAYERS]
    for number, text in enumerate(text_rows()):
        lines.append(b"21 %d 0 0 0 0" % (number % len(LAYERS)))
        y = b"%d" % (number * 100)
        lines += [b"3 2 1.0000 0.0000 0 7 0", b"0 " + y, b"1000 " + y, text]
    return b"\r\n".join(lines) + b"\r\n\x1a"


# A layer named with box drawing (code page 1252 lacks it): "╔═╗BOX".
BOX_LAYER_DRAWING = (b"0 0 100 100 0\r\n23 1 0 0 0 0\r\n\xc9\xcd\xbbBOX\r\n"
                     b"3 2 1.0000 0.0000 0 7 0\r\n0 0\r\n100 0\r\n\xda\xc4\xbf\r\n\x1a")


def as_unicode(text):
    return text.decode("cp437")


def as_gdal_shows(text):
    """GDAL leaves the escapes as written; it reads ANSI_1252 as ISO 8859-1, so code page 1252's 0x80 to
    0x9F (of code page 437's characters only the florin sign) come out as control characters; and it reads
    DXF's caret notation in any form: "^_" is the control character 0x1F."""
    shown = ""
    for character in as_unicode(text):
        try:
            shown += character.encode("cp1252").decode("latin-1")
        except UnicodeEncodeError:
            shown += "\\U+%04X" % ord(character)
    return re.sub(r"\^([@-_])", lambda caret: chr(ord(caret.group(1)) - 0x40), shown)


def as_inkscape_shows(text):
    """Inkscape's importer resolves the escapes and reads a TEXT's braces as the groups of a paragraph text."""
    return as_unicode(text).replace("{", "").replace("}", "")


def dxftrans(arguments, cwd):
    result = subprocess.run([str(DXFTRANS), "-q", *arguments], cwd=cwd, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"dxftrans {' '.join(arguments)}: {result.stderr}")


class ReadersSeeTheR12Form(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not DXFTRANS.exists():
            raise unittest.SkipTest(f"{DXFTRANS} is not built")
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-readers-r12-"))
        (cls.folder / "TEXTS.PL2").write_bytes(drawing_bytes())
        dxftrans(["-o", "default.dxf", "TEXTS.PL2"], cls.folder)
        dxftrans(["--dxf", "R12", "-o", "r12.dxf", "TEXTS.PL2"], cls.folder)
        dxftrans(["--dxf", "R12", "--units", "mm", "-o", "r12mm.dxf", "TEXTS.PL2"], cls.folder)
        dxftrans(["--units", "in", "-o", "in.dxf", "TEXTS.PL2"], cls.folder)
        (cls.folder / "BOXES.PL2").write_bytes(BOX_LAYER_DRAWING)
        dxftrans(["--dxf", "R12", "-o", "boxes.dxf", "BOXES.PL2"], cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def path(self, name):
        return str(self.folder / name)

    def expected(self, shown=as_unicode):
        return sorted(shown(text) for text in text_rows())

    def test_ezdxf_reads_every_character_and_resolves_the_escapes(self):
        doc, auditor = recover.readfile(self.path("r12.dxf"))
        self.assertEqual((doc.dxfversion, doc.encoding), ("AC1009", "cp1252"))
        self.assertEqual(auditor.errors + auditor.fixes, [])
        texts = sorted(e.dxf.text for e in doc.modelspace().query("TEXT"))
        self.assertEqual(texts, self.expected())
        self.assertEqual(sorted(layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")),
                         sorted(as_unicode(name) for name in LAYERS))
        # Its plain reader keeps the escapes as written; ezdxf's own decoder resolves them.
        plain = ezdxf.readfile(self.path("r12.dxf"))
        self.assertEqual(sorted(ezdxf.decode_dxf_unicode(e.dxf.text) for e in plain.modelspace().query("TEXT")),
                         self.expected())

    def test_ezdxf_resolves_the_escapes_of_a_layer_name(self):
        # Its plain reader would keep "\\U+2554..." as the name, a backslash that its audit refuses in a
        # layer name; the recovering reader resolves it, as for texts.
        doc, auditor = recover.readfile(self.path("boxes.dxf"))
        self.assertEqual(auditor.errors + auditor.fixes + doc.audit().errors, [])
        self.assertEqual([(e.dxf.layer, e.dxf.text) for e in doc.modelspace().query("TEXT")], [("╔═╗BOX", "┌─┐")])
        self.assertIn("╔═╗BOX", [layer.dxf.name for layer in doc.layers])

    def test_ezdxf_audits_both_forms_clean_and_reads_the_units(self):
        for name, units in (("default.dxf", 0), ("r12.dxf", 0), ("r12mm.dxf", 4), ("in.dxf", 1)):
            with self.subTest(file=name):
                doc = ezdxf.readfile(self.path(name))
                auditor = doc.audit()
                self.assertEqual([e.message for e in auditor.errors + auditor.fixes], [])
                self.assertEqual(doc.units, units)
        self.assertEqual(ezdxf.readfile(self.path("r12mm.dxf")).header.get("$MEASUREMENT"), 1)
        self.assertEqual(ezdxf.readfile(self.path("in.dxf")).header.get("$MEASUREMENT"), 0)
        self.assertEqual(ezdxf.readfile(self.path("in.dxf")).loaded_dxfversion, "AC1004")

    def test_gdal_reads_the_texts_in_utf8(self):
        if shutil.which("ogrinfo") is None:
            self.skipTest("GDAL's ogrinfo is not installed (apt-get install gdal-bin)")
        result = subprocess.run(["ogrinfo", "-ro", "-al", self.path("r12.dxf")], capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        listing = result.stdout.decode("utf-8")
        texts = sorted(line.split(" = ", 1)[1] for line in listing.splitlines()
                       if line.strip().startswith("Text (String) = "))
        self.assertEqual(texts, self.expected(as_gdal_shows))
        layers = {line.split(" = ", 1)[1] for line in listing.splitlines() if line.strip().startswith("Layer (String) = ")}
        self.assertEqual(layers, {as_unicode(name) for name in LAYERS})

    def test_inkscapes_dxf_import_holds_the_texts(self):
        if not INKSCAPE_DXF_INPUT.exists():
            self.skipTest(f"Inkscape's DXF import is not installed ({INKSCAPE_DXF_INPUT}; apt-get install inkscape)")
        # It reads no $DWGCODEPAGE: its user picks the file's character set, as here.
        result = subprocess.run(["/usr/bin/python3", INKSCAPE_DXF_INPUT.name, "--encoding=cp1252", self.path("r12.dxf")],
                                cwd=INKSCAPE_DXF_INPUT.parent, capture_output=True, timeout=300)
        if result.returncode != 0 and b"ModuleNotFoundError" in result.stderr:
            self.skipTest("Inkscape's DXF import lacks a Python module: " + result.stderr.decode().splitlines()[-1])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        svg = ElementTree.fromstring(result.stdout)
        texts = sorted("".join(element.itertext()) for element in svg.iter("{http://www.w3.org/2000/svg}text"))
        self.assertEqual(texts, self.expected(as_inkscape_shows))

    def test_our_import_reads_the_r12_form_back_to_the_same_drawing(self):
        # The drawing as our import writes it, then through the R12 form and back.
        dxftrans(["-o", "OURS.PL2", "default.dxf"], self.folder)
        dxftrans(["--dxf", "R12", "--units", "mm", "-o", "ours-r12.dxf", "OURS.PL2"], self.folder)
        dxftrans(["-o", "BACK.PL2", "ours-r12.dxf"], self.folder)
        self.assertEqual((self.folder / "BACK.PL2").read_bytes(), (self.folder / "OURS.PL2").read_bytes())
        self.assertIn(b"K\x9aCHE", (self.folder / "BACK.PL2").read_bytes())


if __name__ == "__main__":
    unittest.main()
