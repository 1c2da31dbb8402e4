"""The shell forms under conditions someone else arranges: links planted
where a temporary file would go, a signal after any system call, too
little memory, a reader of the standard output that stops early, names
whose bytes are terminal controls or look like DOS paths, outputs named as
another kind of file, working folders deeper than one host call takes."""
import collections
import concurrent.futures
import os
import queue
import re
import resource
import shutil
import signal
import subprocess
import unittest

from test_file_safety import BREAKPL, BUILD, DATA, DXFTRANS, PLOTOPT, Folder, environment, temporary_files


def lines_drawing(count):
    """A two-dimensional drawing of that many line records."""
    return b"0 0 0 0 0\r\n" + b"".join(b"1 2 1 0 0 7\r\n%d 0\r\n%d 1\r\n" % (i, i) for i in range(count))


def run(program, arguments, cwd, env=None):
    return subprocess.run([str(program), *arguments], cwd=cwd, capture_output=True, env=env or environment(),
                          stdin=subprocess.DEVNULL, timeout=300)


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


class SignalAfterAnySystemCall(Folder):
    """SIGTERM injected after one system call of a run (strace's fault
    injection), each call of the program's work in turn: wherever it comes,
    in making a temporary file and holding it for removal too, no temporary
    file is left and every output is the old file or the whole new one. Of
    a run of one call repeated (reading, writing) the first and the last are
    taken."""

    WORKERS = 4

    def sweep(self, program, arguments, input_name, outputs):
        folders = []
        for n in range(self.WORKERS):
            folder = self.dir / f"work{n}"
            folder.mkdir()
            shutil.copy(self.dir / input_name, folder / input_name)
            folders.append(folder)
        old = {outputs[0]: b"the old file"}

        def reset(folder):
            for name in outputs:
                (folder / name).unlink(missing_ok=True)
            for name, content in old.items():
                (folder / name).write_bytes(content)

        def strace(folder, *options):
            return subprocess.run(["strace", "-qq", *options, str(program), *arguments], cwd=folder,
                                  capture_output=True, env=environment(), stdin=subprocess.DEVNULL, timeout=60)

        reset(folders[0])
        trace = self.dir / "trace.txt"
        self.assertEqual(strace(folders[0], "-o", str(trace)).returncode, 0)
        whole = {name: (folders[0] / name).read_bytes() for name in outputs}
        lines = trace.read_text().splitlines()
        calls = [m.group(1) if m else "" for m in map(re.compile(r"^([a-z0-9_]+)\(").match, lines)]
        # From the program's first look at its input: the loader's calls before it are no point of interest.
        first = next(i for i, line in enumerate(lines) if input_name in line)
        seen = collections.Counter(calls[:first])
        points = []
        for at in range(first, len(calls)):
            name = calls[at]
            if not name:
                continue
            seen[name] += 1
            inside_a_run = calls[at - 1] == name and at + 1 < len(calls) and calls[at + 1] == name
            if name not in ("exit_group", "exit") and not inside_a_run:
                points.append((name, seen[name]))
        self.assertGreater(len(points), 50)

        def signal_after(folder, name, nth):
            reset(folder)
            strace(folder, "-o", "/dev/null", "-e", f"trace={name}", "-e", f"inject={name}:signal=SIGTERM:when={nth}")
            where = f"SIGTERM after call {nth} of {name}"
            problems = [f"{where}: {temporary_files(folder)} left"] if temporary_files(folder) else []
            for output in outputs:
                content = (folder / output).read_bytes() if (folder / output).exists() else None
                if content is not None and content not in (old.get(output), whole[output]):
                    problems.append(f"{where}: {output} is neither the old file nor the whole new one")
            return problems

        with concurrent.futures.ThreadPoolExecutor(self.WORKERS) as pool:
            free = queue.Queue()
            for folder in folders:
                free.put(folder)

            def take(point):
                folder = free.get()
                try:
                    return signal_after(folder, *point)
                finally:
                    free.put(folder)

            problems = [problem for found in pool.map(take, points) for problem in found]
        self.assertEqual(problems, [])

    def setUp(self):
        super().setUp()
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        probe = subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("strace cannot trace here: " + probe.stderr.decode(errors="replace").strip())

    def test_breakpl_making_each_of_three_parts(self):
        (self.dir / "BIG.PL2").write_bytes(lines_drawing(6500))
        self.sweep(BREAKPL, ["-q", "BIG.PL2"], "BIG.PL2", ["BIG1.PL2", "BIG2.PL2", "BIG3.PL2"])

    def test_dxftrans_and_plotopt_replacing_an_output(self):
        self.sweep(DXFTRANS, ["-q", "PLAN.PL2"], "PLAN.PL2", ["PLAN.DXF"])
        for folder in self.dir.glob("work*"):
            shutil.rmtree(folder)
        self.sweep(PLOTOPT, ["-q", "PLAN.PL2"], "PLAN.PL2", ["PLAN_OPT.PL2"])


class TooLittleMemory(Folder):
    # 20 MiB of address space: the programs start in less than 8, and the
    # points of each drawing below alone take more than the rest.
    LIMIT = 20 << 20

    def test_memory_running_out_is_one_line_naming_the_file_exit_1_and_no_temporary_file(self):
        (self.dir / "big.pl2").write_bytes(lines_drawing(800000))
        (self.dir / "big.dxf").write_bytes(b"0\nSECTION\n2\nENTITIES\n" + b"".join(
            b"0\nPOINT\n10\n%d\n20\n%d\n" % (i % 1000, i // 1000) for i in range(1200000)) + b"0\nENDSEC\n0\nEOF\n")

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (self.LIMIT, self.LIMIT))

        cases = [(DXFTRANS, "big.pl2", "big_out.dxf"), (DXFTRANS, "big.dxf", "big_out.pl2"),
                 (PLOTOPT, "big.pl2", "big_out.pl2")]
        for program, source, output in cases:
            with self.subTest(program=program.name, input=source):
                (self.dir / output).write_bytes(b"the old file")
                result = subprocess.run([str(program), "-q", "--large", "-o", output, source], cwd=self.dir,
                                        capture_output=True, env=environment(), stdin=subprocess.DEVNULL,
                                        preexec_fn=limit, timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.decode(), f"{program.name}: not enough memory for {source}\n")
                self.assertEqual((self.dir / output).read_bytes(), b"the old file")
                self.assertEqual(temporary_files(self.dir), [])

        # With worker processes the file that ran out is told as in a serial
        # run, and the other files are still translated.
        (self.dir / "small.pl2").write_bytes(lines_drawing(10))
        (self.dir / "out").mkdir()
        result = subprocess.run([str(DXFTRANS), "-q", "--large", "-j", "2", "-d", "out", "big.pl2", "small.pl2"],
                                cwd=self.dir, capture_output=True, env=environment(), stdin=subprocess.DEVNULL,
                                preexec_fn=limit, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.decode(), "dxftrans: not enough memory for big.pl2\n")
        self.assertEqual(sorted(p.name for p in (self.dir / "out").iterdir()), ["small.dxf"])
        self.assertEqual(temporary_files(self.dir) + temporary_files(self.dir / "out"), [])


class StandardOutput(Folder):
    def test_a_reader_that_stops_early_ends_the_program_and_leaves_nothing_behind(self):
        (self.dir / "BIG.PL2").write_bytes(lines_drawing(20000))
        temporary = self.dir / "tmp"
        temporary.mkdir()
        for program in (DXFTRANS, PLOTOPT):
            with self.subTest(program=program.name):
                process = subprocess.Popen([str(program), "-q", "-o", "-", "BIG.PL2"], cwd=self.dir,
                                           env=environment(TMPDIR=str(temporary)), stdin=subprocess.DEVNULL,
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                first = process.stdout.read(100)
                process.stdout.close()
                process.wait(timeout=60)
                self.assertEqual(len(first), 100)
                self.assertEqual(process.returncode, -signal.SIGPIPE)
                self.assertEqual(self.names(temporary), [])
                self.assertEqual(temporary_files(self.dir), [])

    def test_a_full_device_is_one_line_and_exit_1(self):
        temporary = self.dir / "tmp"
        temporary.mkdir()
        for program in (DXFTRANS, PLOTOPT):
            with self.subTest(program=program.name), open("/dev/full", "wb") as full:
                result = subprocess.run([str(program), "-q", "-o", "-", "PLAN.PL2"], cwd=self.dir, stdout=full,
                                        stderr=subprocess.PIPE, env=environment(TMPDIR=str(temporary)),
                                        stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(f"{program.name}: standard output: "), lines)
                self.assertEqual(self.names(temporary), [])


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


class NamesThatLookLikeDosPaths(Folder):
    def test_a_backslash_or_colon_in_a_host_name_writes_in_the_folder_of_that_name(self):
        sub = self.dir / "sub"
        sub.mkdir()
        shutil.copy(DATA / "PLAN.PL2", sub / "..\\y.pl2")
        expected = run(DXFTRANS, ["-q", "-o", "-", "PLAN.PL2"], self.dir).stdout
        cases = [(DXFTRANS, ["..\\y.pl2"], "..\\y.dxf"), (DXFTRANS, ["-o", "a:b.dxf", "..\\y.pl2"], "a:b.dxf"),
                 (DXFTRANS, ["-o", "..\\z.pl2", "..\\y.dxf"], "..\\z.pl2"),
                 (PLOTOPT, ["..\\y.pl2"], "..\\y_opt.pl2"), (BREAKPL, ["..\\y.pl2"], "..\\y1.pl2")]
        for program, arguments, output in cases:
            with self.subTest(program=program.name, arguments=arguments):
                result = run(program, ["-q", *arguments], sub)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue((sub / output).is_file(), self.names(sub))
                self.assertEqual(self.names(), ["PLAN.PL2", "sub"], "nothing in the folder above")
        self.assertEqual((sub / "..\\y.dxf").read_bytes(), expected)
        self.assertEqual((sub / "a:b.dxf").read_bytes(), expected)
        self.assertEqual(temporary_files(sub), [])


class KindsOfFileByExtension(Folder):
    def test_three_dimensions_by_the_extension_of_the_input_alone(self):
        (self.dir / "x.pl3").mkdir()
        shutil.copy(DATA / "PLAN.PL2", self.dir / "x.pl3" / "PLAN.PL2")
        shutil.copy(DATA / "PLAN.PL2", self.dir / "a.pl3.pl2")
        expected = run(DXFTRANS, ["-q", "-o", "-", "PLAN.PL2"], self.dir).stdout
        result = run(DXFTRANS, ["-q", "-o", "b.dxf", "x.pl3/PLAN.PL2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.dir / "b.dxf").read_bytes(), expected, "no Z groups for a .PL2 drawing")
        result = run(PLOTOPT, ["-q", "a.pl3.pl2"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue((self.dir / "a.pl3_opt.pl2").is_file())

    def test_an_output_named_as_another_kind_of_file_is_refused_and_nothing_is_written(self):
        shutil.copy(DATA / "PART.PL3", self.dir / "PART.PL3")
        run(DXFTRANS, ["-q", "-o", "part.dxf", "PART.PL3"], self.dir)
        cases = [
            (["-o", "x.pl2", "PLAN.PL2"], "x.pl2: names a two-dimensional drawing, but the translation of PLAN.PL2 "
                                          "writes a DXF file (.DXF)"),
            (["-o", "x.pl3", "part.dxf"], "x.pl3: names a three-dimensional drawing, but the translation of part.dxf "
                                          "writes a two-dimensional drawing (.PL2; --3d writes .PL3)"),
            (["--3d", "-o", "x.dxf", "part.dxf"], "x.dxf: names a DXF file, but the translation of part.dxf writes a "
                                                  "three-dimensional drawing (.PL3)"),
        ]
        for arguments, line in cases:
            with self.subTest(arguments=arguments):
                result = run(DXFTRANS, ["-q", *arguments], self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"dxftrans: {line}\n")
        self.assertEqual(self.names(), ["PART.PL3", "PLAN.PL2", "part.dxf"])
        result = run(DXFTRANS, ["-q", "--3d", "-o", "x.pl3", "part.dxf"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)


class SmallerFaults(Folder):
    def test_relative_names_under_a_working_folder_deeper_than_the_host_takes_in_one_call(self):
        expected = {}
        for program, output in ((DXFTRANS, "PLAN.DXF"), (PLOTOPT, "PLAN_OPT.PL2"), (BREAKPL, "PLAN1.PL2")):
            self.assertEqual(run(program, ["-q", "PLAN.PL2"], self.dir).returncode, 0)
            expected[output] = (self.dir / output).read_bytes()
        folder = os.open(self.dir, os.O_RDONLY)
        deep = str(self.dir)
        while len(deep) <= 4096 + 300:
            os.mkdir("d" * 200, dir_fd=folder)
            below = os.open("d" * 200, os.O_RDONLY, dir_fd=folder)
            os.close(folder)
            folder, deep = below, deep + "/" + "d" * 200
        self.addCleanup(os.close, folder)
        drawing = os.open("PLAN.PL2", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
        os.write(drawing, (DATA / "PLAN.PL2").read_bytes())
        os.close(drawing)
        for program, arguments in ((DXFTRANS, ["PLAN.PL2"]), (DXFTRANS, ["-o", "back.pl2", "PLAN.DXF"]),
                                   (PLOTOPT, ["PLAN.PL2"]), (BREAKPL, ["PLAN.PL2"])):
            with self.subTest(program=program.name, arguments=arguments):
                result = subprocess.run([str(program), "-q", *arguments], capture_output=True, env=environment(),
                                        stdin=subprocess.DEVNULL, timeout=60, preexec_fn=lambda: os.fchdir(folder))
                self.assertEqual(result.returncode, 0, result.stderr)
        absolute = [(BREAKPL, [deep + "/PLAN.PL2"]), (DXFTRANS, ["-o", deep + "/back.pl2", deep + "/PLAN.DXF"])]
        for program, arguments in absolute:
            with self.subTest(program=program.name, absolute=True):
                result = run(program, ["-q", *arguments], "/")
                self.assertEqual(result.returncode, 0, result.stderr)
        written = {}
        for name in os.listdir(folder):
            with open(os.open(name, os.O_RDONLY, dir_fd=folder), "rb") as file:
                written[name] = file.read()
        self.assertEqual(sorted(written), ["PLAN.DXF", "PLAN.PL2", "PLAN1.PL2", "PLAN_OPT.PL2", "back.pl2"])
        for name, content in expected.items():
            self.assertEqual(written[name], content, name)

    def test_an_output_is_on_the_disk_before_it_takes_its_name_and_its_name_after(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        trace = self.dir / "trace.txt"
        for program, output in ((DXFTRANS, "PLAN.DXF"), (PLOTOPT, "PLAN_OPT.PL2"), (BREAKPL, "PLAN1.PL2")):
            with self.subTest(program=program.name):
                result = subprocess.run(["strace", "-qq", "-o", str(trace), "-e", "trace=openat,fsync,renameat,rename",
                                         str(program), "-q", "PLAN.PL2"], cwd=self.dir, capture_output=True,
                                        env=environment(), stdin=subprocess.DEVNULL, timeout=60)
                if result.returncode != 0 and b"ptrace" in result.stderr:
                    self.skipTest("strace cannot trace here")
                self.assertEqual(result.returncode, 0, result.stderr)
                calls = trace.read_text().splitlines()
                made = next(c for c in calls if "O_EXCL" in c)
                temporary = int(made.rsplit("= ", 1)[1])
                renamed = next(i for i, c in enumerate(calls) if c.startswith("rename") and f'"{output}"' in c)
                self.assertIn(f"fsync({temporary})", [c.split(" =")[0].strip() for c in calls[:renamed]])
                folder = next(c for c in calls[renamed:] if c.startswith("openat(") and "O_DIRECTORY" in c
                              and "O_PATH" not in c)
                self.assertIn(f"fsync({int(folder.rsplit('= ', 1)[1])})",
                              [c.split(" =")[0].strip() for c in calls[renamed:]])
                (self.dir / output).unlink()

    def test_help_and_version_into_a_full_device_exit_1(self):
        for program in (DXFTRANS, PLOTOPT, BREAKPL, BUILD / "checkpl"):
            for option in ("--help", "--version"):
                with self.subTest(program=program.name, option=option), open("/dev/full", "wb") as full:
                    result = subprocess.run([str(program), option], stdout=full, stderr=subprocess.PIPE,
                                            stdin=subprocess.DEVNULL, env=environment(), timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(b"could not be written to standard output", result.stderr)

    def test_a_drive_letter_given_twice_is_refused(self):
        (self.dir / "one").mkdir()
        (self.dir / "two").mkdir()
        for program in (DXFTRANS, PLOTOPT, BREAKPL):
            with self.subTest(program=program.name):
                drives = f"C={self.dir}/one;c={self.dir}/two"
                result = run(program, ["-q", "PLAN.PL2"], self.dir, env=environment(PLANCRAFT_DRIVES=drives))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 f'{program.name}: PLANCRAFT_DRIVES: "c={self.dir}/two": drive C: is given before\n')
        self.assertEqual(self.names(), ["PLAN.PL2", "one", "two"])

    def test_breakpl_refuses_a_header_line_of_no_numbers_as_the_other_programs_do(self):
        drawing = (DATA / "PLAN.PL2").read_bytes()
        (self.dir / "nan.pl2").write_bytes(b"nan nan nan nan 0\r\n" + drawing.split(b"\r\n", 1)[1])
        line = "nan.pl2: not a drawing: its first line is not a header line"
        for program in (DXFTRANS, PLOTOPT, BREAKPL):
            with self.subTest(program=program.name):
                result = run(program, ["-q", "nan.pl2"], self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"{program.name}: {line}\n")
        self.assertEqual(self.names(), ["PLAN.PL2", "nan.pl2"])


if __name__ == "__main__":
    unittest.main()
