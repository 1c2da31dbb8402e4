"""The menu programs on today's terminals, in tmux: 80 x 24 with every text in
view, a centred screen on a larger terminal, the size marker over a blank row
on a smaller one, Ctrl-Z and fg in a shell with job control, and a terminal
that cannot place the cursor refused."""

import pathlib
import shutil
import tempfile
import time
import unittest

from tmux_screen import TmuxScreen, program_path

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
TITLE = "Plancraft DXF Translator"
LAST_ITEM = "8. Stop the Program."


class Folder(unittest.TestCase):
    """The samples and the template in a folder made drive C:."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="terminal-sizes-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name in ("DXFHEAD.SYS", "PLAN.PL2", "PART.PL3"):
            shutil.copy(DATA / name, self.dir / name)

    def start(self, width=80, height=25, program="dxftrans"):
        t = TmuxScreen([program], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir}, program_dir=str(self.dir),
                       width=width, height=height)
        self.addCleanup(t.close)
        return t

    def open_selector(self, t):
        """Item 1, ENTER at its name prompt, ENTER through both fields: the list."""
        t.wait_for(LAST_ITEM)
        t.send_keys("Enter")
        t.wait_for("(or press")
        t.send_keys("Enter")
        t.wait_for("Drive and Path for Input File:")
        t.send_keys("Enter", "Enter")
        t.wait_for("Use INSERT key if you want to enter a file name.")
        return t.wait_stable()

    def wait_display(self, t, fmt, expected, timeout=5):
        deadline = time.monotonic() + timeout
        while t.display(fmt) != expected:
            if time.monotonic() > deadline:
                self.fail("%s is %r, not %r:\n%s" % (fmt, t.display(fmt), expected, t.text()))
            time.sleep(0.02)


def without_one_blank_row(lines, shorter):
    """Whether `shorter` is `lines` with one blank row taken out."""
    for row, line in enumerate(lines):
        if not line.strip() and lines[:row] + lines[row + 1:] == shorter:
            return True
    return False


class TwentyFourRows(Folder):
    def test_the_menu_and_the_selector_show_every_text(self):
        full = self.start()
        full.wait_for(LAST_ITEM)
        full_menu = full.wait_stable()
        full_list = self.open_selector(full)
        full_cursor = full.display("#{cursor_y} #{cursor_x}")

        t = self.start(height=24)
        t.wait_for(LAST_ITEM)
        menu = t.wait_stable()
        self.assertTrue(without_one_blank_row(full_menu, menu), "\n".join(menu))
        self.assertEqual(menu[1][27:51], TITLE)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "5 15")
        listing = self.open_selector(t)
        self.assertTrue(without_one_blank_row(full_list, listing), "\n".join(listing))
        shown = "\n".join(listing)
        for text in ("Directory: C:\\", "PART.PL3", "Abort  [ESC]", "File Selected:",
                     "Use ENTER key or LEFT MOUSE BUTTON to select a file.",
                     "Use INSERT key if you want to enter a file name."):
            self.assertIn(text, shown)
        self.assertNotIn("< 80x25", shown)
        # The cursor and a press land where the rows now are.
        row = next(r for r, line in enumerate(listing) if line.startswith("PART.PL3"))
        full_row = next(r for r, line in enumerate(full_list) if line.startswith("PART.PL3"))
        self.assertEqual(int(t.display("#{cursor_y}")) - row, int(full_cursor.split()[0]) - full_row)
        t.mouse(3, row, "press")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.mouse(3, row, "release")
        t.send_keys("Enter")  # the name of the drawing pressed, without its extension
        t.wait_for(LAST_ITEM)
        self.assertTrue((self.dir / "PART.DXF").exists())


class LargerAndSmallerTerminals(Folder):
    def test_a_larger_terminal_centres_the_screen_and_presses_land_on_its_cells(self):
        t = self.start(width=120, height=40)
        t.wait_for(LAST_ITEM)
        lines = t.wait_stable()
        self.assertEqual(lines[7 + 1][20 + 27:20 + 51], TITLE)
        self.assertEqual(lines[7 + 12][20 + 15:20 + 35], LAST_ITEM)
        self.assertEqual(lines[7 + 3][20 + 7], "╔")
        self.assertEqual([line[:20].strip() for line in lines], [""] * 40)
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "12 35")
        t.mouse(20 + 30, 7 + 9, "press")  # on item 5
        t.wait_for('Enter the input DXF file name (or press "ENTER").')
        t.mouse(20 + 30, 7 + 9, "release")
        lines = t.wait_stable()
        self.assertEqual(lines[7 + 10][20 + 10:20 + 59], 'Enter the input DXF file name (or press "ENTER").')
        t.resize(80, 25)  # back to the PC's size: the screen at the top left
        self.wait_display(t, "#{cursor_y} #{cursor_x}", "11 12")
        self.assertEqual(t.wait_stable()[10][10:59], 'Enter the input DXF file name (or press "ENTER").')

    def test_a_smaller_terminal_puts_the_size_marker_over_a_blank_row(self):
        t = self.start(width=60, height=18)
        t.wait_for("60x18 < 80x25")
        lines = t.wait_stable()
        self.assertTrue(lines[16].startswith(" 60x18 < 80x25 "), lines[16])
        self.assertEqual(lines[17][15:50], "Use ARROW keys to select a command.")  # the last row keeps its text
        self.assertEqual(lines[12][15:35], LAST_ITEM)


class Suspend(Folder):
    def test_ctrl_z_gives_the_terminal_back_and_fg_restores_the_screen(self):
        t = TmuxScreen(["/bin/bash", "--norc", "--noprofile", "-i"], env={"PS1": "$ "}, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for("$")
        t.send_text("clear; PLANCRAFT_DRIVES=C=%s %s\n" % (self.dir, program_path("dxftrans")))
        t.wait_for(LAST_ITEM)
        t.send_keys("Down", "Down")
        t.wait_for(LAST_ITEM)
        time.sleep(0.2)
        before, cells_before = t.wait_stable(), t.cells()
        cursor_before = t.display("#{cursor_y} #{cursor_x}")

        t.send_keys("C-z")
        t.wait_for("Stopped")
        self.assertEqual(t.display("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1")
        t.send_text("stty -a | tr ' ;' '\\n\\n' | grep -xE 'icanon|echo|isig|icrnl|opost' | sort | tr '\\n' ' '; echo\n")
        t.wait_for("echo icanon icrnl isig opost")

        t.send_text("fg\n")
        t.wait_for(LAST_ITEM)
        self.wait_display(t, "#{cursor_y} #{cursor_x}", cursor_before)
        self.assertEqual(t.wait_stable(), before)
        self.assertEqual(t.cells(), cells_before)
        self.assertEqual(t.display("#{alternate_on} #{mouse_any_flag}"), "1 1")
        t.send_keys("Down")  # the keys work again
        self.wait_display(t, "#{cursor_y} #{cursor_x}", "8 15")
        t.send_keys("8", "Enter")
        t.wait_for("$ ")
        self.assertNotIn(TITLE, t.text())


class TerminalsThatCannotPlaceTheCursor(unittest.TestCase):
    def test_term_dumb_is_refused_with_one_line(self):
        for program in ("dxftrans", "plotopt", "breakpl", "checkpl"):
            with self.subTest(program), TmuxScreen([program], term="dumb") as t:
                self.assertEqual(t.wait_exit(), 1)
                t.wait_for('%s: the terminal type "dumb" cannot place the cursor' % program)


if __name__ == "__main__":
    unittest.main()
