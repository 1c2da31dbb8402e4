"""The shell forms under conditions someone else arranges: links planted
where a temporary file would go, names whose bytes are terminal controls or
look like DOS paths."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DATA = pathlib.Path(__file__).resolve().parents[2] / "data"
DXFTRANS = BUILD / "dxftrans"
PLOTOPT = BUILD / "plotopt"
BREAKPL = BUILD / "breakpl"


def environment(**changes):
    env = {name: value for name, value in os.environ.items()
           if name not in ("PLANCRAFT_DRIVES", "PLOTOPT_REVERSE")}
    env.update(changes)
    return env


def run(program, arguments, cwd, env=None):
    return subprocess.run([str(program), *arguments], cwd=cwd, capture_output=True, env=env or environment(),
                          stdin=subprocess.DEVNULL, timeout=300)


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="hostile-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copy(DATA / "PLAN.PL2", self.dir / "PLAN.PL2")

    def names(self, folder=None):
        return sorted(p.name for p in (folder or self.dir).iterdir())


class PlantedLinks(Folder):
    def test_a_link_at_the_temporary_name_of_the_process_is_never_written_through(self):
        (self.dir / "elsewhere").mkdir()
        (self.dir / "work").mkdir()
        shutil.copy(DATA / "PLAN.PL2", self.dir / "work" / "PLAN.PL2")
        # The names the temporary files of the process would once have had: "~", its id in hex, ".000".
        plant = 'for n in 000 001 002; do ln -s ../elsewhere/pwned "$(printf "~%07X.$n" $$)"; done; exec "$@"'
        cases = [(DXFTRANS, ["-q", "-o", "PLAN.DXF", "PLAN.PL2"], ["PLAN.DXF"]),
                 (PLOTOPT, ["-q", "PLAN.PL2"], ["PLAN_OPT.PL2"]),
                 (BREAKPL, ["-q", "PLAN.PL2"], ["PLAN1.PL2"])]
        for program, arguments, outputs in cases:
            with self.subTest(program=program.name):
                folder = self.dir / "work"
                result = subprocess.run(["sh", "-c", plant, "sh", str(program), *arguments], cwd=folder,
                                        capture_output=True, env=environment(), stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.names(self.dir / "elsewhere"), [], "nothing written through a link")
                for output in outputs:
                    self.assertFalse((folder / output).is_symlink(), output)
                    self.assertTrue((folder / output).is_file(), output)
                links = [p for p in folder.iterdir() if p.is_symlink()]
                self.assertEqual(len(links), 3, "the planted links are left as they are")
                for link in links:
                    link.unlink()


class ControlCharactersInNames(Folder):
    def test_every_line_shows_c0_and_c1_controls_of_a_name_as_bytes(self):
        (self.dir / "ctl").mkdir()
        # Each name ends its drawing at a 0x1A mark before the end, which is warned with the name.
        drawing = (DATA / "PLAN.PL2").read_bytes().rstrip(b"\x1a") + b"\x1astray\r\n"
        cases = [
            (b"a\x07b.pl2", b"a\\x07b.pl2"),
            (b"c\x9b31m.pl2", b"c\\x9B31m.pl2"),
            (b"d\xc2\x9b31m.pl2", b"d\\xC2\\x9B31m.pl2"),
            (b"e\xe2\x80\xaelp2.pl2", b"e\\xE2\\x80\\xAElp2.pl2"),
        ]
        for name, shown in cases:
            with self.subTest(name=name):
                path = os.path.join(os.fsencode(self.dir), b"ctl", name)
                with open(path, "wb") as file:
                    file.write(drawing)
                result = run(DXFTRANS, ["-d", "ctl", os.path.join(b"ctl", name)], self.dir)
                self.assertEqual(result.returncode, 0, result.stderr)
                for line in result.stdout.splitlines() + result.stderr.splitlines():
                    self.assertIn(b"ctl/" + shown, line)
                    self.assertNotIn(name, line)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)


if __name__ == "__main__":
    unittest.main()
