"""breakpl from the shell: the parts, their names and counts, failures and exit statuses."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
BREAKPL = BUILD / "breakpl"
FIRST_LINE = b"0 0 100 100 0 0 100\r\n"


def run(arguments, cwd):
    return subprocess.run([str(BREAKPL), *arguments], cwd=cwd, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=60)


def one_point_records(count):
    return b"".join(b"1 1 1 0 0 7\r\n%d 0\r\n" % r for r in range(count))


class ShellSplit(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="breakpl-shell-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        (self.dir / "big plan.pl2").write_bytes(FIRST_LINE + one_point_records(5000))

    def names(self, folder=None):
        return sorted(p.name for p in (folder or self.dir).iterdir())

    def test_parts_beside_the_input_with_a_line_each(self):
        (self.dir / "big plan2.pl2").write_bytes(b"old")
        result = run(["big plan.pl2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "big plan1.pl2: 2999 entities, 2999 points",
            "big plan2.pl2: 2001 entities, 2001 points",
        ])
        self.assertEqual(result.stderr, "")
        # The old part is replaced; no temporary file stays behind.
        self.assertEqual(self.names(), ["big plan.pl2", "big plan1.pl2", "big plan2.pl2"])
        self.assertEqual((self.dir / "big plan2.pl2").read_bytes()[:len(FIRST_LINE) + 33],
                         FIRST_LINE + b" 1   1   1   0   0   7 \r\n2999 0\r\n")

    def test_quiet_into_a_directory(self):
        (self.dir / "out").mkdir()
        (self.dir / "SMALL.PL3").write_bytes(FIRST_LINE + one_point_records(3))
        result = run(["-q", "-d", "out", "big plan.pl2", "SMALL.PL3"], self.dir)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual(self.names(self.dir / "out"), ["SMALL1.PL3", "big plan1.pl2", "big plan2.pl2"])

    def test_failures_name_the_file_and_exit_1(self):
        (self.dir / "empty.pl2").write_bytes(FIRST_LINE + b"21 1 0 0 0 0\r\n")
        (self.dir / "locked1.pl2").write_bytes(b"keep")
        (self.dir / "locked1.pl2").chmod(0o444)
        shutil.copy(self.dir / "big plan.pl2", self.dir / "locked.pl2")
        result = run(["-q", "missing.pl2", "empty.pl2", "locked.pl2", "big plan.pl2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            "breakpl: missing.pl2: no such file",
            "breakpl: empty.pl2: the file ends before its first entity record: no part written",
            "breakpl: locked1.pl2: cannot be created: permission denied",
        ])
        self.assertEqual((self.dir / "locked1.pl2").read_bytes(), b"keep")
        self.assertTrue((self.dir / "big plan2.pl2").exists())  # the good file is still split
        self.assertFalse(any(name.startswith(".") for name in self.names()))
        result = run(["-d", "no/such/dir", "big plan.pl2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no/such/dir: no such directory", result.stderr)

    def test_warnings_for_missing_edges_and_a_cut_record(self):
        (self.dir / "faces.pl3").write_bytes(
            FIRST_LINE + b"29 2 0 0 0 7\r\n1 2 3\r\n4 5 6\r\n30 3 0 0 0 7\r\n1\r\n-2\r\n7\r\n1 3 0 0 0 7\r\n1 1\r\n")
        result = run(["faces.pl3"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            "breakpl: warning: faces.pl3: 2 face references to missing edges, written as the point 0, 0, 0",
            "breakpl: warning: faces.pl3: the file ends inside its last record, which was written with the lines it has",
        ])
        self.assertEqual((self.dir / "faces1.pl3").read_bytes(),
                         FIRST_LINE + b" 31   4   0   0   0   7 \r\n 1  2  3 \r\n 4  5  6 \r\n 0  0  0 \r\n 0  0  0 \r\n"
                         b" 1   1   0   0   0   7 \r\n1 1\r\n")

    def test_usage_errors_exit_2_and_help_and_version_exit_0(self):
        for arguments in (["-x", "a.pl2"], ["-d"]):
            result = run(arguments, self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("Try 'breakpl --help'", result.stderr)
        result = run(["-q"], self.dir)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no FILE given", result.stderr)
        help_text = run(["--help"], self.dir)
        self.assertEqual(help_text.returncode, 0)
        self.assertIn("Usage: breakpl [-q] [-d DIRECTORY] [-j N] [-r] [--report FILE] FILE...", help_text.stdout)
        self.assertRegex(run(["--version"], self.dir).stdout, r"^breakpl \d")


if __name__ == "__main__":
    unittest.main()
