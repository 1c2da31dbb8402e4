"""The three shell forms on many files: workers (-j), folders walked (-r),
the JSON report (--report) checked against the README's description of it,
and the progress line on a terminal, read back from tmux."""
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from held_rename import HeldRename
from tmux_screen import TmuxScreen

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
GOLDEN = ROOT / "tests" / "fixtures" / "golden"
README = ROOT / "README.md"


def run(program, arguments, cwd):
    env = {name: value for name, value in os.environ.items() if name != "PLOTOPT_REVERSE"}
    return subprocess.run([str(BUILD / program), *arguments], cwd=cwd, capture_output=True, env=env,
                          stdin=subprocess.DEVNULL, timeout=120)


def drawing(records):
    """A drawing of the record lines, with CR LF and the end mark."""
    return ("\r\n".join(["0 0 0 0 0", *records]) + "\r\n\x1a").encode()


def dxf(entities):
    return ("  0\nSECTION\n  2\nENTITIES\n" + "".join(entities) + "  0\nENDSEC\n  0\nEOF\n").encode()


TEXT = "  0\nTEXT\n 10\n1\n 20\n2\n 40\n1\n  1\nT\n"


def tree(folder):
    """Every file below the folder (links not followed), by its path, with its bytes."""
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = pathlib.Path(top) / name
            if not path.is_symlink():
                files[str(path.relative_to(folder))] = path.read_bytes()
    return dict(sorted(files.items()))


def make_inputs(folder):
    """Inputs of every kind for each program, in folder/<program>/."""
    dxftrans = folder / "dxftrans"
    dxftrans.mkdir(parents=True)
    for name in ("A.PL3", "b.pl3", "C.PL3"):
        shutil.copy(GOLDEN / "LINES.PL3", dxftrans / name)
    shutil.copy(GOLDEN / "curves" / "CURVES.PL3", dxftrans / "CURVES.PL3")
    (dxftrans / "WARN.DXF").write_bytes(dxf(["  0\nPOINT\n 10\n1x\n 20\n2\n", "  0\nIMAGE\n", "  0\nWIPEOUT\n",
                                             "  0\nIMAGE\n"]))
    (dxftrans / "TEXTS.DXF").write_bytes(dxf([TEXT] * 2001))  # one text more than the DOS store holds
    (dxftrans / "UNITS.DXF").write_bytes(b"  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n" +
                                         dxf(["  0\nPOINT\n 10\n1\n 20\n2\n"]))
    (dxftrans / "EMPTY.PL2").write_bytes(b"")
    (dxftrans / "NOTES.TXT").write_text("no drawing")
    plotopt = folder / "plotopt"
    plotopt.mkdir()
    for name in ("CAB.PL2", "cab2.pl2"):
        shutil.copy(GOLDEN / "plotopt" / "CAB.PL2", plotopt / name)
    (plotopt / "LONG.PL2").write_bytes(drawing(["1 203 1 0 0 7"] + ["%d %d" % (i, i) for i in range(203)]))
    (plotopt / "TEXTS.PL2").write_bytes(drawing(["3 1 1 0 0 7", "0 0", "T"] * 2001))
    (plotopt / "PART.PL3").write_bytes(drawing([]))
    breakpl = folder / "breakpl"
    breakpl.mkdir()
    shutil.copy(GOLDEN / "LINES.PL3", breakpl / "LINES.PL3")
    (breakpl / "BIG.PL3").write_bytes(b"0 0 10 10 0 0 10\r\n" + b"".join(b"1 1 1 0 0 7\r\n%d 0 0\r\n" % r
                                                                             for r in range(3500)))
    (breakpl / "CUT.PL3").write_bytes(b"0 0 10 10 0 0 10\r\n1 2 1 0 0 7\r\n1 1 1\r\n2 2 2\r\n1 3 1 0 0 7\r\n1 1")
    (breakpl / "EMPTY.PL3").write_bytes(b"")


INPUTS = {
    "dxftrans": ["A.PL3", "b.pl3", "CURVES.PL3", "WARN.DXF", "UNITS.DXF", "TEXTS.DXF", "EMPTY.PL2", "NOTES.TXT",
                 "MISSING.PL2", "C.PL3"],
    "plotopt": ["CAB.PL2", "cab2.pl2", "LONG.PL2", "TEXTS.PL2", "PART.PL3", "MISSING.PL2"],
    "breakpl": ["LINES.PL3", "BIG.PL3", "CUT.PL3", "EMPTY.PL3", "MISSING.PL3"],
}


def readme_tables():
    """The report's fields and the keys of its warnings, as the README gives them."""
    text = README.read_text()
    section = text[text.index("## Many files"):]
    rows = re.findall(r"^\| `([a-z0-9_]+)` \|(.*)$", section, re.M)
    fields, warnings = [], {}
    for name, rest in rows:
        cells = [cell.strip() for cell in rest.split("|")]
        if cells[0] in ("text", "text or null", "number", "number or null", "object", "object or null", "list"):
            fields.append((name, cells[0], cells[1]))
        else:
            warnings[name] = {program.strip() for program in cells[0].split(",")}
    return fields, warnings


def check_against_readme(test, program, record):
    """The record has the README's fields of the program, in order, of their types."""
    fields, warnings = readme_tables()
    expected = [(name, kind) for name, kind, programs in fields if programs in ("all", program)]
    test.assertEqual(list(record), [name for name, _ in expected], record)
    types = {"text": (str,), "text or null": (str, type(None)), "number": (int,), "number or null": (int, type(None)),
             "object": (dict,), "object or null": (dict, type(None)), "list": (list,)}
    for name, kind in expected:
        test.assertIsInstance(record[name], types[kind], (name, record))
    test.assertEqual(set(record["warnings"]), {key for key, programs in warnings.items() if program in programs})
    for count in record["warnings"].values():
        test.assertIsInstance(count, int)
    test.assertIn(record["status"], ("ok", "partial", "refused", "failed"))
    test.assertEqual(record["exit_code"], 0 if record["status"] == "ok" else 1)
    test.assertEqual(record["reason"] is None, record["status"] == "ok")


class Workers(unittest.TestCase):
    """-j N gives each file the outputs, lines and exit status of one file at a time."""

    def test_workers_write_what_one_at_a_time_writes(self):
        for program, inputs in INPUTS.items():
            runs = {}
            for jobs in ("1", "4", None):
                folder = pathlib.Path(tempfile.mkdtemp(prefix="archives-jobs-"))
                self.addCleanup(shutil.rmtree, folder, True)
                make_inputs(folder)
                work = folder / program
                (work / "out").mkdir()
                arguments = (["-j", jobs] if jobs else []) + ["-d", "out", "--report", "report.jsonl", *inputs]
                result = run(program, arguments, work)
                report = (work / "report.jsonl").read_bytes()
                (work / "report.jsonl").unlink()
                runs[jobs] = (result.returncode, result.stdout, result.stderr, report, tree(work))
            self.assertEqual(runs["1"][0], 1, program)  # some inputs fail
            for jobs in ("4", None):
                for part, name in enumerate(("exit status", "standard output", "standard error", "report")):
                    self.assertTrue(runs[jobs][part] == runs["1"][part], "%s -j %s: %s" % (program, jobs, name))
                differing = sorted(set(runs[jobs][4].items()) ^ set(runs["1"][4].items()))
                self.assertEqual(differing, [], "%s -j %s" % (program, jobs))

    def test_a_clash_is_refused_before_any_work_with_workers_too(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="archives-clash-"))
        self.addCleanup(shutil.rmtree, folder, True)
        make_inputs(folder)
        work = folder / "dxftrans"
        result = run("dxftrans", ["-j", "4", "A.PL3", "A.DXF"], work)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "dxftrans: the output of A.PL3 would replace A.DXF: nothing was translated\n")
        for arguments in (["-j", "0"], ["-j", "x"], ["--jobs=1025"]):
            result = run("dxftrans", arguments + ["A.PL3"], work)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertIn(b"needs a number of workers from 1 to 1024", result.stderr)
        self.assertFalse((work / "A.DXF").exists())


class Folders(unittest.TestCase):
    """-r walks a folder: three levels mirrored under -d, hidden folders and links out of it passed over."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="archives-tree-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        plans = self.dir / "plans"
        for folder in ("", "a", "a/b", "a/b/c", ".old"):
            (plans / folder).mkdir(parents=True, exist_ok=True)
            shutil.copy(GOLDEN / "LINES.PL3", plans / folder / "L.PL3")
        (plans / "a" / "notes.txt").write_text("not an input")
        (plans / "a" / "b" / "k.dxf").write_bytes(dxf(["  0\nPOINT\n 10\n1\n 20\n2\n"]))
        outside = self.dir / "elsewhere"
        outside.mkdir()
        shutil.copy(GOLDEN / "LINES.PL3", outside / "OUT.PL3")
        (plans / "a" / "away").symlink_to(outside)
        (plans / "a" / "OUT.PL3").symlink_to(outside / "OUT.PL3")
        (plans / "a" / "loop").symlink_to(plans / "a")  # inside, but a folder already walked

    def test_the_tree_is_made_again_under_the_directory(self):
        (self.dir / "out").mkdir()
        result = run("dxftrans", ["-r", "-d", "out", "plans"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(tree(self.dir / "out")),
                         ["L.DXF", "a/L.DXF", "a/b/L.DXF", "a/b/c/L.DXF", "a/b/k.pl2"])
        self.assertEqual((self.dir / "out" / "a" / "b" / "c" / "L.DXF").read_bytes(),
                         (self.dir / "out" / "L.DXF").read_bytes())
        self.assertEqual(result.stdout.decode().splitlines()[:2],
                         ["Translating plans/L.PL3 to out/L.DXF...", "Translating plans/a/L.PL3 to out/a/L.DXF..."])

    def test_without_a_directory_the_outputs_go_beside_their_inputs(self):
        result = run("breakpl", ["-q", "-r", "plans"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        parts = sorted(name for name in tree(self.dir) if name.endswith("L1.PL3"))
        self.assertEqual(parts, ["plans/L1.PL3", "plans/a/L1.PL3", "plans/a/b/L1.PL3", "plans/a/b/c/L1.PL3"])
        self.assertFalse((self.dir / "elsewhere" / "OUT1.PL3").exists(), "a link out of the tree is not followed")
        self.assertFalse((self.dir / "plans" / ".old" / "L1.PL3").exists(), "a hidden folder is not walked")

    def test_a_folder_without_inputs_is_a_warning_and_one_that_cannot_be_read_a_failure(self):
        (self.dir / "empty").mkdir()
        result = run("plotopt", ["-q", "-r", "empty"], self.dir)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(), "plotopt: warning: empty: no drawings (.PL2) in it or below it\n")
        result = run("dxftrans", ["-q", "plans"], self.dir)
        self.assertEqual((result.returncode, result.stderr.decode()), (1, "dxftrans: plans: is a directory\n"))


class Report(unittest.TestCase):
    """--report: one object a file, each as the README describes it."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="archives-report-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        make_inputs(self.dir)

    def records(self, program, arguments):
        work = self.dir / program
        result = run(program, ["--report", "-", *arguments], work)
        lines = result.stdout.decode().splitlines()
        records = [json.loads(line) for line in lines]
        for record in records:
            check_against_readme(self, program, record)
        return result, {record["input"]: record for record in records}

    def test_dxftrans_records_every_outcome(self):
        work = self.dir / "dxftrans"
        (work / "out").mkdir()
        (work / "out" / "C.DXF").mkdir()  # the output of C.PL3 cannot be created
        result, records = self.records("dxftrans", ["-d", "out"] + INPUTS["dxftrans"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(list(records), INPUTS["dxftrans"])
        self.assertTrue(result.stderr.decode().startswith("Translating A.PL3 to out/A.DXF...\n"),
                        "the program's lines go to standard error")
        lines = LINES_COUNTS
        self.assertEqual({k: records["A.PL3"][k] for k in ("output", "status", "reason", "entities", "points", "texts")},
                         {"output": "out/A.DXF", "status": "ok", "reason": None, **lines})
        self.assertEqual(records["WARN.DXF"]["warnings"]["invalid_numbers"], 1)
        self.assertEqual(records["WARN.DXF"]["not_translated"], {"IMAGE": 2, "WIPEOUT": 1})
        self.assertEqual(records["WARN.DXF"]["declared_units"], None)
        self.assertEqual(records["UNITS.DXF"]["declared_units"], {"insunits": 4, "name": "millimetres"})
        texts = records["TEXTS.DXF"]
        self.assertEqual((texts["status"], texts["texts"], texts["warnings"]["texts_not_stored"]), ("partial", 2000, 1))
        self.assertIn("not translated whole", texts["reason"])
        for name, reason in (("EMPTY.PL2", "the file is empty"), ("NOTES.TXT", "not a drawing (.PL2, .PL3, .VX1) or a DXF file"),
                             ("MISSING.PL2", "no such file")):
            self.assertEqual(records[name]["status"], "refused", name)
            self.assertTrue(records[name]["reason"].startswith(reason), records[name])
            self.assertIsNone(records[name]["entities"], name)
            self.assertIn("dxftrans: %s: %s" % (name, records[name]["reason"]), result.stderr.decode())
        failed = records["C.PL3"]
        self.assertEqual((failed["status"], failed["reason"]), ("failed", "cannot be created: is a directory"))

    def test_plotopt_records_the_pen_figures(self):
        result, records = self.records("plotopt", ["-q"] + INPUTS["plotopt"])
        self.assertEqual(result.returncode, 1)
        cab = records["CAB.PL2"]
        self.assertEqual((cab["status"], cab["output"]), ("ok", "CAB_OPT.PL2"))
        self.assertGreater(cab["pen_travel"]["before"], cab["pen_travel"]["after"])
        self.assertEqual(set(cab["pen_changes"]), {"before", "after"})
        self.assertEqual(records["LONG.PL2"]["warnings"]["points_dropped"], 3)
        self.assertEqual((records["TEXTS.PL2"]["status"], records["TEXTS.PL2"]["warnings"]["reading_stopped_text_store_full"]),
                         ("partial", 1))
        self.assertEqual(records["PART.PL3"]["status"], "refused")
        self.assertEqual(records["PART.PL3"]["pen_travel"], {"before": None, "after": None})
        for figure in ("pen_down_length", "pen_lifts", "plot_seconds"):
            self.assertEqual(set(cab[figure]), {"before", "after"}, figure)
        self.assertGreater(cab["plot_seconds"]["before"], 0)

    def test_breakpl_records_its_parts(self):
        result, records = self.records("breakpl", INPUTS["breakpl"])
        self.assertEqual(result.returncode, 1)
        big = records["BIG.PL3"]
        self.assertEqual([part["path"] for part in big["parts"]], ["BIG1.PL3", "BIG2.PL3"])
        self.assertEqual(big["entities"], sum(part["entities"] for part in big["parts"]))
        self.assertEqual(big["output"], "BIG1.PL3")
        for part in big["parts"]:
            self.assertIn("%s: %d entities, %d points" % (part["path"], part["entities"], part["points"]),
                          result.stderr.decode())
        self.assertEqual(records["CUT.PL3"]["warnings"]["last_record_shortened"], 1)
        self.assertEqual((records["EMPTY.PL3"]["status"], records["EMPTY.PL3"]["parts"]), ("refused", []))
        self.assertEqual(records["MISSING.PL3"]["status"], "refused")

    def test_a_report_that_would_replace_an_input_is_refused(self):
        result = run("dxftrans", ["--report", "A.PL3", "A.PL3"], self.dir / "dxftrans")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "dxftrans: the report would replace A.PL3: nothing was translated\n")
        self.assertEqual((self.dir / "dxftrans" / "A.PL3").read_bytes(), (GOLDEN / "LINES.PL3").read_bytes())

    def test_names_that_are_not_utf8_come_back_with_fsencode(self):
        work = self.dir / "dxftrans"
        name = os.fsdecode(b"caf\xe9.pl3")
        shutil.copy(GOLDEN / "LINES.PL3", work / name)
        result = run("dxftrans", ["-q", "--report", "-", name], work)
        record = json.loads(result.stdout)
        self.assertEqual(os.fsencode(record["input"]), b"caf\xe9.pl3")
        self.assertEqual(os.fsencode(record["output"]), b"caf\xe9.dxf")


# The counts of LINES.PL3 once stored.
LINES_COUNTS = {}


def setUpModule():
    folder = pathlib.Path(tempfile.mkdtemp(prefix="archives-counts-"))
    try:
        shutil.copy(GOLDEN / "LINES.PL3", folder / "L.PL3")
        record = json.loads(run("dxftrans", ["-q", "--report", "-", "L.PL3"], folder).stdout)
        LINES_COUNTS.update({k: record[k] for k in ("entities", "points", "texts")})
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Progress(unittest.TestCase):
    """On a terminal the progress line is kept up to date and erased; elsewhere there is none."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="archives-progress-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name in ("A", "B", "C"):
            shutil.copy(GOLDEN / "LINES.PL3", self.dir / (name + ".PL3"))

    def test_the_line_tells_the_files_done_and_the_one_being_read(self):
        for jobs in ("1", "2"):
            for name in ("A", "B", "C"):
                (self.dir / (name + ".DXF")).unlink(missing_ok=True)
            hold = HeldRename("B.DXF")
            self.addCleanup(hold.close)
            # The folder named, so the output's path ends in /B.DXF, where the rename is held.
            with TmuxScreen(["dxftrans", "-j", jobs, "./A.PL3", "./B.PL3", "./C.PL3"], env=hold.env,
                            program_dir=str(self.dir)) as t:
                hold.wait_held()
                screen = t.wait_for("dxftrans: 1 of 3 files")
                self.assertRegex(screen, r"dxftrans: 1 of 3 files(, [0-9.]+ MB/s)?, \./B\.PL3")
                self.assertIn("Translating ./A.PL3 to ./A.DXF...", screen, "the first file's lines are written whole")
                self.assertNotIn("Translating ./B.PL3", screen, "the lines of a file come when it ends")
                hold.release()
                self.assertEqual(t.wait_exit(), 0)
                rows = [row.rstrip() for row in t.wait_stable() if row.strip()]
                self.assertEqual(rows, ["Translating ./%s.PL3 to ./%s.DXF..." % (n, n) for n in "ABC"], jobs)

    def test_a_signal_to_the_command_leaves_no_temporary_file_of_its_workers(self):
        hold = HeldRename("B.DXF")
        self.addCleanup(hold.close)
        with TmuxScreen(["dxftrans", "-q", "-j", "2", "./A.PL3", "./B.PL3", "./C.PL3"], env=hold.env,
                        program_dir=str(self.dir)) as t:
            hold.wait_held()
            self.assertTrue(any(p.name.startswith("~") for p in self.dir.iterdir()), "B.DXF is being written")
            t.signal(15)
            self.assertEqual(t.wait_exit(), 128 + 15)
            deadline = time.monotonic() + 10
            while any(p.name.startswith("~") for p in self.dir.iterdir()) and time.monotonic() < deadline:
                time.sleep(0.02)  # the workers end on their own signal, after the command
            self.assertEqual(sorted(p.name for p in self.dir.iterdir() if not p.name.endswith(".PL3")),
                             sorted(p.name for p in self.dir.iterdir() if p.name in ("A.DXF", "C.DXF")))

    def test_no_line_without_a_terminal_or_with_quiet(self):
        result = run("dxftrans", ["A.PL3", "B.PL3"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with TmuxScreen(["dxftrans", "-q", "A.PL3", "B.PL3", "C.PL3"], program_dir=str(self.dir)) as t:
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual([row for row in t.wait_stable() if row.strip()], [])


if __name__ == "__main__":
    unittest.main()
