"""`dxftrans --large` on DXF files beyond the DOS program's store: 70000 texts
translate whole, there and back; more than 234 blocks are kept; a file whose
arrays or blocks would grow without bound (a block that inserts itself, an
array of 30000 by 30000, arrays nested 20 deep, a REPEAT of as many) stops
with one line naming what would, exit status 1, no output and no temporary
file, under 2 GB of address space; --max-entities sets the bound."""
import os
import pathlib
import resource
import shutil
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DXFTRANS = BUILD / "dxftrans"
ADDRESS_SPACE = 2 << 30


def groups(*pairs):
    return "".join(f"{code:3d}\r\n{value}\r\n" for code, value in pairs)


def blocks_and_entities(blocks, entities):
    return (groups((0, "SECTION"), (2, "BLOCKS")) + blocks + groups((0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"))
            + entities + groups((0, "ENDSEC"), (0, "EOF")))


def block(name, content):
    return groups((0, "BLOCK"), (2, name)) + content + groups((0, "ENDBLK"))


LINE = groups((0, "LINE"), (10, 0), (20, 0), (11, 1), (21, 0))


def insert(name, columns=1, rows=1):
    return groups((0, "INSERT"), (2, name), (10, 0), (20, 0), (70, columns), (71, rows), (44, 2), (45, 2))


def limited_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def run(arguments, cwd):
    return subprocess.run([str(DXFTRANS), *arguments], cwd=cwd, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=120, preexec_fn=limited_address_space)


def texts_of(drawing):
    """The text lines of the text records (type 3) of a drawing dxftrans wrote."""
    lines = drawing.read_bytes().split(b"\r\n")
    texts, at = [], 1
    while at < len(lines) and lines[at] not in (b"", b"\x1a"):
        kind, count = (int(float(v)) for v in lines[at].split()[:2])
        at += 1
        if kind in (21,):
            continue
        at += 0 if kind == 32 else count
        if kind == 3:
            texts.append(lines[at].decode("latin-1"))
            at += 1
    return texts


class LargeDxfImports(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-large-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, name, text):
        (self.dir / name).write_text(text)
        return name

    def test_70000_texts_translate_whole_there_and_back(self):
        entities = "".join(groups((0, "TEXT"), (10, i % 100), (20, i // 100), (40, 0.5), (1, f"T{i}"))
                           for i in range(70000))
        source = self.write("texts.dxf", groups((0, "SECTION"), (2, "ENTITIES")) + entities
                            + groups((0, "ENDSEC"), (0, "EOF")))
        result = run(["-q", "--large", source], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(texts_of(self.dir / "texts.pl2"), [f"T{i}" for i in range(70000)])
        result = run(["-q", "--large", "-o", "back.dxf", "texts.pl2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        values = (self.dir / "back.dxf").read_bytes().decode("latin-1").split("\r\n")
        self.assertEqual(sum(1 for v in values if v.startswith("T") and v[1:].isdigit()), 70000)

    def test_more_than_234_blocks_are_kept_under_large_and_lost_with_exit_1_without(self):
        source = self.write("blocks.dxf", blocks_and_entities(
            "".join(block(f"B{i}", groups((0, "POINT"), (10, i), (20, 0))) for i in range(300)),
            "".join(insert(f"B{i}") for i in range(300))))
        result = run(["-q", "--large", source], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        points = (self.dir / "blocks.pl2").read_bytes().decode("latin-1").split("\r\n")
        self.assertEqual(sum(1 for line in points if line.startswith("1 1 ")), 300)
        result = run(["-q", source], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("66 BLOCKs after the 234th added to the 234th block", result.stderr)
        self.assertIn("not translated whole", result.stderr)

    def test_files_that_would_grow_without_bound_stop_naming_what_would(self):
        nested = "".join(block(f"N{i}", insert(f"N{i - 1}", 2, 2) if i else LINE) for i in range(21))
        repeated = groups((0, "SECTION"), (2, "ENTITIES"), (0, "REPEAT")) + LINE + groups(
            (0, "ENDREP"), (70, 30000), (71, 30000), (40, 1), (41, 1), (0, "ENDSEC"), (0, "EOF"))
        bombs = {
            "self.dxf": (blocks_and_entities(block("A", insert("A") + insert("A")), insert("A")),
                         'block "A" inserts itself, directly or through other blocks: its expansion has no end'),
            "array.dxf": (blocks_and_entities(block("B", LINE), insert("B", 30000, 30000)),
                          'the array of block "B" (30000 by 30000) would make 900000001 entities, more than the '
                          '10000000 that --max-entities allows'),
            "nested.dxf": (blocks_and_entities(nested, insert("N20")), 'expanding block "N20"'),
            "repeat.dxf": (repeated, "a REPEAT array (30000 by 30000) would make"),
        }
        for name, (text, told) in bombs.items():
            with self.subTest(file=name):
                self.write(name, text)
                result = run(["-q", "--large", name], self.dir)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith(f"dxftrans: {name}: "), lines[0])
                self.assertIn(told, lines[0])
                # No drawing, and no temporary file beside where it would be.
                self.assertEqual([p.name for p in self.dir.iterdir() if p.suffix != ".dxf"], [])

    def test_max_entities_sets_the_bound_and_takes_only_a_count(self):
        source = self.write("array.dxf", blocks_and_entities(block("B", LINE), insert("B", 10, 10)))
        self.assertEqual(run(["-q", "--large", source], self.dir).returncode, 0)
        result = run(["-q", "--large", "--max-entities=50", source], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("(10 by 10) would make 101 entities, more than the 50 that --max-entities allows",
                      result.stderr)
        for value in ("0", "-5", "ten", "2147483647"):
            with self.subTest(value=value):
                result = run(["--max-entities", value, source], self.dir)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("--max-entities takes a whole number of entities", result.stderr)


if __name__ == "__main__":
    unittest.main()
