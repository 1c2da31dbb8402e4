"""dxftrans from the shell: outputs, names, failures and exit statuses."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "golden"
DXFTRANS = BUILD / "dxftrans"


def run(arguments, cwd, env=None):
    return subprocess.run([str(DXFTRANS), *arguments], cwd=cwd, capture_output=True, text=True,
                          env=env, stdin=subprocess.DEVNULL, timeout=60)


class ShellTranslation(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-shell-"))
        shutil.copy(GOLDEN / "LINES.PL3", self.dir / "my lines.pl3")
        shutil.copy(GOLDEN / "TEMPLATE.SYS", self.dir / "head.sys")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_output_is_byte_exact_under_any_host_name(self):
        result = run(["--template", "head.sys", "-o", "out file.dxf", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "out file.dxf").read_bytes(), (GOLDEN / "LINES.DXF").read_bytes())
        self.assertIn("Translating my lines.pl3 to out file.dxf...", result.stdout)

    def test_output_beside_input_or_in_directory_and_replaced(self):
        (self.dir / "my lines.dxf").write_text("old")
        result = run(["-q", "--template", "head.sys", "my lines.pl3"], self.dir)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual((self.dir / "my lines.dxf").read_bytes(), (GOLDEN / "LINES.DXF").read_bytes())
        (self.dir / "out").mkdir()
        shutil.copy(GOLDEN / "LINES.PL3", self.dir / "UPPER.PL3")
        result = run(["-q", "--template", "head.sys", "-d", "out", "UPPER.PL3", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(p.name for p in (self.dir / "out").iterdir()), ["UPPER.DXF", "my lines.dxf"])

    def test_a_0x1a_mark_before_the_end_is_warned_once_with_the_bytes_not_read(self):
        dxf = b"  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n2\r\n"
        (self.dir / "cut.dxf").write_bytes(dxf + b"\x1a" + b"  0\r\nPOINT\r\n 10\r\n5\r\n\x1a  0\r\nEOF\r\n")
        result = run(["-q", "cut.dxf"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            "dxftrans: warning: cut.dxf: line 11: the file ends at a 0x1A mark; 31 bytes after it were not read"])
        drawing = (GOLDEN / "LINES.PL3").read_bytes()
        self.assertEqual(drawing[-1:], b"\x1a", "a drawing ends with the mark, which is no warning")
        (self.dir / "long.pl3").write_bytes(drawing + b"\r\nstray\r\n")
        result = run(["-q", "--template", "head.sys", "long.pl3", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = len(drawing.split(b"\r\n"))
        self.assertEqual(result.stderr.splitlines(), [
            f"dxftrans: warning: long.pl3: line {lines}: the file ends at a 0x1A mark; 9 bytes after it were not read"])
        self.assertEqual((self.dir / "long.dxf").read_bytes(), (GOLDEN / "LINES.DXF").read_bytes())
    def test_failures_name_the_file_and_exit_1(self):
        result = run(["-q", "--template", "head.sys", "missing.pl2", "my lines.pl3", "notes.txt"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            "dxftrans: missing.pl2: no such file",
            "dxftrans: notes.txt: no such file",
        ])
        self.assertTrue((self.dir / "my lines.dxf").exists())  # the good file is still translated
        result = run(["-o", "my lines.pl3", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the output would replace the input", result.stderr)
        self.assertEqual((self.dir / "my lines.pl3").read_bytes(), (GOLDEN / "LINES.PL3").read_bytes())
        result = run(["-o", "no/such/dir/x.dxf", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no/such/dir/x.dxf: cannot be created", result.stderr)

    def test_standard_input_is_a_drawing_or_a_dxf_file_by_its_first_line(self):
        env = dict(os.environ, TMPDIR=str(self.dir))

        def piped(arguments, data):
            return subprocess.run([str(DXFTRANS), *arguments], cwd=self.dir, input=data, capture_output=True,
                                  env=env, timeout=60)

        drawing = (GOLDEN / "LINES.PL3").read_bytes()
        result = piped(["--3d", "--template", "head.sys", "-qo", "piped.dxf", "-"], drawing)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual((self.dir / "piped.dxf").read_bytes(), (GOLDEN / "LINES.DXF").read_bytes())
        # The DXF file back to a drawing, from standard input to standard output.
        result = piped(["--3d", "-o", "-", "-"], (GOLDEN / "LINES.DXF").read_bytes())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode().splitlines()[0], "Translating standard input to standard output...")
        reference = run(["-q", "--3d", "-o", "back.pl3", "piped.dxf"], self.dir)
        self.assertEqual(reference.returncode, 0, reference.stderr)
        self.assertEqual(result.stdout, (self.dir / "back.pl3").read_bytes())
        result = piped(["-o", "x.dxf", "-"], b"not a drawing\r\n")
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (1, "dxftrans: standard input: not a drawing: its first line is not a header line\n"))
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()),
                         ["back.pl3", "head.sys", "my lines.pl3", "piped.dxf"])  # no scratch copy left
        for arguments in (["-"], ["-d", ".", "-", "my lines.pl3"]):
            result = run(arguments, self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("standard input (-) is the only FILE, with -o OUTPUT", result.stderr)

    def test_usage_errors_exit_2_and_help_and_version_exit_0(self):
        for arguments in (["-x", "a.pl2"], ["-o", "a.dxf", "a.pl2", "b.pl2"], ["--template"]):
            result = run(arguments, self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("Try 'dxftrans --help'", result.stderr)
        self.assertEqual(run(["--help"], self.dir).returncode, 0)
        self.assertIn("dxftrans", run(["--version"], self.dir).stdout)

    def test_installed_template_when_none_is_given(self):
        result = run(["-q", "my lines.pl3"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = (self.dir / "my lines.dxf").read_bytes()
        self.assertIn(b"LTYPE\r\n  2\r\nDASHED\r\n", text)


if __name__ == "__main__":
    unittest.main()
