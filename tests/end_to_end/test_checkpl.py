"""checkpl in a real terminal: the report read back at its rows and columns,
a key, both listings, the end and the terminal given back clean; and the
report as plain lines from the shell.
"""

import calendar
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from tmux_screen import TmuxScreen, assert_given_back, program_path

TITLE = "Plancraft System Check"
# The xterm 256-colour entries of PC colours 1 (blue), 7 (grey), 10 (light
# green), 14 (yellow) and 15 (white).
BLUE, GREY, LIGHT_GREEN, YELLOW, WHITE = 19, 248, 83, 227, 231


def utc_date(path, year, month, day):
    when = calendar.timegm((year, month, day, 12, 0, 0))
    os.utime(path, (when, when))


def host_serial_ports():
    """ttyS entries with a UART type other than 0 (unknown), as the equipment list counts them."""
    count = 0
    for tty in glob.glob("/sys/class/tty/ttyS*"):
        try:
            with open(os.path.join(tty, "type")) as f:
                count += int(f.read().strip() or 0) != 0
        except (OSError, ValueError):
            pass
    return min(count, 7)


class CheckplFolder:
    """A folder that is drive C:, the current directory, with PL.EXE of 5 March 1988 and a CONFIG.SYS."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="plancraft-checkpl-")
        with open(os.path.join(self.root, "PL.EXE"), "wb") as f:
            f.write(b"MZ")
        utc_date(os.path.join(self.root, "PL.EXE"), 1988, 3, 5)
        with open(os.path.join(self.root, "config.sys"), "wb") as f:
            f.write(b"FILES=20\r\nBUFFERS=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n")
        self.env = {"PLANCRAFT_DRIVES": "C=" + self.root, "TZ": "UTC"}

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class ReportInTheTerminal(unittest.TestCase):
    def setUp(self):
        self.folder = CheckplFolder()
        self.addCleanup(self.folder.close)

    def test_report_listings_end_and_the_terminal_given_back(self):
        with TmuxScreen(["checkpl"], env=self.folder.env, program_dir=self.folder.root) as t:
            t.wait_for("Press any key to continue...")
            lines = t.wait_stable()
            cells = t.cells()
            self.assertEqual(lines[1][29:51], TITLE)
            self.assertEqual((cells[1][29].fg, cells[1][29].bg), (WHITE, BLUE))
            self.assertEqual(lines[2][12:72], "Plancraft Utilities for Linux - the machine the programs see")
            # The frame, its joined separator and the items at their columns.
            self.assertEqual(lines[0], "┌" + "─" * 78 + "┐")
            self.assertEqual(lines[3], "├" + "─" * 78 + "┤")
            self.assertEqual(lines[16], "└" + "─" * 78 + "┘")
            for row in range(1, 16):
                if row != 3:
                    self.assertEqual(lines[row][0] + lines[row][79], "││", row)
            self.assertEqual((cells[0][0].fg, cells[0][0].bg), (GREY, BLUE))
            expected = [
                (4, 17, "DOS Memory: 640 K"),
                (5, 12, "Free DOS Memory: 611 K"),
                (6, 3, "Number of Parallel Ports:"),
                (7, 5, "Number of Serial Ports: %d " % host_serial_ports()),
                (8, 16, "DOS Version: 6.22"),
                (9, 18, "Total EMS: 32768 K"),
                (10, 14, "Available EMS: 32768 K"),
                (11, 24, "CPU: 80386"),
                (12, 11, "Math Coprocessor: Installed."),
                (13, 22, "Mouse: Installed."),
                (14, 1, "Display / Graphics Adapter: IBM VGA, 640x480, 16 Color"),
                (15, 5, "Plancraft Release Date: 3/ 5/1988"),
                (18, 1, "Press any key to continue..."),
            ]
            for row, column, text in expected:
                self.assertEqual(lines[row][column:column + len(text)], text, row)
            label, value = cells[4][17], cells[4][29]
            self.assertEqual((label.char, label.fg, label.bg), ("D", YELLOW, BLUE))
            self.assertEqual((value.char, value.fg, value.bg), ("6", LIGHT_GREEN, BLUE))
            self.assertEqual(lines[17].strip(), "")

            t.send_keys("Space")
            t.wait_for(" Listing of 'C:\\CONFIG.SYS':")
            lines = t.wait_stable()
            self.assertEqual(lines[0].rstrip(), " Listing of 'C:\\CONFIG.SYS':")
            self.assertEqual([line.rstrip() for line in lines[1:8]],
                             ["", "   FILES=20", "   BUFFERS=30", "   DEVICE=C:\\DOS\\HIMEM.SYS", "", "",
                              " Press any key to continue..."])
            listed = t.cells()[2][3]
            self.assertEqual((listed.char, listed.fg, listed.bg), ("F", YELLOW, BLUE))

            t.send_keys("Enter")
            t.wait_for("No 'AUTOEXEC.BAT' file was found on drive C:")
            lines = t.wait_stable()
            self.assertEqual(lines[2].rstrip(), " No 'AUTOEXEC.BAT' file was found on drive C:")
            self.assertEqual(lines[5].rstrip(), " Press any key to continue...")

            t.send_keys("x")
            assert_given_back(self, t)
            self.assertNotIn(TITLE, t.text())


class ReportFromTheShell(unittest.TestCase):
    def setUp(self):
        self.folder = CheckplFolder()
        self.addCleanup(self.folder.close)

    def run_checkpl(self, arguments, stdout=subprocess.PIPE):
        return subprocess.run([program_path("checkpl"), *arguments], cwd=self.folder.root,
                              env=dict(os.environ, **self.folder.env), stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60)

    def test_text_report_names_the_facts_and_the_startup_files(self):
        result = self.run_checkpl(["--text"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], TITLE)
        self.assertIn("Number of Serial Ports: %d" % host_serial_ports(), lines)
        self.assertIn("Mouse: Not installed.", lines)
        self.assertIn("Plancraft Release Date: 3/ 5/1988", lines)
        self.assertEqual(lines[-2:], ["C:\\CONFIG.SYS: found", "C:\\AUTOEXEC.BAT: not found"])

    def test_failures_are_no_success(self):
        with open(os.devnull, "w") as devnull:
            self.assertEqual(self.run_checkpl(["--text"], stdout=devnull).returncode, 0)
        if os.path.exists("/dev/full"):
            with open("/dev/full", "w") as full:
                result = self.run_checkpl(["--text"], stdout=full)
            self.assertEqual(result.returncode, 1)
            self.assertIn("could not be written", result.stderr)
        result = self.run_checkpl(["--nope"])
        self.assertEqual(result.returncode, 2)
        self.assertIn("unknown option --nope", result.stderr)
        result = self.run_checkpl([])  # no terminal
        self.assertEqual(result.returncode, 1)
        self.assertIn("checkpl --text", result.stderr)


if __name__ == "__main__":
    unittest.main()
