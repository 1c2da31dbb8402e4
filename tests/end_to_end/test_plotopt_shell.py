"""plotopt from the shell: outputs, names, --reverse, store limits, failures and exit statuses."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "golden" / "plotopt"
PLOTOPT = BUILD / "plotopt"


def run(arguments, cwd, env=None):
    if env is None:  # the caller's PLOTOPT_REVERSE or PLOTOPT_TOUR would change the outputs
        env = {name: value for name, value in os.environ.items() if name not in ("PLOTOPT_REVERSE", "PLOTOPT_TOUR")}
    return subprocess.run([str(PLOTOPT), *arguments], cwd=cwd, capture_output=True, text=True,
                          env=env, stdin=subprocess.DEVNULL, timeout=120)


def drawing(records):
    """A drawing file of the given record lines, with CR LF and the end mark."""
    return ("\r\n".join(["0 0 0 0 0", *records]) + "\r\n\x1a").encode()


def run_environment():
    return {name: value for name, value in os.environ.items() if name not in ("PLOTOPT_REVERSE", "PLOTOPT_TOUR")}


def scattered_lines(count):
    """Short lines spread over a square, in no order."""
    records = []
    for i in range(count):
        x, y = (i * 7919) % 997, (i * 104729) % 991
        records += ["1 2 1 0 0 7", f"{x} {y}", f"{x + i % 13 - 6} {y + i % 7 - 3}"]
    return records


def lines(count, layer_select=None):
    records = [] if layer_select is None else [f"21 {layer_select} 0 0 0 0"]
    for i in range(count):
        records += ["1 2 1 0 0 7", f"{i % 500} {i // 500}", f"{i % 500 + 0.5} {i // 500}"]
    return records


class ShellOptimization(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="plotopt-shell-"))
        shutil.copy(GOLDEN / "CAB.PL2", self.dir / "my cab.pl2")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def names(self, folder=None):
        return sorted(p.name for p in (folder or self.dir).iterdir())

    def test_output_beside_input_is_byte_exact_with_the_pen_travel_line(self):
        result = run(["my cab.pl2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual((self.dir / "my cab_opt.pl2").read_bytes(), (GOLDEN / "CAB_OPT.PL2").read_bytes())
        self.assertEqual(result.stdout.splitlines(), [
            "Optimizing my cab.pl2 to my cab_opt.pl2...",
            "my cab.pl2: pen travel 101.4 -> 90.9 (-10%), pen changes 1 -> 1, pen down 29.0 -> 29.0, "
            "pen lifts 4 -> 4, plot time 4.8 s -> 4.8 s (-1%)",
        ])
        self.assertEqual(self.names(), ["my cab.pl2", "my cab_opt.pl2"])  # nothing else left behind

    def test_outputs_in_a_directory_replaced_only_when_named(self):
        (self.dir / "out").mkdir()
        shutil.copy(GOLDEN / "CAB.PL2", self.dir / "PLAN.PL2")
        (self.dir / "out" / "PLAN_OPT.PL2").write_text("old")
        result = run(["-q", "-d", "out", "PLAN.PL2", "my cab.pl2"], self.dir)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual(self.names(self.dir / "out"), ["PLAN_OPT.PL2", "my cab_opt.pl2"])
        self.assertEqual((self.dir / "out" / "PLAN_OPT.PL2").read_bytes(), (GOLDEN / "CAB_OPT.PL2").read_bytes())
        # -o may name the input itself: it is replaced by the complete output.
        result = run(["-q", "-o", "PLAN.PL2", "PLAN.PL2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "PLAN.PL2").read_bytes(), (GOLDEN / "CAB_OPT.PL2").read_bytes())
        self.assertEqual(self.names(), ["PLAN.PL2", "my cab.pl2", "out"])

    def test_reverse_by_option_or_environment(self):
        result = run(["--reverse", "-o", "reversed.pl2", "my cab.pl2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        written = (self.dir / "reversed.pl2").read_bytes()
        # After C (ending at 20, 0) line A is entered at its end (10, 0) and written backwards.
        self.assertIn(b"1 2 1 0 0 1\r\n11 0\r\n20 0\r\n1 2 1 0 0 1\r\n10 0\r\n0 0\r\n1 2 1 0 0 1\r\n50 0\r\n", written)
        self.assertIn("pen travel 101.4 -> 90.9 (-10%)", result.stdout)
        env = dict(run_environment(), PLOTOPT_REVERSE="1")
        result = run(["-q", "-o", "by environment.pl2", "my cab.pl2"], self.dir, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "by environment.pl2").read_bytes(), written)

    def test_tour_by_option_or_environment_never_longer_than_reverse(self):
        (self.dir / "GRID.PL2").write_bytes(drawing(scattered_lines(300)))
        travel = {}
        for option in ("--reverse", "--tour"):
            result = run([option, "-o", option[2:] + ".pl2", "GRID.PL2"], self.dir)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            travel[option] = float(result.stdout.split("pen travel ")[1].split(" -> ")[1].split(" ")[0])
        self.assertLess(travel["--tour"], travel["--reverse"])
        toured = (self.dir / "tour.pl2").read_bytes()
        self.assertEqual(toured.count(b"1 2 1 0 0 7\r\n"), 300)
        env = dict(run_environment(), PLOTOPT_TOUR="1")
        result = run(["-q", "-o", "by environment.pl2", "GRID.PL2"], self.dir, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "by environment.pl2").read_bytes(), toured)  # the same input, the same order
        result = run(["-q", "--tour", "--budget=0", "-o", "no budget.pl2", "GRID.PL2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "no budget.pl2").read_bytes(), (self.dir / "reverse.pl2").read_bytes())

    def test_merge_and_speeds_change_the_figures(self):
        (self.dir / "CHAIN.PL2").write_bytes(drawing(["1 2 1 0 0 7", "0 0", "30 40", "1 2 1 0 0 7", "30 40", "30 50"]))
        result = run(["--merge", "--speeds=10,5,1,2", "-o", "chain.pl2", "CHAIN.PL2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        # Pen down 60 at 5 a second, one lift instead of two: 14 s, then 13 s.
        self.assertEqual(result.stdout.splitlines()[1],
                         "CHAIN.PL2: pen travel 0.0 -> 0.0 (0%), pen changes 0 -> 0, pen down 60.0 -> 60.0, "
                         "pen lifts 2 -> 1, plot time 14.0 s -> 13.0 s (-7%)")
        self.assertIn(b"1 3 1 0 0 7\r\n0 0\r\n30 40\r\n30 50\r\n", (self.dir / "chain.pl2").read_bytes())

    def test_store_limits_exit_1_after_writing_what_fit_unless_large(self):
        (self.dir / "BIG.PL2").write_bytes(drawing(lines(31000)))
        result = run(["-q", "BIG.PL2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            "plotopt: BIG.PL2: the drawing store is full after 30169 entities and 60338 points: "
            "the rest of the drawing is not in the output (--large reads it whole)"])
        self.assertEqual((self.dir / "BIG_OPT.PL2").read_bytes().count(b"1 2 1 0 0 7\r\n"), 30169)
        result = run(["-q", "--large", "BIG.PL2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual((self.dir / "BIG_OPT.PL2").read_bytes().count(b"1 2 1 0 0 7\r\n"), 31000)

        texts = []
        for i in range(2001):
            texts += ["3 1 1 0 0 7", f"{i} 0", f"TEXT {i}"]
        (self.dir / "TEXTS.PL2").write_bytes(drawing(texts))
        result = run(["-q", "TEXTS.PL2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("TEXTS.PL2: the text store is full after 2000 texts", result.stderr)
        result = run(["-q", "--large", "TEXTS.PL2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual((self.dir / "TEXTS_OPT.PL2").read_bytes().count(b"\r\nTEXT "), 2001)

    def test_warnings_are_counted_once_per_file(self):
        long_record = ["1 203 1 0 0 7"] + [f"{i} 0" for i in range(203)]
        (self.dir / "ODD.PL2").write_bytes(drawing(long_record + lines(3, layer_select=63)))
        result = run(["-q", "ODD.PL2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            "plotopt: warning: ODD.PL2: 3 points dropped: a record keeps at most 200 points",
            "plotopt: warning: ODD.PL2: 3 entities on layer 63 not written: the drawing has layers 0 to 62",
        ])

    def test_failures_name_the_file_and_exit_1(self):
        shutil.copy(GOLDEN / "CAB.PL2", self.dir / "SOLID.PL3")
        result = run(["-q", "missing.pl2", "SOLID.PL3", "my cab.pl2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            "plotopt: missing.pl2: no such file",
            "plotopt: SOLID.PL3: Only 2-dimensional drawings can be optimized with this program.",
        ])
        self.assertTrue((self.dir / "my cab_opt.pl2").exists())  # the good file is still optimized
        result = run(["-q", "-o", "x.dxf", "my cab.pl2"], self.dir)
        self.assertEqual((result.returncode, result.stderr),
                         (1, "plotopt: x.dxf: names a DXF file, but plotopt writes a two-dimensional drawing (.PL2)\n"))
        self.assertFalse((self.dir / "x.dxf").exists())
        result = run(["-o", "no/such/dir/x.pl2", "my cab.pl2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no/such/dir/x.pl2: cannot be created", result.stderr)
        self.assertEqual((self.dir / "my cab.pl2").read_bytes(), (GOLDEN / "CAB.PL2").read_bytes())

    def test_standard_input_as_a_file_and_gnu_option_forms(self):
        drawing_bytes = (GOLDEN / "CAB.PL2").read_bytes()
        env = dict(run_environment(), TMPDIR=str(self.dir))
        result = subprocess.run([str(PLOTOPT), "-qo", "piped.pl2", "-"], cwd=self.dir, input=drawing_bytes,
                                capture_output=True, env=env, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual((self.dir / "piped.pl2").read_bytes(), (GOLDEN / "CAB_OPT.PL2").read_bytes())
        result = subprocess.run([str(PLOTOPT), "--output=-", "-"], cwd=self.dir, input=drawing_bytes,
                                capture_output=True, env=env, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, (GOLDEN / "CAB_OPT.PL2").read_bytes())
        self.assertTrue(result.stderr.decode().startswith("Optimizing standard input to standard output...\n"
                                                          "standard input: pen travel 101.4 -> 90.9"))
        self.assertEqual(self.names(), ["my cab.pl2", "piped.pl2"])  # no scratch copy left
        for arguments in (["-"], ["-d", ".", "-", "my cab.pl2"]):
            result = run(arguments, self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("standard input (-) is the only FILE, with -o OUTPUT", result.stderr)

    def test_usage_errors_exit_2_and_help_and_version_exit_0(self):
        for arguments in (["-x", "a.pl2"], ["-o", "a.pl2", "a.pl2", "b.pl2"], ["-d"], ["-o", "a", "-d", ".", "b"],
                          ["--budget=x", "a.pl2"], ["--speeds=1,2", "a.pl2"]):
            result = run(arguments, self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn("Try 'plotopt --help'", result.stderr)
        help_text = run(["--help"], self.dir)
        self.assertEqual(help_text.returncode, 0)
        self.assertIn("PLOTOPT_REVERSE=1", help_text.stdout)
        for option in ("--reverse", "--tour", "--budget", "--merge", "--speeds", "PLOTOPT_TOUR=1"):
            self.assertIn(option, help_text.stdout)
        self.assertIn("plotopt", run(["--version"], self.dir).stdout)

    def test_without_arguments_and_without_a_terminal_the_menu_says_so(self):
        result = run([], self.dir)
        self.assertEqual((result.returncode, result.stderr), (1, "plotopt: standard input and output must be a terminal\n"))
        self.assertEqual(self.names(), ["my cab.pl2"])


if __name__ == "__main__":
    unittest.main()
