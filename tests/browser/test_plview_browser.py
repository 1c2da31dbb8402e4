"""plview's SVG pictures in a real browser, against ezdxf's pictures of the
DXF files dxftrans exports from the same drawings: the sample drawings and a
drawing of every record type, each drawn by headless Chromium and by ezdxf's
drawing add-on at the SVG's extents and size. At least 95 % of the drawn
pixels of each picture lie within 2 pixels of a drawn pixel of the other,
and every layer of the DXF file has its group in the SVG.
"""
import os
import pathlib
import tempfile
import unittest
import xml.etree.ElementTree

import ezdxf

import pictures

ROOT = pathlib.Path(__file__).resolve().parents[2]
DRAWINGS = [ROOT / "data" / "PLAN.PL2", ROOT / "data" / "PART.PL3", ROOT / "tests" / "fixtures" / "plview" / "ALLTYPES.PL2"]
LEAST_AGREEMENT = 0.95
SVG = "{http://www.w3.org/2000/svg}"


class PicturesAgree(unittest.TestCase):
    def setUp(self):
        if pictures.chromium() is None:
            self.skipTest("no chromium on PATH or in PLANCRAFT_CHROMIUM (scripts/install-deps.sh installs it)")
        self.folder = tempfile.TemporaryDirectory(prefix="plview-browser-")
        self.addCleanup(self.folder.cleanup)

    def test_chromium_draws_the_svg_as_ezdxf_draws_the_dxf(self):
        for drawing in DRAWINGS:
            with self.subTest(drawing=drawing.name):
                made = pictures.compare(drawing, self.folder.name)
                chromium_share, ezdxf_share = made["figures"]
                self.assertGreaterEqual(chromium_share, LEAST_AGREEMENT,
                                        f"{chromium_share:.1%} of Chromium's pixels near ezdxf's")
                self.assertGreaterEqual(ezdxf_share, LEAST_AGREEMENT, f"{ezdxf_share:.1%} of ezdxf's near Chromium's")
                # Both drew something: a blank pair would agree as well.
                self.assertGreater(pictures.drawn_mask(made["chromium"]).sum(), 1000)

                root = xml.etree.ElementTree.fromstring(made["svg"].encode("utf-8"))
                self.assertEqual(root.tag, SVG + "svg")
                doc = ezdxf.readfile(str(made["dxf"]))
                layers = {entity.dxf.layer for entity in doc.modelspace()}
                # The table's entries, but for the two ezdxf makes itself.
                layers |= {layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")}
                self.assertEqual(set(pictures.layer_ids(made["svg"])), layers)

    def test_travel_moves_are_drawn_apart(self):
        drawing = DRAWINGS[0]
        plain, travel = pathlib.Path(self.folder.name) / "plain.svg", pathlib.Path(self.folder.name) / "travel.svg"
        pictures.write_svg(drawing, plain)
        pictures.write_svg(drawing, travel, "--travel")
        size = pictures.picture_size(pictures.view_box(plain.read_text()))
        shots = []
        for svg in (plain, travel):
            shot = svg.with_suffix(".png")
            pictures.chromium_picture(svg, shot, size)
            shots.append(pictures.drawn_mask(shot))
        # The moves add pixels and take none away.
        self.assertGreater(shots[1].sum(), shots[0].sum())
        self.assertEqual(int((shots[0] & ~shots[1]).sum()), 0)


if __name__ == "__main__":
    unittest.main()
