"""A drawing optimized by plotopt keeps the geometry the user sees.

The sample drawing and its optimized forms (the default order and
--reverse) are translated to DXF with dxftrans and read with ezdxf
(Debian's python3-ezdxf): the audit finds nothing, and the entities of the
optimized drawings are those of the original, in another order, with line
records drawn backwards where --reverse chose so.
"""
import collections
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
DATA = ROOT / "data"


def run(program, arguments, cwd):
    env = {name: value for name, value in os.environ.items() if name != "PLOTOPT_REVERSE"}
    result = subprocess.run([str(BUILD / program), *arguments], cwd=cwd, capture_output=True, text=True,
                            env=env, stdin=subprocess.DEVNULL, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"{program} {arguments}: {result.stderr}")


def rounded(value):
    if isinstance(value, float):
        return round(value, 6)
    if hasattr(value, "__iter__") and not isinstance(value, str):
        return tuple(rounded(v) for v in value)
    return value


def entity_key(entity):
    """The entity as the user sees it; a chain of points may run either way."""
    attributes = {name: value for name, value in entity.dxf.all_existing_dxf_attribs().items()
                  if name not in ("handle", "owner")}
    if entity.dxftype() == "POLYLINE":
        points = tuple(rounded(tuple(v.dxf.location)) for v in entity.vertices)
        attributes["points"] = min(points, points[::-1])
    elif entity.dxftype() == "LINE":
        ends = (rounded(tuple(attributes.pop("start"))), rounded(tuple(attributes.pop("end"))))
        attributes["ends"] = tuple(sorted(ends))
    return entity.dxftype(), tuple(sorted((name, rounded(value)) for name, value in attributes.items()))


class OptimizedGeometry(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="plotopt-geometry-"))
        shutil.copy(DATA / "PLAN.PL2", self.dir / "PLAN.PL2")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def entities(self, drawing):
        run("dxftrans", ["-q", "-o", drawing + ".DXF", drawing], self.dir)
        document = ezdxf.readfile(self.dir / (drawing + ".DXF"))
        auditor = document.audit()
        self.assertEqual((len(auditor.errors), len(auditor.fixes)), (0, 0), drawing)
        return collections.Counter(entity_key(e) for e in document.modelspace())

    def test_the_optimized_drawings_draw_what_the_original_draws(self):
        run("plotopt", ["-q", "-o", "OPT.PL2", "PLAN.PL2"], self.dir)
        run("plotopt", ["-q", "--reverse", "-o", "REV.PL2", "PLAN.PL2"], self.dir)
        original = self.entities("PLAN.PL2")
        self.assertGreater(sum(original.values()), 40)
        self.assertEqual(self.entities("OPT.PL2"), original)
        self.assertEqual(self.entities("REV.PL2"), original)
        # --reverse did turn some lines around, so the comparison above saw them.
        self.assertNotEqual((self.dir / "REV.PL2").read_bytes(), (self.dir / "OPT.PL2").read_bytes())


if __name__ == "__main__":
    unittest.main()
