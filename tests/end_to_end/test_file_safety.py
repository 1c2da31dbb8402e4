"""Files are never lost or half-written, bad inputs and failures are told, large files translate whole.

From the shell: an output replaces a file only once it is complete (a full
drive on a small tmpfs, SIGTERM while a large file is translated); inputs
that are no drawings or DXF files; outputs that collide; deep and hidden
paths; -o '' and -o -; control bytes in messages; PLANCRAFT_DRIVES; numbers
beyond single precision, texts of no size and templates that are none;
--large on a DXF file of 130000 entities, split again by breakpl.
"""
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
DATA = pathlib.Path(__file__).resolve().parents[2] / "data"
DXFTRANS = BUILD / "dxftrans"
PLOTOPT = BUILD / "plotopt"
BREAKPL = BUILD / "breakpl"
BINARY_SENTINEL = b"AutoCAD Binary DXF\r\n\x1a\x00"


def environment(**changes):
    env = {name: value for name, value in os.environ.items()
           if name not in ("PLANCRAFT_DRIVES", "PLOTOPT_REVERSE", "PLOTOPT_TOUR")}
    env.update(changes)
    return env


def run(program, arguments, cwd, env=None, text=True):
    return subprocess.run([str(program), *arguments], cwd=cwd, capture_output=True, text=text,
                          env=env or environment(), stdin=subprocess.DEVNULL, timeout=300)


def groups(*pairs):
    return "".join(f"{code:3d}\r\n{value}\r\n" for code, value in pairs)


def dxf_of(entities):
    return (groups((0, "SECTION"), (2, "ENTITIES")) + entities + groups((0, "ENDSEC"), (0, "EOF"))).encode()


def points_dxf(count):
    """A DXF file of that many POINT entities, none joined to another."""
    return dxf_of("".join(groups((0, "POINT"), (8, "0"), (10, i % 1000), (20, i // 1000)) for i in range(count)))


def entity_records(drawing):
    """The entity records of a drawing file written by dxftrans, counted by walking its records."""
    lines = drawing.split(b"\r\n")[1:]
    count, at = 0, 0
    while at < len(lines) and lines[at] not in (b"", b"\x1a"):
        fields = lines[at].split()
        kind, n = int(fields[0]), int(fields[1])
        at += 1
        if kind == 21:
            continue
        if kind in (23, 40):
            at += n
            continue
        count += 1
        at += 0 if kind == 32 else n
        if kind in (3, 15, 17):
            at += 1
    return count


def temporary_files(folder):
    return sorted(p.name for p in pathlib.Path(folder).iterdir() if p.name.startswith("~"))


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="file-safety-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copy(DATA / "PLAN.PL2", self.dir / "PLAN.PL2")

    def names(self, folder=None):
        return sorted(p.name for p in (folder or self.dir).iterdir())


class OutputsReplaceOnlyWhenComplete(Folder):
    def test_a_full_drive_keeps_the_old_file_whole_and_leaves_no_temporary_file(self):
        mount = self.dir / "small"
        mount.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(mount)],
                                 capture_output=True).returncode == 0
        if not mounted:
            self.skipTest("a small tmpfs cannot be mounted here (the test needs root)")
        self.addCleanup(subprocess.run, ["umount", str(mount)], capture_output=True)
        (self.dir / "big.dxf").write_bytes(points_dxf(6000))  # a drawing of about 200 KB
        (self.dir / "big.pl2").write_bytes(b"0 0 0 0 0\r\n" + b"".join(
            b"1 2 1 0 0 7\r\n%d 0\r\n%d 1\r\n" % (i, i) for i in range(3000)))
        def leave_free(size):
            (mount / "filler").unlink(missing_ok=True)
            space = os.statvfs(mount)
            (mount / "filler").write_bytes(b"x" * max(space.f_bavail * space.f_frsize - size, 0))

        # Room to start each writer (4000 and 2000 bytes), not for the whole file.
        for program, arguments, output, room in (
                (DXFTRANS, ["-o", str(mount / "BIG.PL2"), "big.dxf"], mount / "BIG.PL2", 16384),
                (DXFTRANS, ["-o", str(mount / "PLAN.DXF"), "PLAN.PL2"], mount / "PLAN.DXF", 16384),
                (PLOTOPT, ["-o", str(mount / "BIG_OPT.PL2"), "big.pl2"], mount / "BIG_OPT.PL2", 4096)):
            output.write_bytes(b"the old file")
            leave_free(room)
            result = run(program, ["-q", *arguments], self.dir)
            self.assertEqual(result.returncode, 1, (output.name, result.stderr))
            self.assertIn(f"{output}: ", result.stderr)
            self.assertIn("the drive is full; the old file is kept", result.stderr)
            self.assertEqual(output.read_bytes(), b"the old file")
            self.assertEqual(temporary_files(mount), [])

    def test_sigterm_during_a_large_translation_keeps_the_old_file_and_leaves_no_temporary_file(self):
        (self.dir / "big.dxf").write_bytes(points_dxf(400000))
        (self.dir / "big.pl2").write_bytes(b"the old drawing")
        for attempt in range(3):
            process = subprocess.Popen([str(DXFTRANS), "-q", "--large", "big.dxf"], cwd=self.dir, env=environment(),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            deadline = time.monotonic() + 60
            while not temporary_files(self.dir) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.002)
            # Held still while it is looked at, so the signal surely comes while the file is written.
            if process.poll() is None:
                process.send_signal(signal.SIGSTOP)
            if process.poll() is None and temporary_files(self.dir):
                break
            process.kill()
            process.communicate(timeout=60)
            (self.dir / "big.pl2").write_bytes(b"the old drawing")
        else:
            self.fail("the translation ended each time before its temporary file was seen")
        process.send_signal(signal.SIGTERM)
        process.send_signal(signal.SIGCONT)
        process.communicate(timeout=60)
        self.assertEqual(process.returncode, -signal.SIGTERM)
        self.assertEqual((self.dir / "big.pl2").read_bytes(), b"the old drawing")
        self.assertEqual(temporary_files(self.dir), [])

    def test_permissions_of_the_replaced_file_stay(self):
        (self.dir / "PLAN.DXF").write_bytes(b"old")
        (self.dir / "PLAN.DXF").chmod(0o640)
        self.assertEqual(run(DXFTRANS, ["-q", "PLAN.PL2"], self.dir).returncode, 0)
        self.assertEqual((self.dir / "PLAN.DXF").stat().st_mode & 0o777, 0o640)


class InputsThatAreNone(Folder):
    def test_each_bad_input_is_one_line_exit_1_and_no_output(self):
        cases = [
            ("empty.dxf", b"", "the file is empty"),
            ("random.dxf", bytes(range(256)) * 8, "not a DXF file"),
            ("binary.dxf", BINARY_SENTINEL + bytes(200), "binary DXF files are not supported"),
            ("noentities.dxf", groups((0, "SECTION"), (2, "HEADER"), (0, "ENDSEC"), (0, "EOF")).encode(),
             "not a DXF file: it has no ENTITIES section"),
            ("nosection.dxf", b"hello\r\nworld\r\n", "not a DXF file"),
            ("cr.dxf", b"  0\rSECTION\r  2\rENTITIES\r  0\rENDSEC\r  0\rEOF\r",
             "no line ends found: CR-only files are not DXF files"),
            ("empty.pl2", b"", "the file is empty"),
            ("random.pl2", bytes(range(256)) * 8, "not a drawing: its first line is not a header line"),
            ("noheader.pl2", b"PLAN OF THE HOUSE\r\n1 2 1 0 0 7 0\r\n0 0\r\n10 10\r\n",
             "not a drawing: its first line is not a header line"),
            ("cr.pl2", b"0 0 10 10 0\r1 2 1 0 0 7 0\r0 0\r10 10\r", "no line ends found: CR-only files are not drawings"),
        ]
        for name, content, problem in cases:
            (self.dir / name).write_bytes(content)
            result = run(DXFTRANS, ["-q", name], self.dir)
            self.assertEqual(result.returncode, 1, name)
            self.assertEqual(result.stderr.splitlines(), [f"dxftrans: {name}: {problem}"], name)
        produced = [n for n in self.names() if n.lower().endswith((".pl2", ".dxf")) and not any(n == c[0] for c in cases)]
        self.assertEqual(produced, ["PLAN.PL2"])
        self.assertEqual(temporary_files(self.dir), [])

    def test_plotopt_refuses_a_file_that_is_no_drawing_and_keeps_the_old_output(self):
        (self.dir / "cr.pl2").write_bytes(b"0 0 10 10 0\r1 2 1 0 0 7 0\r0 0\r10 10\r")
        (self.dir / "cr_opt.pl2").write_bytes(b"old")
        result = run(PLOTOPT, ["-q", "cr.pl2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), ["plotopt: cr.pl2: no line ends found: CR-only files are not drawings"])
        self.assertEqual((self.dir / "cr_opt.pl2").read_bytes(), b"old")


class ShellNames(Folder):
    def test_two_inputs_that_would_write_one_output_are_refused_before_anything_is_written(self):
        for folder in ("a", "b", "o"):
            (self.dir / folder).mkdir()
        shutil.copy(DATA / "PLAN.PL2", self.dir / "a" / "P.PL2")
        shutil.copy(DATA / "PLAN.PL2", self.dir / "b" / "P.PL2")
        shutil.copy(DATA / "PLAN.PL2", self.dir / "Q.PL2")
        shutil.copy(DATA / "PART.PL3", self.dir / "Q.PL3")
        cases = [
            (DXFTRANS, ["-d", "o", "a/P.PL2", "b/P.PL2"], "dxftrans: a/P.PL2 and b/P.PL2 would both write o/P.DXF"),
            (DXFTRANS, ["Q.PL2", "Q.PL3"], "dxftrans: Q.PL2 and Q.PL3 would both write Q.DXF"),
            (PLOTOPT, ["-d", "o", "a/P.PL2", "b/P.PL2"], "plotopt: a/P.PL2 and b/P.PL2 would both write o/P_OPT.PL2"),
            (BREAKPL, ["-d", "o", "a/P.PL2", "b/P.PL2"], "breakpl: a/P.PL2 and b/P.PL2 would both write o/P1.PL2"),
        ]
        for program, arguments, line in cases:
            result = run(program, ["-q", *arguments], self.dir)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
            self.assertTrue(result.stderr.startswith(line + ": nothing was "), result.stderr)
        self.assertEqual(self.names(self.dir / "o"), [])
        self.assertEqual(self.names(), ["PLAN.PL2", "Q.PL2", "Q.PL3", "a", "b", "o"])

    def test_an_output_that_is_the_input_through_a_link_is_the_input(self):
        (self.dir / "link.dxf").symlink_to("PLAN.PL2")
        result = run(DXFTRANS, ["-o", "link.dxf", "PLAN.PL2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("dxftrans: PLAN.PL2: the output would replace the input", result.stderr)
        self.assertEqual((self.dir / "PLAN.PL2").read_bytes(), (DATA / "PLAN.PL2").read_bytes())

    def test_deep_and_hidden_paths_and_any_host_name_translate(self):
        deep = self.dir / ".hidden" / ("d" * 70) / ("e" * 70) / "f g"
        deep.mkdir(parents=True)
        shutil.copy(DATA / "PLAN.PL2", deep / ".my plan.pl2")
        self.assertGreater(len(str(deep / ".my plan.pl2")), 158)
        expected = run(DXFTRANS, ["-q", "-o", "-", "PLAN.PL2"], self.dir, text=False).stdout
        result = run(DXFTRANS, ["-q", str(deep / ".my plan.pl2")], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((deep / ".my plan.dxf").read_bytes(), expected)
        result = run(DXFTRANS, ["-q", "-o", str(deep / ".back.PL2"), str(deep / ".my plan.dxf")], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(p.name for p in deep.iterdir()), [".back.PL2", ".my plan.dxf", ".my plan.pl2"])
        result = run(PLOTOPT, ["-q", str(deep / ".my plan.pl2")], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run(BREAKPL, ["-q", str(deep / ".my plan.pl2")], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(".my plan1.pl2", [p.name for p in deep.iterdir()])

    def test_an_empty_output_is_a_usage_error_and_a_dash_is_standard_output(self):
        for program in (DXFTRANS, PLOTOPT):
            result = run(program, ["-o", "", "PLAN.PL2"], self.dir)
            self.assertEqual(result.returncode, 2, program.name)
            self.assertIn("an empty name is no output", result.stderr)
        self.assertEqual(self.names(), ["PLAN.PL2"])
        to_file = run(DXFTRANS, ["-q", "PLAN.PL2"], self.dir)
        self.assertEqual(to_file.returncode, 0, to_file.stderr)
        to_standard_output = run(DXFTRANS, ["-o", "-", "PLAN.PL2"], self.dir, text=False)
        self.assertEqual(to_standard_output.returncode, 0, to_standard_output.stderr)
        self.assertEqual(to_standard_output.stdout, (self.dir / "PLAN.DXF").read_bytes())
        self.assertIn(b"Translating PLAN.PL2 to standard output...", to_standard_output.stderr)
        optimized = run(PLOTOPT, ["-q", "-o", "-", "PLAN.PL2"], self.dir, text=False)
        self.assertEqual(optimized.returncode, 0, optimized.stderr)
        self.assertTrue(optimized.stdout.startswith(b"-600.0000 -800.0000"), optimized.stdout[:40])
        self.assertTrue(optimized.stdout.endswith(b"\x1a"))
        self.assertEqual(self.names(), ["PLAN.DXF", "PLAN.PL2"])


class Messages(Folder):
    def test_control_bytes_of_a_file_are_shown_escaped(self):
        (self.dir / "esc.dxf").write_bytes(dxf_of(groups((0, "POINT"), (8, "0"), (10, "\x1b[31m1"), (20, "2"),
                                                         (0, "WEIRD\x07"), (8, "0"))))
        result = run(DXFTRANS, ["-q", "esc.dxf"], self.dir, text=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\x1b", result.stderr)
        self.assertNotIn(b"\x07", result.stderr)
        self.assertIn(b'the first at line 10: "\\x1B[31m1"', result.stderr)
        self.assertIn(b"WEIRD\\x07: 1 not translated", result.stderr)
        (self.dir / "bell\x07.pl2").write_bytes(b"")
        result = run(DXFTRANS, ["-q", "bell\x07.pl2"], self.dir, text=False)
        self.assertEqual(result.stderr, b"dxftrans: bell\\x07.pl2: the file is empty\n")

    def test_failures_are_told_in_the_hosts_words(self):
        (self.dir / "folder.pl2").mkdir()
        (self.dir / "secret.pl2").write_bytes(b"0 0 1 1 0\r\n")
        (self.dir / "out.dxf").mkdir()
        result = run(DXFTRANS, ["-q", "folder.pl2"], self.dir)
        self.assertEqual(result.stderr, "dxftrans: folder.pl2: is a directory\n")
        result = run(DXFTRANS, ["-q", "-o", "out.dxf", "PLAN.PL2"], self.dir)
        self.assertEqual(result.stderr, "dxftrans: out.dxf: cannot be created: is a directory\n")
        self.assertNotIn("DOS error", result.stderr)

    def test_a_drive_map_that_cannot_be_used_is_refused_naming_the_entry(self):
        (self.dir / "file").write_bytes(b"")
        cases = [
            (f"C={self.dir}/missing", f'"C={self.dir}/missing": no such folder'),
            (f"C={self.dir};D={self.dir}/file", f'"D={self.dir}/file": not a folder'),
            (f"C{self.dir}", f'"C{self.dir}": not a drive letter, "=" and a folder'),
            ("1=/tmp", '"1=/tmp": not a drive letter, "=" and a folder'),
        ]
        for program in (DXFTRANS, PLOTOPT, BREAKPL):
            for drives, problem in cases:
                result = run(program, ["-q", "PLAN.PL2"], self.dir, env=environment(PLANCRAFT_DRIVES=drives))
                self.assertEqual(result.returncode, 2, (program.name, drives))
                self.assertEqual(result.stderr, f"{program.name}: PLANCRAFT_DRIVES: {problem}\n")
        self.assertEqual(self.names(), ["PLAN.PL2", "file"])
        # Letters in either case, and empty entries, are taken.
        result = run(DXFTRANS, ["-q", "PLAN.PL2"], self.dir, env=environment(PLANCRAFT_DRIVES="c=/;;d=/tmp;"))
        self.assertEqual(result.returncode, 0, result.stderr)


class SmallerCases(Folder):
    def test_numbers_beyond_single_precision_are_told_and_stored_as_0(self):
        (self.dir / "huge.dxf").write_bytes(dxf_of(groups((0, "LINE"), (8, "0"), (10, "1e300"), (20, "2"),
                                                          (11, "3"), (21, "-1e39"))))
        result = run(DXFTRANS, ["-q", "huge.dxf"], self.dir)
        self.assertIn("coordinates beyond single precision or not finite stored as 0", result.stderr)
        drawing = (self.dir / "huge.pl2").read_bytes()
        self.assertTrue(all(len(line) < 60 for line in drawing.split(b"\r\n")), drawing)
        self.assertIn(b"\r\n0 32\r\n48 0\r\n", drawing)

    def test_texts_of_no_size_are_counted_and_a_template_that_is_none_is_refused(self):
        # A default text size of 0 in the settings record: a text of one point has no size.
        (self.dir / "text.pl2").write_bytes(b"0 0 10 10 0\r\n41 3 0 0 0 0\r\n1 0 0\r\n0 0 0 4 0 0 0\r\n32 0 0 0 0\r\n"
                                            b"3 1 1 0 0 7 0\r\n5 5\r\nHELLO\r\n")
        result = run(DXFTRANS, ["-q", "text.pl2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "dxftrans: warning: text.pl2: 1 texts not written: their size is 0 or not "
                                        "a finite number\n")
        self.assertNotIn(b"TEXT", (self.dir / "text.dxf").read_bytes().split(b"ENTITIES")[1])
        (self.dir / "nohead.sys").write_text("  0\r\nSECTION\r\n  2\r\nHEADER\r\n")
        result = run(DXFTRANS, ["-q", "--template", "nohead.sys", "PLAN.PL2"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "dxftrans: nohead.sys: not a DXF header template: it does not open the LAYER table\n")
        self.assertNotIn("PLAN.DXF", self.names())


class LargeFiles(Folder):
    def test_a_dxf_file_of_130000_entities_translates_whole_and_breakpl_splits_it(self):
        (self.dir / "big.dxf").write_bytes(points_dxf(130000))
        small = run(DXFTRANS, ["-q", "-o", "small.pl2", "big.dxf"], self.dir)
        self.assertEqual(small.returncode, 1, "the DOS machine's store does not hold it")
        self.assertIn("not translated whole", small.stderr)
        self.assertIn("(--large translates it whole)", small.stderr)
        result = run(DXFTRANS, ["-q", "--large", "big.dxf"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(entity_records((self.dir / "big.pl2").read_bytes()), 130000)
        (self.dir / "parts").mkdir()
        split = run(BREAKPL, ["-d", "parts", "big.pl2"], self.dir)
        self.assertEqual(split.returncode, 0, split.stderr)
        counts = [int(line.split(": ")[1].split()[0]) for line in split.stdout.splitlines()]
        self.assertEqual(sum(counts), 130000)
        self.assertTrue(all(count <= 2999 for count in counts))
        self.assertEqual(sum(entity_records(p.read_bytes()) for p in (self.dir / "parts").iterdir()), 130000)
        # And back: the drawing of 130000 entities becomes a DXF file whole.
        result = run(DXFTRANS, ["-q", "--large", "-o", "back.dxf", "big.pl2"], self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual((self.dir / "back.dxf").read_bytes().count(b"\r\nPOLYLINE\r\n"), 130000)

    def test_large_is_in_the_help_of_both_programs(self):
        for program in (DXFTRANS, PLOTOPT):
            text = run(program, ["--help"], self.dir).stdout
            self.assertIn("--large", text)
            self.assertIn("breakpl splits it", text)


if __name__ == "__main__":
    unittest.main()
