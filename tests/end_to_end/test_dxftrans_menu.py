"""dxftrans with no arguments in tmux: start-up, the menu, the name prompts,
the file selector, batch export, the listing and the end, as a user walks
them with the keyboard and with the mouse."""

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
GOLDEN = ROOT / "tests" / "fixtures" / "golden"
DATA = ROOT / "data"
TEMPLATE = DATA / "DXFHEAD.SYS"
TITLE = "Plancraft DXF Translator"

# The xterm 256-colour entries of the 16 PC colours.
VGA = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def colours(attribute):
    """(fg, bg) as tmux shows a PC attribute byte of the colour set."""
    return VGA[attribute & 0x0F], VGA[attribute >> 4 & 0x07]


NORMAL, BRIGHT, DIM, HIGHLIGHT = colours(0x1E), colours(0x1F), colours(0x17), colours(0x71)
CHOSEN, CHOSEN_CURSOR = colours(0x1C), colours(0x7C)

MENU_ITEMS = [
    "1. Translate a Plancraft Drawing to DXF Format.",
    "2. Translate Several Plancraft Drawings to DXF Format.",
    "3. Translate a DXF File to Plancraft 2-D Format.",
    "4. Translate Several DXF Files to Plancraft 2-D Format.",
    "5. Translate a DXF File to Plancraft 3-D Format.",
    "6. Translate Several DXF Files to Plancraft 3-D Format.",
    "7. List the Drawings on Disk.",
    "8. Stop the Program.",
]


class ShownTimes:
    """Matches a screen on which the text shows at least `times` times."""

    def __init__(self, text, times):
        self.text, self.times = text, times

    def search(self, screen):
        return screen.count(self.text) >= self.times

    def __repr__(self):
        return "%r %d times" % (self.text, self.times)


class MenuSession(unittest.TestCase):
    """A folder of drawings made drive C:, and dxftrans started in it."""

    drawings = ("HOUSE.PL3",)

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-menu-"))
        for name in self.drawings:
            shutil.copy(GOLDEN / "LINES.PL3", self.dir / name)
        shutil.copy(TEMPLATE, self.dir / "DXFHEAD.SYS")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self):
        t = TmuxScreen(["dxftrans"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir}, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[7])
        return t

    def reference(self, *names):
        """The DXF files the shell form writes for the drawings, by name."""
        out = self.dir / "reference"
        out.mkdir(exist_ok=True)
        result = subprocess.run([program_path("dxftrans"), "-q", "--template", "DXFHEAD.SYS", "-d", "reference",
                                 *names], cwd=self.dir, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return {p.name: p.read_bytes() for p in out.iterdir()}

    def highlighted_items(self, t):
        cells = t.cells()
        return [k for k in range(1, 9) if (cells[4 + k][16].fg, cells[4 + k][16].bg) == HIGHLIGHT]

    def wait_highlight(self, t, item, timeout=5):
        deadline = time.monotonic() + timeout
        while self.highlighted_items(t) != [item]:
            if time.monotonic() > deadline:
                self.fail("item %d not highlighted: %s\n%s" % (item, self.highlighted_items(t), t.text()))
            time.sleep(0.02)

    def wait_cell(self, t, row, column, expected, timeout=5):
        """Waits until the cell shows the (fg, bg) pair."""
        deadline = time.monotonic() + timeout
        while True:
            cell = t.cells()[row][column]
            if (cell.fg, cell.bg) == expected:
                return
            if time.monotonic() > deadline:
                self.fail("cell %d,%d is %s, not %s:\n%s" % (row, column, (cell.fg, cell.bg), expected, t.text()))
            time.sleep(0.02)

    def open_batch_list(self, t, specification="*.PL2", output="OUT"):
        """Item 2 with the specification and the output path typed (the folder
        OUT is made), up to the list of drawings with nothing chosen."""
        (self.dir / "OUT").mkdir(exist_ok=True)
        t.send_keys("2", "Enter")
        t.wait_for("Drive and Path for Output File:")
        t.send_keys("Enter")
        self.wait_cell(t, 9, 32, HIGHLIGHT)
        t.send_text(specification)
        t.send_keys("Enter")
        self.wait_cell(t, 11, 32, HIGHLIGHT)
        t.send_text(output)
        t.send_keys("Enter")
        t.wait_for("No. of Files Selected:  0")
        self.wait_cell(t, 5, 3, HIGHLIGHT)

    def click(self, t, column, row, shows):
        """A left click that the program sees while the button is down."""
        t.mouse(column, row, "press")
        t.wait_for(shows)
        t.mouse(column, row, "release")


class StartAndStop(MenuSession):
    def test_menu_screen_highlight_and_arrows(self):
        t = self.start()
        lines = t.wait_stable()
        self.assertEqual(lines[1][27:51], TITLE)
        self.assertEqual(lines[3][7:9] + lines[3][72:74], "╔══╗")
        self.assertEqual(lines[14][7:9] + lines[14][72:74], "╚══╝")
        for k, text in enumerate(MENU_ITEMS, start=1):
            self.assertEqual(lines[4 + k][15:15 + len(text)], text)
        self.assertEqual(lines[17][15:50], "Use ARROW keys to select a command.")
        self.assertEqual(lines[18][15:50], 'Press "ENTER" to issue the command.')
        cells = t.cells()
        self.assertEqual((cells[1][27].fg, cells[1][27].bg), BRIGHT)
        self.assertEqual((cells[3][7].fg, cells[3][7].bg), DIM)
        self.assertEqual((cells[17][15].fg, cells[17][15].bg), DIM)
        self.assertEqual([(cells[5][c].fg, cells[5][c].bg) for c in (15, 40, 61)], [HIGHLIGHT] * 3)
        self.assertEqual((cells[6][15].fg, cells[6][15].bg), NORMAL)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "5 15")

        t.send_keys("Up")  # stays on item 1
        t.send_keys("Down", "Down")
        self.wait_highlight(t, 3)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "7 15")
        t.send_keys("8")  # a digit only moves the highlight
        self.wait_highlight(t, 8)
        t.send_keys("9", "0", "Escape", "F1", "Down")
        t.send_keys("Up")
        self.wait_highlight(t, 7)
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
    def test_typed_names_write_the_dxf_file_of_the_shell_form(self):
        expected = self.reference("HOUSE.PL3")["HOUSE.DXF"]
        t = self.start()
        t.send_keys("Enter")
        t.wait_for('Enter the input Plancraft drawing name (or press "ENTER").')
        lines = t.wait_stable()
        self.assertEqual(lines[10][10:68], 'Enter the input Plancraft drawing name (or press "ENTER").')
        self.assertEqual(lines[11][10:12], ": ")
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "11 12")
        t.send_text("GONE")
        t.send_keys("Enter")
        t.wait_for("GONE was not found. Try again: ")
        self.assertEqual(t.lines()[13][:44], "          GONE was not found. Try again:    ")
        t.send_text("house")  # found as HOUSE.PL3
        t.send_keys("Enter")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.send_text("A*B")
        t.send_keys("Enter")
        t.wait_for("          A*B is invalid - Try again: ")
        t.send_text("OUT")
        t.send_keys("Enter")
        self.wait_highlight(t, 1)
        self.assertEqual((self.dir / "OUT.DXF").read_bytes(), expected)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)

    def test_enter_opens_the_file_selector_and_an_existing_output_is_asked_about(self):
        expected = self.reference("HOUSE.PL3")["HOUSE.DXF"]
        (self.dir / "HOUSE.DXF").write_bytes(b"old")
        t = self.start()
        t.send_keys("Enter")
        t.wait_for("(or press")
        t.send_keys("Enter")  # an empty name: the file selector
        t.wait_for("Drive and Path for Input File:")
        lines = t.wait_stable()
        self.assertEqual(lines[8][:40], " Drive and Path for Input File: C:\\     ")
        # The chooser of drawings to export offers the other extension.
        self.assertEqual(lines[9][7:37], "Filespec for Input file: *.PL3")
        cells = t.cells()
        self.assertEqual((cells[8][32].fg, cells[8][32].bg), HIGHLIGHT)
        self.assertEqual((cells[9][32].fg, cells[9][32].bg), BRIGHT)
        t.send_keys("Enter", "Enter")  # ENTER through both fields accepts them
        t.wait_for("Use INSERT key if you want to enter a file name.")
        lines = t.wait_stable()
        self.assertEqual(lines[3][:14], "Directory: C:\\")
        self.assertEqual(lines[5][:9], "HOUSE.PL3")
        self.assertEqual(lines[20][35:49], "File Selected:")
        self.wait_cell(t, 5, 3, HIGHLIGHT)  # the list cursor
        t.send_keys("Enter")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.send_keys("Enter")  # proposes the input name without its extension
        t.wait_for("C:\\HOUSE already exists. Do you want to re-use it? ")
        t.send_text("x")  # ignored
        t.send_text("n")
        t.wait_for("          Enter the output drawing name: ")
        self.assertIn("C:\\HOUSE already exists. Do you want to re-use it? N", t.text())
        self.assertEqual((self.dir / "HOUSE.DXF").read_bytes(), b"old")
        t.send_keys("Enter")  # the same proposal, the same question
        t.wait_for(ShownTimes("already exists. Do you want to re-use it?", 2))
        t.send_text("y")
        self.wait_highlight(t, 1)
        self.assertEqual((self.dir / "HOUSE.DXF").read_bytes(), expected)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class WrittenFilesAtTheEnd(MenuSession):
    drawings = ("HOUSE.PL3", "PLAN.PL2")

    def test_the_files_written_are_named_on_standard_error_after_the_terminal_is_back(self):
        t = self.start()
        for name, again in (("HOUSE", False), ("PLAN", False), ("HOUSE", True)):
            t.send_keys("1", "Enter")
            t.wait_for('Enter the input Plancraft drawing name (or press "ENTER").')
            t.send_text(name)
            t.send_keys("Enter")
            t.wait_for('Enter the output DXF file name (or press "ENTER").')
            t.send_text("OUT" + name)
            t.send_keys("Enter")
            if again:  # written twice, named once
                t.wait_for("already exists. Do you want to re-use it?")
                t.send_text("y")
            self.wait_highlight(t, 1)
        t.send_keys("Enter")  # one more, cancelled: it writes nothing
        t.wait_for("(or press")
        t.send_keys("Escape")
        self.wait_highlight(t, 1)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)
        written = [line.strip() for line in t.lines() if "dxftrans:" in line]
        self.assertEqual(written, ["dxftrans: wrote %s" % (self.dir / "OUTHOUSE.DXF"),
                                   "dxftrans: wrote %s" % (self.dir / "OUTPLAN.DXF")])


class CursorOffTheScreen(MenuSession):
    drawings = ("A.PL2", "B.PL2")

    def wait_cursor_flag(self, t, expected):
        deadline = time.monotonic() + 5
        while t.display("#{cursor_flag}") != expected:
            if time.monotonic() > deadline:
                self.fail("cursor_flag is not %s (%s):\n%s" % (expected, t.display("#{cursor_flag} #{cursor_x} #{cursor_y}"), t.text()))
            time.sleep(0.02)

    def test_the_listing_hides_the_cursor_and_the_name_prompt_shows_it(self):
        t = self.start()
        t.send_keys("Enter")
        t.wait_for("(or press")
        self.wait_cursor_flag(t, "1")  # at the end of the name field
        t.send_keys("Escape")
        self.wait_highlight(t, 1)
        t.send_keys("7", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("F1")
        t.wait_for("Continue  [")
        self.wait_cursor_flag(t, "0")  # the listing puts the BIOS cursor on row 25
        t.send_keys("Enter")
        self.wait_highlight(t, 7)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class BatchAndListing(MenuSession):
    drawings = ("A.PL2", "B.PL2", "C.PL2", "D.PL2", "E.PL2")

    def test_item_two_with_three_drawings_chosen_by_keys_and_one_by_the_mouse(self):
        expected = self.reference("A.PL2", "B.PL2", "D.PL2", "E.PL2")
        (self.dir / "OUT").mkdir()
        t = self.start()
        t.send_keys("2")
        self.wait_highlight(t, 2)
        t.send_keys("Enter")
        t.wait_for("Drive and Path for Output File:")
        # The specification typed over with *.pl2, the output path typed.
        t.send_keys("Enter")
        self.wait_cell(t, 9, 32, HIGHLIGHT)
        t.send_text("*.pl2")
        t.send_keys("Enter")
        self.wait_cell(t, 11, 32, HIGHLIGHT)
        t.send_text("OUT")
        t.send_keys("Enter")
        t.wait_for("No. of Files Selected:  0")
        lines = t.wait_stable()
        self.assertEqual([lines[5 + i][:5] for i in range(5)], ["A.PL2", "B.PL2", "C.PL2", "D.PL2", "E.PL2"])
        self.assertEqual(lines[20][:16], "║ Abort  [ESC] ║")
        self.assertEqual(lines[20][18:34], "║ Accept  [F1] ║")
        self.wait_cell(t, 5, 3, HIGHLIGHT)
        # A and B with ENTER, C skipped with Down, D with ENTER.
        t.send_keys("Enter", "Enter")
        t.wait_for("No. of Files Selected:  2")
        t.send_keys("Down", "Enter")
        t.wait_for("No. of Files Selected:  3")
        self.wait_cell(t, 5, 3, CHOSEN)
        self.wait_cell(t, 7, 3, DIM)
        self.wait_cell(t, 9, 3, HIGHLIGHT)  # the cursor moved on to E
        # E with the mouse: onto B, down to E, press.
        t.mouse(3, 6, "move")
        self.wait_cell(t, 6, 3, CHOSEN_CURSOR)
        t.mouse(3, 9, "move")
        self.wait_cell(t, 9, 3, HIGHLIGHT)
        self.click(t, 3, 9, "No. of Files Selected:  4")
        t.send_keys("F1")
        self.wait_highlight(t, 2)
        written = {p.name: p.read_bytes() for p in (self.dir / "OUT").iterdir()}
        self.assertEqual(written, expected)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)

    def test_item_seven_lists_the_drawings_and_comes_back(self):
        t = self.start()
        t.send_keys("7", "Enter")
        t.wait_for("Default Drive and Path:")
        lines = t.wait_stable()
        self.assertEqual(lines[8][8:44], "Default Drive and Path: C:\\         ")
        self.assertEqual(lines[9][12:37], "File Specification: *.PL2")
        self.assertEqual(lines[14][9:39], "║ Cancel ║          ║ Accept ║")
        t.send_keys("F1")
        t.wait_for("Continue  [")
        lines = t.wait_stable()
        self.assertTrue(lines[2].startswith("Drive C: - Space Available:"), lines[2])
        self.assertEqual(lines[3][:14], "Directory: C:\\")
        self.assertEqual(lines[20][:21], "║ Continue  [◄─┘]   ║")
        self.assertEqual([lines[5 + i][:5] for i in range(5)], ["A.PL2", "B.PL2", "C.PL2", "D.PL2", "E.PL2"])
        t.send_keys("Enter")  # one page: ENTER goes back to the menu
        self.wait_highlight(t, 7)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)

    def test_the_mouse_alone(self):
        t = self.start()
        t.mouse(40, 12, "move")
        for _ in range(6):  # six wheel notches: item 7
            t.mouse(40, 12, "wheeldown")
        self.wait_highlight(t, 7)
        self.click(t, 40, 12, "Default Drive and Path:")
        t.wait_stable()
        self.click(t, 33, 14, "Continue  [")  # Accept
        t.wait_stable()
        self.click(t, 40, 12, MENU_ITEMS[0])  # anywhere: continue
        self.wait_highlight(t, 7)
        t.mouse(40, 12, "wheeldown")
        self.wait_highlight(t, 8)
        t.mouse(40, 12, "press")
        assert_given_back(self, t)


class PointerJumpAndWheel(MenuSession):
    drawings = tuple("%s%02d.PL2" % (column, i) for column in "AB" for i in range(1, 15))

    def test_a_click_after_one_jump_of_the_pointer_chooses_the_file_under_it(self):
        t = self.start()
        self.open_batch_list(t)
        # The free space fits its six characters, whatever the drive holds.
        self.assertRegex(t.lines()[2][:41], r"^Drive C: - Space Available:[ 0-9]{5}[0-9]K Bytes $")
        t.mouse(19, 7, "move")  # from the first cell onto B03 in one report
        self.wait_cell(t, 7, 19, HIGHLIGHT)
        self.click(t, 19, 7, "No. of Files Selected:  1")
        # The release leaves the cursor on B04, so Down goes on to B05.
        t.send_keys("Down")
        self.wait_cell(t, 9, 19, HIGHLIGHT)
        cells = t.cells()
        self.assertEqual((cells[7][19].fg, cells[7][19].bg), CHOSEN)
        self.assertEqual((cells[8][19].fg, cells[8][19].bg), DIM)
        t.send_keys("F1")
        self.wait_highlight(t, 2)
        self.assertEqual(sorted(p.name for p in (self.dir / "OUT").iterdir()), ["B03.DXF"])
        t.send_keys("8", "Enter")
        assert_given_back(self, t)

    def test_a_wheel_notch_after_motion_is_one_step_in_the_menu_and_the_list(self):
        t = self.start()
        t.mouse(40, 12, "move")
        t.mouse(40, 12, "wheeldown")
        t.mouse(40, 12, "wheeldown")
        self.wait_highlight(t, 3)
        t.mouse(40, 15, "move")  # three rows down: 48 mickeys, no step yet
        t.mouse(40, 15, "wheelup")
        self.wait_highlight(t, 2)
        t.mouse(40, 16, "move")  # the motion left over adds up to a step
        self.wait_highlight(t, 3)
        t.send_keys("Up")
        self.wait_highlight(t, 2)

        self.open_batch_list(t)
        t.mouse(3, 7, "move")  # onto A03
        self.wait_cell(t, 7, 3, HIGHLIGHT)
        t.mouse(3, 7, "wheeldown")
        self.wait_cell(t, 8, 3, HIGHLIGHT)
        t.mouse(3, 7, "wheelup")
        t.mouse(3, 7, "wheelup")
        self.wait_cell(t, 6, 3, HIGHLIGHT)
        self.wait_cell(t, 8, 3, DIM)
        t.send_keys("Escape")
        self.wait_highlight(t, 2)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class FiftyDrawings(MenuSession):
    drawings = tuple("D%02d.PL2" % i for i in range(1, 56))

    def test_a_batch_takes_fifty_and_writes_what_the_shell_form_writes(self):
        expected = self.reference(*self.drawings[:50])
        t = self.start()
        self.open_batch_list(t, output="C:\\OUT\\")
        t.send_keys(*["Enter"] * 51)  # the 51st choice is ignored
        t.wait_for("No. of Files Selected: 50")
        self.wait_cell(t, 5 + 51 % 14, 16 * (51 // 14) + 1, HIGHLIGHT)  # on D52
        self.wait_cell(t, 5 + 50 % 14, 16 * (50 // 14) + 1, DIM)        # D51 unchosen
        t.send_keys("F1")
        self.wait_highlight(t, 2, timeout=60)
        written = {p.name: p.read_bytes() for p in (self.dir / "OUT").iterdir()}
        self.assertEqual(sorted(written), sorted(expected))
        for name in expected:
            self.assertEqual(written[name], expected[name], name)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class ItemThree(MenuSession):
    def test_a_0x1a_mark_before_the_end_of_a_dxf_file_is_shown_with_its_key_wait(self):
        (self.dir / "CUT.DXF").write_bytes(
            b"  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n2\r\n\x1a"
            b"  0\r\nPOINT\r\n 10\r\n5\r\n  0\r\nEOF\r\n")
        t = self.start()
        t.send_keys("Down", "Down")
        self.wait_highlight(t, 3)
        t.send_keys("Enter")
        t.wait_for('Enter the input DXF file name (or press "ENTER").')
        t.send_text("CUT")
        t.send_keys("Enter")
        t.wait_for('Enter the output Plancraft drawing name (or press "ENTER").')
        t.send_text("CUT")
        t.send_keys("Enter")
        t.wait_for("Press any key to continue...")
        text = t.wait_stable()
        shown = "".join(line.ljust(80) for line in text)
        self.assertIn("Line 11: the file ends at a 0x1A mark; 30 bytes after it were not read.", shown)
        self.assertEqual(self.highlighted_items(t), [], "the menu waits behind the message")
        t.send_text(" ")
        self.wait_highlight(t, 3)
        self.assertTrue((self.dir / "CUT.PL2").exists())
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


def dxf_of(entities):
    return ("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + entities + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n").encode()


def result_text(lines, first_row=20, column=15):
    """The result line below the menu, its rows joined again."""
    rows = [line[column:].rstrip() for line in lines[first_row:24]]
    return " ".join(row for row in rows if row)


class ResultAndStoreFull(MenuSession):
    drawings = ()

    def test_an_import_larger_than_the_store_tells_it_once_and_the_result_line_counts_what_was_lost(self):
        # More points than the 30169 entities the store holds, and three
        # entities the import does not translate.
        points = "".join("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n%d\r\n 20\r\n%d\r\n" % (i % 1000, i // 1000)
                         for i in range(30300))
        (self.dir / "BIG.DXF").write_bytes(dxf_of(points + "  0\r\nWIPEOUT\r\n  0\r\nXLINE\r\n  0\r\nWIPEOUT\r\n"))
        shell = subprocess.run([program_path("dxftrans"), "-q", "-o", "SHELL.PL2", "BIG.DXF"], cwd=self.dir,
                               capture_output=True, text=True, timeout=60)
        warnings = [line.split("BIG.DXF: ", 1)[1] for line in shell.stderr.splitlines() if "warning" in line]
        self.assertEqual(warnings, ["131 entities not stored: the drawing store is full",
                                    "WIPEOUT: 2, XLINE: 1 not translated"])
        t = self.start()
        t.send_keys("3", "Enter")
        t.wait_for('Enter the input DXF file name (or press "ENTER").')
        t.send_text("BIG")
        t.send_keys("Enter")
        t.wait_for('Enter the output Plancraft drawing name (or press "ENTER").')
        t.send_text("BIG")
        t.send_keys("Enter")
        t.wait_for("Drawing is too big - out of memory.", timeout=30)
        t.send_keys("Space")  # the one key asked for: the menu comes back
        self.wait_highlight(t, 3, timeout=30)
        lines = t.wait_stable()
        self.assertNotIn("Press any key", "\n".join(lines))
        self.assertEqual(result_text(lines), "BIG.PL2: 30169 entities written; " + "; ".join(warnings))
        self.assertEqual((self.dir / "BIG.PL2").read_bytes(), (self.dir / "SHELL.PL2").read_bytes())
        # Kept until the next command: the listing clears it.
        t.send_keys("7", "Enter")
        t.wait_for("Default Drive and Path:")
        t.send_keys("Escape")
        self.wait_highlight(t, 7)
        self.assertEqual(result_text(t.wait_stable()), "")
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class APressOnAnItem(MenuSession):
    def test_a_press_on_item_five_opens_item_five(self):
        t = self.start()
        self.wait_highlight(t, 1)
        self.click(t, 30, 9, 'Enter the input DXF file name (or press "ENTER").')
        t.send_keys("Escape")
        self.wait_highlight(t, 5)
        self.click(t, 30, 20, 'Enter the input DXF file name (or press "ENTER").')  # below the items: item 5 again
        t.send_keys("Escape")
        self.wait_highlight(t, 5)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class TextsWhileAWriteIsHeld(MenuSession):
    drawings = ("PLAN.PL2",)

    def test_translating_is_on_the_screen_while_the_dxf_file_is_put_in_place(self):
        hold = HeldRename("OUT.DXF")
        self.addCleanup(hold.close)
        t = TmuxScreen(["dxftrans"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir, **hold.env},
                       program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[7])
        t.send_keys("Enter")
        t.wait_for("(or press")
        t.send_text("PLAN")
        t.send_keys("Enter")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.send_text("OUT")
        t.send_keys("Enter")
        hold.wait_held()
        lines = t.wait_for("Translating PLAN.PL2 to OUT.DXF...", timeout=2).split("\n")
        self.assertEqual(lines[10][10:44], "Translating PLAN.PL2 to OUT.DXF...")
        self.assertFalse((self.dir / "OUT.DXF").exists())
        hold.release()
        self.wait_highlight(t, 1)
        self.assertTrue((self.dir / "OUT.DXF").exists())
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class BatchExportKeepsZ(MenuSession):
    drawings = ("HOUSE.PL3", "PLAN.PL2")

    def test_each_drawing_of_a_batch_is_exported_in_the_form_of_its_extension(self):
        expected = self.reference(*self.drawings)
        self.assertGreater(expected["HOUSE.DXF"].count(b"\r\n 30\r\n"), expected["PLAN.DXF"].count(b"\r\n 30\r\n"))
        t = self.start()
        self.open_batch_list(t, specification="*.PL*")
        t.send_keys("Enter", "Enter")
        t.wait_for("No. of Files Selected:  2")
        t.send_keys("F1")
        self.wait_highlight(t, 2)
        self.assertEqual({p.name: p.read_bytes() for p in (self.dir / "OUT").iterdir()}, expected)
        self.assertEqual(result_text(t.wait_stable()), "2 of 2 files written")
        t.send_keys("8", "Enter")
        assert_given_back(self, t)


class WrittenFilesAfterAnInterruption(MenuSession):
    drawings = ("PLAN.PL2",)

    def test_the_files_written_are_named_after_ctrl_c_and_sigterm(self):
        for name, output, end, status in (
                ("Ctrl-C", "ONE", lambda t: t.send_keys("C-c"), 128 + signal.SIGINT),
                ("SIGTERM", "TWO", lambda t: t.signal(signal.SIGTERM), 128 + signal.SIGTERM)):
            with self.subTest(name):
                t = self.start()
                t.send_keys("Enter")
                t.wait_for("(or press")
                t.send_text("PLAN")
                t.send_keys("Enter")
                t.wait_for('Enter the output DXF file name (or press "ENTER").')
                t.send_text(output)
                t.send_keys("Enter")
                self.wait_highlight(t, 1)
                end(t)
                assert_given_back(self, t, status)
                t.wait_for("dxftrans: wrote %s" % (self.dir / (output + ".DXF")))
                t.close()


class InstalledTemplate(MenuSession):
    drawings = ("PLAN.PL2",)

    def setUp(self):
        super().setUp()
        (self.dir / "DXFHEAD.SYS").unlink()

    def test_without_a_template_in_the_folder_the_installed_one_is_used(self):
        reference = subprocess.run([program_path("dxftrans"), "-q", "--template", str(TEMPLATE), "-o", "-", "PLAN.PL2"],
                                   cwd=self.dir, capture_output=True, timeout=60)
        expected = reference.stdout
        # C: is the host root (no drive map), so the installed copy is on a drive.
        t = TmuxScreen(["dxftrans"], program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for(MENU_ITEMS[7])
        t.send_keys("Enter")
        t.wait_for("(or press")
        t.send_text("PLAN")
        t.send_keys("Enter")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.send_text("OUT")
        t.send_keys("Enter")
        self.wait_highlight(t, 1)
        self.assertEqual((self.dir / "OUT.DXF").read_bytes(), expected)
        t.send_keys("8", "Enter")
        assert_given_back(self, t)

    def test_when_no_drive_reaches_it_the_question_says_where_it_looked(self):
        t = TmuxScreen(["dxftrans"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir}, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for('File "DXFHEAD.SYS" was NOT found.')
        lines = t.wait_stable()
        looked = " ".join(line.strip() for line in lines[5:9] if line.strip())
        self.assertTrue(looked.startswith("Looked in C:\\, "), looked)
        self.assertIn(str(DATA) + " (found, but no drive reaches it).", looked)
        t.send_keys("Escape")
        assert_given_back(self, t)


if __name__ == "__main__":
    unittest.main()
