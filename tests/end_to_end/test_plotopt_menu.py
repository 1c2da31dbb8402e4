"""plotopt with no arguments in tmux: the menu, the name prompts, the file
selector, a batch, the listing and the end, as a user walks them; the files
it writes are those the shell form writes."""

import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from held_rename import HeldRename
from tmux_screen import TmuxScreen, assert_given_back, program_path

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOLDEN = ROOT / "tests" / "fixtures" / "golden" / "plotopt"
TITLE = "Plancraft Plotter Optimization Program"

# The xterm 256-colour entries of the 16 PC colours.
VGA = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def colours(attribute):
    """(fg, bg) as tmux shows a PC attribute byte of the colour set."""
    return VGA[attribute & 0x0F], VGA[attribute >> 4 & 0x07]


NORMAL, BRIGHT, DIM, HIGHLIGHT = colours(0x1E), colours(0x1F), colours(0x17), colours(0x71)

MENU_ITEMS = [
    "1. Optimize a Plancraft drawing.",
    "2. Optimize several Plancraft drawings.",
    "3. Display Plancraft drawings on disk.",
    "4. Stop the program.",
]


def drawing(i):
    """A small drawing of its own for each number: lines on two pens, a text."""
    records = []
    for k in range(6):
        x, y = (k * 37 + i * 11) % 50, (k * 13 + i * 7) % 40
        records += ["1 2 1 0 0 %d" % (1 + k % 2), "%d %d" % (x, y), "%d %d" % (x + 5, y + i % 3)]
    records += ["3 1 2.5 0 0 2", "%d -7.25" % i, "NOTE %d" % i]
    return ("\r\n".join(["0 0 0 0 0", *records]) + "\r\n\x1a").encode()


def without_reverse():
    return {name: value for name, value in os.environ.items() if name not in ("PLOTOPT_REVERSE", "PLOTOPT_TOUR")}


class MenuSession(unittest.TestCase):
    """A folder of drawings made drive C:, and plotopt started in it."""

    drawings = ("CAB.PL2",)

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="plotopt-menu-"))
        for name in self.drawings:
            shutil.copy(GOLDEN / "CAB.PL2", self.dir / name)
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self, reverse=False, tour=False):
        env = {"PLANCRAFT_DRIVES": "C=%s" % self.dir, "PLOTOPT_REVERSE": "1" if reverse else "",
               "PLOTOPT_TOUR": "1" if tour else ""}
        t = TmuxScreen(["plotopt"], env=env, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[3])
        return t

    def reference(self, *names, options=()):
        """The drawings the shell form writes for the inputs, by input name."""
        out = self.dir / "reference"
        out.mkdir(exist_ok=True)
        result = subprocess.run([program_path("plotopt"), "-q", *options, "-d", "reference", *names], cwd=self.dir,
                                capture_output=True, text=True, timeout=60, env=without_reverse())
        self.assertEqual(result.returncode, 0, result.stderr)
        return {name: (out / name.replace(".PL2", "_OPT.PL2")).read_bytes() for name in names}

    def style(self, t, row, column):
        cell = t.cells()[row][column]
        return cell.fg, cell.bg

    def highlighted_items(self, t):
        cells = t.cells()
        return [k for k in range(1, 5) if (cells[5 + k][21].fg, cells[5 + k][21].bg) == HIGHLIGHT]

    def wait_highlight(self, t, item, timeout=5):
        deadline = time.monotonic() + timeout
        while self.highlighted_items(t) != [item]:
            if time.monotonic() > deadline:
                self.fail("item %d not highlighted: %s\n%s" % (item, self.highlighted_items(t), t.text()))
            time.sleep(0.02)

    def wait_cell(self, t, row, column, expected, timeout=5):
        deadline = time.monotonic() + timeout
        while self.style(t, row, column) != expected:
            if time.monotonic() > deadline:
                self.fail("cell %d,%d is %s, not %s:\n%s" % (row, column, self.style(t, row, column), expected,
                                                             t.text()))
            time.sleep(0.02)

    def type_line(self, t, text):
        t.send_text(text)
        t.send_keys("Enter")

    def stop(self, t):
        t.send_keys("4", "Enter")
        assert_given_back(self, t)


class StartAndStop(MenuSession):
    def test_menu_screen_digits_and_arrows_and_item_four(self):
        t = self.start()
        lines = t.wait_stable()
        self.assertEqual(lines[1][21:59], TITLE)
        self.assertEqual(lines[4][15:17] + lines[4][64:66], "╔══╗")
        self.assertEqual(lines[11][15:17] + lines[11][64:66], "╚══╝")
        for k, text in enumerate(MENU_ITEMS, start=1):
            self.assertEqual(lines[5 + k][20:20 + len(text)], text)
        self.assertEqual(lines[14][20:55], "Use ARROW keys to select a command.")
        self.assertEqual(lines[15][20:55], 'Press "ENTER" to issue the command.')
        self.assertEqual(self.style(t, 1, 21), BRIGHT)
        self.assertEqual(self.style(t, 4, 15), DIM)
        self.assertEqual(self.style(t, 14, 20), DIM)
        self.assertEqual([self.style(t, 6, c) for c in (20, 35, 51)], [HIGHLIGHT] * 3)
        self.assertEqual(self.style(t, 7, 20), NORMAL)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "6 20")

        t.send_keys("Up")  # stays on item 1
        t.send_keys("Down", "Down")
        self.wait_highlight(t, 3)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "8 20")
        t.send_keys("4")  # a digit only moves the highlight
        self.wait_highlight(t, 4)
        t.send_keys("Down", "9", "Escape", "F1")  # no wrap; keys that do nothing
        t.send_keys("Up")
        self.wait_highlight(t, 3)
        self.assertIn(MENU_ITEMS[2], t.text())  # item 3 was not run
        t.send_keys("Down", "Enter")
        assert_given_back(self, t)
        self.assertNotIn(TITLE, t.text())

    def test_ctrl_c_gives_the_terminal_back(self):
        t = self.start()
        t.send_keys("C-c")
        assert_given_back(self, t, 128 + signal.SIGINT)

    def test_idle_menu_and_mouse_motion_use_almost_no_cpu(self):
        t = self.start()

        def cpu_seconds():
            with open("/proc/%d/stat" % t.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

        before, started = cpu_seconds(), time.monotonic()
        for i in range(20):
            t.mouse(40 + i % 4, 12, "move")  # sideways: the highlight stays
            time.sleep(0.05)
        time.sleep(1.0)
        used = (cpu_seconds() - before) / (time.monotonic() - started)
        self.assertLess(used, 0.3, "a waiting menu must block, not spin")
        self.wait_highlight(t, 1)


class ItemOne(MenuSession):
    drawings = ("CAB.PL2", "PART.PL3")

    def test_typed_names_write_what_the_shell_form_writes(self):
        expected = self.reference("CAB.PL2")["CAB.PL2"]
        t = self.start()
        t.send_keys("Enter")
        t.wait_for("Enter the input file name: ")
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "10 37")
        self.type_line(t, "gone")
        t.wait_for("gone was NOT found. Try again: ")
        self.type_line(t, "part.pl3")  # a three-dimensional drawing
        t.wait_for("Only 2-dimensional drawings can be optimized with this program.")
        lines = t.wait_stable()
        self.assertEqual(lines[11][1:70], 'Use the Plancraft "SAVE 2-D" command to make a 2-dimensional drawing,')
        self.assertEqual(lines[12][1:47], 'or select a drawing with the extension ".PL2".')
        self.assertEqual(lines[14][:29], " Press any key to continue...")
        self.assertEqual(self.style(t, 14, 1), DIM)
        t.send_keys("Space")
        t.wait_for("Enter the input file name: ")
        self.type_line(t, "cab")  # read as CAB.PL2
        t.wait_for("Enter the output drawing name: ")
        self.type_line(t, "LINE")
        t.wait_for("LINE is invalid - try again: ")
        self.type_line(t, "cab")  # the input itself: asked about
        t.wait_for("cab already exists.")
        self.assertEqual(t.lines()[12][10:36], "Do you want to re-use it? ")
        t.send_text("n")
        t.wait_for("Enter the output file name: ")
        self.type_line(t, "OUT")
        self.wait_highlight(t, 1)
        self.assertEqual((self.dir / "OUT.PL2").read_bytes(), expected)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["CAB.PL2", "OUT.PL2", "PART.PL3", "reference"])
        self.stop(t)

    def test_enter_opens_the_selector_and_y_reuses_an_existing_output(self):
        expected = self.reference("CAB.PL2")["CAB.PL2"]
        (self.dir / "OUT.PL2").write_bytes(b"old")
        t = self.start()
        t.send_keys("Enter")
        t.wait_for("Enter the input file name: ")
        t.send_keys("Enter")  # an empty name: the file selector
        t.wait_for("Default Drive and Path:")
        lines = t.wait_stable()
        self.assertEqual(lines[9][5:33], "Default Drive and Path:  C:\\")
        self.assertEqual(lines[10][9:35], "File Specification:  *.PL2")
        self.assertEqual(self.style(t, 9, 30), HIGHLIGHT)
        t.send_keys("Enter", "Enter")  # ENTER through both fields accepts them
        t.wait_for("Use INSERT key if you want to enter a file name.")
        lines = t.wait_stable()
        self.assertEqual(lines[5][:7], "CAB.PL2")
        self.assertEqual(lines[6][:7], "OUT.PL2")
        self.assertNotIn("Accept  [F1]", t.text())  # one drawing: no batch button
        self.wait_cell(t, 5, 3, HIGHLIGHT)
        t.send_keys("Enter")
        t.wait_for("Enter the output drawing name: ")
        self.type_line(t, "out")
        t.wait_for("out already exists.")
        t.send_text("y")
        self.wait_highlight(t, 1)
        self.assertEqual((self.dir / "OUT.PL2").read_bytes(), expected)
        self.stop(t)

    def test_reverse_or_tour_from_the_environment(self):
        plain = self.reference("CAB.PL2")["CAB.PL2"]
        for option, start in (("--reverse", dict(reverse=True)), ("--tour", dict(tour=True))):
            with self.subTest(option):
                expected = self.reference("CAB.PL2", options=[option])["CAB.PL2"]
                self.assertNotEqual(expected, plain)
                t = self.start(**start)
                t.send_keys("Enter")
                t.wait_for("Enter the input file name: ")
                self.type_line(t, "cab")
                t.wait_for("Enter the output drawing name: ")
                self.type_line(t, option[2:5])
                self.wait_highlight(t, 1)
                self.assertEqual((self.dir / (option[2:5].upper() + ".PL2")).read_bytes(), expected)
                self.stop(t)


class BatchAndListing(MenuSession):
    drawings = ("A.PL2", "B.PL2", "C.PL2", "D.PL2")

    def setUp(self):
        super().setUp()
        for i, name in enumerate(self.drawings):
            (self.dir / name).write_bytes(drawing(i))

    def test_item_two_asks_three_output_names_then_optimizes_the_three(self):
        expected = self.reference("A.PL2", "C.PL2", "D.PL2")
        t = self.start()
        t.send_keys("2", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("No. of Files Selected:  0")
        lines = t.wait_stable()
        self.assertEqual(lines[20][18:34], "║ Accept  [F1] ║")
        self.assertEqual(lines[3][:14], "Directory: C:\\")
        t.send_keys("Enter", "Down", "Enter", "Enter")  # A, C and D
        t.wait_for("No. of Files Selected:  3")
        t.send_keys("F1")
        for name, output in (("A", "OA"), ("C", "OC"), ("D", "OD")):
            t.wait_for("Input file: C:\\%s.PL2" % name)
            self.assertEqual(t.lines()[10][10:41], "Enter the output drawing name: ")
            self.assertEqual(sorted(p.name for p in self.dir.iterdir() if p.name.startswith("O")), [])
            self.type_line(t, output)
        self.wait_highlight(t, 2)
        for name in ("A", "C", "D"):
            self.assertEqual((self.dir / ("O%s.PL2" % name)).read_bytes(), expected["%s.PL2" % name], name)
        self.stop(t)

    def test_esc_at_the_second_output_name_optimizes_nothing(self):
        t = self.start()
        t.send_keys("2", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("No. of Files Selected:  0")
        t.send_keys("Enter", "Enter", "Enter", "F1")
        t.wait_for("Input file: C:\\A.PL2")
        self.type_line(t, "OA")
        t.wait_for("Input file: C:\\B.PL2")
        t.send_keys("Escape")
        self.wait_highlight(t, 2)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), list(self.drawings))
        self.stop(t)

    def test_item_three_lists_the_drawings_and_comes_back(self):
        t = self.start()
        t.send_keys("3")
        self.wait_highlight(t, 3)
        t.send_keys("Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("Continue  [")
        lines = t.wait_stable()
        self.assertEqual([lines[5 + i][:5] for i in range(4)], ["A.PL2", "B.PL2", "C.PL2", "D.PL2"])
        self.assertEqual(lines[20][:21], "║ Continue  [◄─┘]   ║")
        t.send_keys("Enter")  # one page: ENTER goes back to the menu
        self.wait_highlight(t, 3)
        self.assertEqual(self.style(t, 1, 21), BRIGHT)  # the whole menu again
        self.stop(t)


class FiftyDrawings(MenuSession):
    drawings = tuple("D%02d.PL2" % i for i in range(1, 56))

    def setUp(self):
        super().setUp()
        for i, name in enumerate(self.drawings):
            (self.dir / name).write_bytes(drawing(i))

    def test_a_batch_of_fifty_writes_what_the_shell_form_writes(self):
        expected = self.reference(*self.drawings[:50])
        t = self.start()
        t.send_keys("2", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("No. of Files Selected:  0")
        t.send_keys(*["Enter"] * 51)  # the 51st choice is ignored
        t.wait_for("No. of Files Selected: 50")
        t.send_keys("F1")
        for i in range(1, 51):
            t.wait_for("Input file: C:\\D%02d.PL2" % i)
            self.type_line(t, "O%02d" % i)
        self.wait_highlight(t, 2, timeout=60)
        for i in range(1, 51):
            written = (self.dir / ("O%02d.PL2" % i)).read_bytes()
            self.assertEqual(written, expected["D%02d.PL2" % i], i)
        self.assertFalse((self.dir / "O51.PL2").exists())
        self.assertEqual([p.name for p in self.dir.iterdir() if p.suffix not in (".PL2",) and p.is_file()], [])
        self.stop(t)


def result_text(lines, first_row=17, column=20):
    """The result line below the menu, its rows joined again."""
    rows = [line[column:].rstrip() for line in lines[first_row:21]]
    return " ".join(row for row in rows if row)


class ResultsBatchesAndWrites(MenuSession):
    drawings = ("A.PL2", "B.PL2", "C.PL2")

    def setUp(self):
        super().setUp()
        for i, name in enumerate(self.drawings):
            (self.dir / name).write_bytes(drawing(i))

    def shell_pen_travel(self, name):
        """What follows the file name in the shell form's pen travel line."""
        result = subprocess.run([program_path("plotopt"), "-o", "-", name], cwd=self.dir, capture_output=True,
                                text=True, timeout=60, env=without_reverse())
        self.assertEqual(result.returncode, 0, result.stderr)
        # The menu's line is the shell's up to its pen travel and pen changes.
        return result.stderr.splitlines()[-1].split(name, 1)[1].split(", pen down ")[0]

    def optimize(self, t, name, output):
        t.send_keys("1", "Enter")
        t.wait_for("Enter the input file name: ")
        self.type_line(t, name)
        t.wait_for("Enter the output drawing name: ")
        self.type_line(t, output)

    def test_the_result_line_is_the_shell_forms_pen_travel_line(self):
        travel = self.shell_pen_travel("A.PL2")
        t = self.start()
        self.optimize(t, "a", "oa")
        self.wait_highlight(t, 1)
        self.assertEqual(result_text(t.wait_stable()), "OA.PL2" + travel)
        self.stop(t)

    def test_saving_is_on_the_screen_while_the_output_is_put_in_place(self):
        hold = HeldRename("OUT.PL2")
        self.addCleanup(hold.close)
        t = TmuxScreen(["plotopt"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir, "PLOTOPT_REVERSE": "", **hold.env},
                       program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[3])
        self.optimize(t, "a", "out")
        hold.wait_held()
        lines = t.wait_for("Saving OUT.PL2.  Please wait...", timeout=2).split("\n")
        self.assertEqual(lines[10][10:41], "Saving OUT.PL2.  Please wait...")
        hold.release()
        self.wait_highlight(t, 1)
        self.stop(t)

    def test_a_batch_goes_on_past_a_drawing_it_cannot_read(self):
        expected = self.reference("A.PL2", "C.PL2")
        (self.dir / "B.PL2").write_bytes(b"")
        t = self.start()
        t.send_keys("2", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("No. of Files Selected:  0")
        t.send_keys("Enter", "Enter", "Enter")
        t.wait_for("No. of Files Selected:  3")
        t.send_keys("F1")
        for name in ("A", "B", "C"):
            t.wait_for("Input file: C:\\%s.PL2" % name)
            self.type_line(t, "O" + name)
        t.wait_for("C:\\B.PL2: the file is empty.  Press any key...")
        t.send_keys("Space")
        self.wait_highlight(t, 2)
        self.assertEqual((self.dir / "OA.PL2").read_bytes(), expected["A.PL2"])
        self.assertEqual((self.dir / "OC.PL2").read_bytes(), expected["C.PL2"])
        self.assertFalse((self.dir / "OB.PL2").exists())
        self.assertRegex(result_text(t.wait_stable()),
                         r"^2 of 3 drawings saved: pen travel [0-9.]+ -> [0-9.]+ \([-+0-9]+%\), "
                         r"pen changes \d+ -> \d+; C:\\B\.PL2 not optimized$")
        self.stop(t)

    def test_a_full_drive_shows_the_systems_message_and_keeps_the_old_file(self):
        mount = pathlib.Path(tempfile.mkdtemp(prefix="plotopt-small-"))
        self.addCleanup(shutil.rmtree, mount, True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(mount)],
                          capture_output=True).returncode != 0:
            self.skipTest("a small tmpfs cannot be mounted here (the test needs root)")
        self.addCleanup(subprocess.run, ["umount", str(mount)], capture_output=True)
        (self.dir / "BIG.PL2").write_bytes(b"0 0 0 0 0\r\n" + b"".join(
            b"1 2 1 0 0 7\r\n%d 0\r\n%d 1\r\n" % (i, i) for i in range(3000)))
        (mount / "OUT.PL2").write_bytes(b"the old file")
        t = TmuxScreen(["plotopt"], env={"PLANCRAFT_DRIVES": "C=%s;D=%s" % (self.dir, mount), "PLOTOPT_REVERSE": ""},
                       program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[3])
        self.optimize(t, "big", "d:\\out")
        t.wait_for("already exists.")
        t.send_text("y")
        lines = t.wait_for("The drive is full.  Press any key...").split("\n")
        self.assertEqual(lines[10][10:46], "The drive is full.  Press any key...")
        self.assertEqual(lines[11:25], [" " * 80] * 14)
        t.send_keys("Space")
        self.wait_highlight(t, 1)
        self.assertEqual((mount / "OUT.PL2").read_bytes(), b"the old file")
        self.assertEqual(sorted(p.name for p in mount.iterdir()), ["OUT.PL2"])
        self.stop(t)

    def test_the_drawings_saved_are_named_after_ctrl_c(self):
        t = self.start()
        self.optimize(t, "a", "oa")
        self.wait_highlight(t, 1)
        t.send_keys("C-c")
        assert_given_back(self, t, 128 + signal.SIGINT)
        t.wait_for("plotopt: wrote %s" % (self.dir / "OA.PL2"))


if __name__ == "__main__":
    unittest.main()
