"""The parts breakpl writes, exported by dxftrans and read by ezdxf: every part
is a drawing whose DXF file ezdxf reads and audits without complaint, and the
parts together give the entities, on their layers, that the whole drawing
gives once its faces by edges are written as faces."""
import collections
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import unittest

import ezdxf

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
HEAD = (b"0 0 2000 2000 0 -1000 2000\r\n40 1 0 0 0 0\r\n16 16 1\r\n"
        b"23 4 0 0 0 0\r\nWALLS\r\nDOORS\r\nROOF\r\nAXES\r\n")


def drawings(records=9000, seed=3):
    """The drawing with edges and faces by edges, and the same drawing with the faces written out."""
    rng = random.Random(seed)
    with_edges, plain = [HEAD], [HEAD]
    edges = []  # (entity number, start, end)
    entity = 1  # the scale record is entity 1

    def both(text):
        with_edges.append(text)
        plain.append(text)

    def point():
        return b"%d %d %d" % (rng.randrange(-900, 900), rng.randrange(-900, 900), rng.randrange(0, 500))

    for r in range(records):
        kind = rng.randrange(10)
        style = b" 1 0 %d %d\r\n" % (rng.randrange(3), rng.randrange(1, 17))
        if kind == 0:
            both(b"21 %d 0 0 0 0\r\n" % rng.randrange(4))
            continue
        entity += 1
        if kind == 1:
            both(b"3 1" + style + point() + b"\r\nTEXT %d\r\n" % r)
        elif kind in (2, 3):
            start, end = point(), point()
            with_edges.append(b"29 2" + style + start + b"\r\n" + end + b"\r\n")
            edges.append((entity, start, end))
        elif kind == 4 and len(edges) >= 3:
            # Three edges of a triangle: the face runs round it.
            a, b, c = point(), point(), point()
            numbers = []
            for start, end in ((a, b), (b, c), (c, a)):
                with_edges.append(b"29 2" + style + start + b"\r\n" + end + b"\r\n")
                numbers.append(entity)
                entity += 1
            with_edges.append(b"30 3" + style + b"".join(b"%d\r\n" % n for n in numbers))
            plain.append(b"31 4" + style + b"\r\n".join((a, b, c, a)) + b"\r\n")
        else:
            count = rng.randrange(2, 6)
            both(b"1 %d" % count + style + b"".join(point() + b"\r\n" for _ in range(count)))
    return b"".join(with_edges), b"".join(plain)


def run(program, *arguments, cwd):
    result = subprocess.run([str(BUILD / program), *arguments], cwd=cwd, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    if result.returncode != 0:
        raise AssertionError("%s %s: %s" % (program, " ".join(arguments), result.stderr))
    return result


def entities_of(path, test):
    doc = ezdxf.readfile(str(path))
    auditor = doc.audit()
    test.assertEqual([str(e) for e in auditor.errors], [], path.name)
    test.assertEqual([str(f) for f in auditor.fixes], [], path.name)
    return collections.Counter((e.dxf.layer, e.dxftype()) for e in doc.modelspace())


class PartsInOtherSoftware(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="breakpl-interop-"))
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_parts_read_by_ezdxf_hold_the_whole_drawing(self):
        with_edges, plain = drawings()
        (self.dir / "BIG.PL3").write_bytes(with_edges)
        (self.dir / "WHOLE.PL3").write_bytes(plain)
        (self.dir / "parts").mkdir()
        run("breakpl", "-q", "-d", "parts", "BIG.PL3", cwd=self.dir)
        parts = sorted((self.dir / "parts").iterdir())
        self.assertGreaterEqual(len(parts), 3)
        (self.dir / "dxf").mkdir()
        run("dxftrans", "-q", "-d", "dxf", *["parts/" + p.name for p in parts], "WHOLE.PL3", cwd=self.dir)
        whole = entities_of(self.dir / "dxf" / "WHOLE.DXF", self)
        together = collections.Counter()
        for part in parts:
            together += entities_of(self.dir / "dxf" / (part.stem + ".DXF"), self)
        self.assertEqual(together, whole)
        self.assertGreater(whole[("ROOF", "3DFACE")], 50)
        self.assertGreater(whole[("AXES", "TEXT")], 20)


if __name__ == "__main__":
    unittest.main()
