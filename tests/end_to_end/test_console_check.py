"""The console stack in a real terminal: console_check in tmux at 80 x 25.

Glyphs, colours, keys, the mouse, the input field, a terminal too small, and
the terminal given back clean however the program ends.
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

from tmux_screen import TmuxScreen, assert_given_back, program_path

TITLE = "Plancraft console check"
KEY_ROW, LAST_KEYS_ROW, FIELD_STATUS_ROW, FIELD_ROW = 13, 14, 15, 11

# The xterm 256-colour entries that stand for the 16 PC colours.
VGA = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]

# tmux key name or literal text, and the key code the program reads.
KEY_TABLE = [
    ("F1", 187), ("F2", 188), ("F4", 190), ("F10", 196), ("Up", 200), ("Down", 208),
    ("Left", 203), ("Right", 205), ("Home", 199), ("End", 207), ("PPage", 201),
    ("NPage", 209), ("DC", 211), ("BTab", 143), ("BSpace", 8), ("Enter", 13), ("Tab", 9),
    ("text:a", 97), ("text:é", 130), ("text:ü", 129), ("text:£", 156), ("text:ß", 225),
    ("text:±", 241), ("text:§", 21),
]


def start(term="xterm-256color", **kwargs):
    screen = TmuxScreen(["console_check"], term=term, **kwargs)
    try:
        screen.wait_for(TITLE)
    except Exception:
        screen.close()
        raise
    return screen


def last_keys_line(codes):
    return ("Last keys:" + "".join(" %d" % c for c in codes[-12:])).ljust(72)


class KeysMixin:
    def send_and_check_keys(self, t, table):
        """Sends each key and checks the program read exactly the codes expected, nothing more."""
        seen = []
        for name, code in table:
            if name.startswith("text:"):
                t.send_text(name[5:])
            else:
                t.send_keys(name)
            seen.append(code)
            expected = last_keys_line(seen)
            try:
                t.wait_for("Key: %d " % code, timeout=5)
                # The two rows may reach the terminal in separate writes.
                deadline = time.monotonic() + 5
                while t.lines()[LAST_KEYS_ROW][4:76] != expected and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertEqual(t.lines()[LAST_KEYS_ROW][4:76], expected, name)
            except AssertionError:
                self.fail("%s: expected code %d; screen:\n%s" % (name, code, t.text()))


class ScreenTest(unittest.TestCase):
    def test_frame_title_highlight_and_status_colours_at_256_colours(self):
        with start() as t:
            cells = t.cells()
            lines = t.lines()
            self.assertEqual(lines[1][1:4] + lines[1][76:79], " ╔══╗ ")
            self.assertEqual(lines[2][1:3] + lines[2][77:79], " ║║ ")
            self.assertEqual(lines[3][1:4] + lines[3][76:79], " ╚══╝ ")
            for row, column in [(1, 2), (1, 40), (1, 77), (2, 2), (2, 77), (3, 2), (3, 77)]:
                self.assertEqual((cells[row][column].fg, cells[row][column].bg), (227, 19), (row, column))
            title = cells[2][30]
            self.assertEqual((title.char, title.fg, title.bg), ("P", 231, 19))
            self.assertIn("Glyphs: é ü £ ß ± § ☺ ♥ ░▒▓ █ ┌─┐ ⌂ ▲▼", lines[5])
            self.assertEqual(lines[7][4:37], " Highlighted line (blue on grey) ")
            # Only written characters: tmux's capture does not show the colours
            # of cells ncurses blanked with an erase.
            for column in (5, 20, 35):
                self.assertEqual((cells[7][column].fg, cells[7][column].bg), (19, 248), column)
            self.assertEqual((cells[24][1].char, cells[24][1].fg, cells[24][1].bg), ("E", 16, 248))

    def test_sixteen_backgrounds_with_bright_ones_from_bit_seven(self):
        with start() as t:
            cells = t.cells()
            for background in range(16):
                cell = cells[9][14 + 2 * background]
                self.assertEqual((cell.char, cell.fg, cell.bg),
                                 ("0123456789ABCDEF"[background], VGA[15 - background], VGA[background]))

    def test_eight_colour_terminal_uses_bold_for_bright_foregrounds(self):
        with start(term="xterm") as t:
            cells = t.cells()
            corner = cells[1][2]
            self.assertEqual((corner.char, corner.fg, corner.bg, corner.bold), ("╔", 3, 4, True))
            highlight = cells[7][10]
            self.assertEqual((highlight.fg, highlight.bg, highlight.bold), (4, 7, False))
            # No bright backgrounds: attribute 0x87 shows grey on black.
            eight = cells[9][14 + 16]
            self.assertEqual((eight.char, eight.fg, eight.bg, eight.bold), ("8", 7, 0, False))

    def test_terminal_smaller_than_80x25_shows_a_message_and_redraws_when_resized(self):
        with start() as t:
            t.resize(60, 20)
            t.wait_for("60x20 < 80x25")
            lines = t.lines()
            self.assertTrue(lines[19].startswith(" 60x20 < 80x25 "), lines[19])
            self.assertEqual(lines[1][2:6], "╔═══")
            self.assertIn("Plancraft console", lines[2])
            t.send_keys("F3")  # still reads keys
            t.wait_for("Key: 189")
            t.resize(80, 25)
            t.wait_gone("< 80x25")
            lines = t.wait_stable()
            self.assertEqual(lines[1][76:79], "═╗ ")
            self.assertTrue(lines[24].startswith(" ESC quit"), lines[24])
            self.assertIn("Key: 189", lines[KEY_ROW])


class KeyTest(unittest.TestCase, KeysMixin):
    def test_keys_read_as_pc_key_codes(self):
        for term in ("xterm-256color", "tmux-256color", "screen-256color", "xterm", "screen"):
            with self.subTest(term=term), start(term=term) as t:
                self.send_and_check_keys(t, KEY_TABLE)

    def test_unknown_escape_sequence_is_not_read_as_esc(self):
        with start() as t:
            t.send_bytes(b"\x1b[1;9Q")  # no terminal description has this one
            t.send_keys("F1")
            t.wait_for("Key: 187")
            self.assertEqual(t.lines()[LAST_KEYS_ROW][4:76], last_keys_line([187]))

    def test_edit_line_takes_typed_text_and_backspace(self):
        with start() as t:
            t.send_keys("IC")
            t.wait_for("Editing the field")
            t.send_text("abcé")
            t.wait_for("abcé")
            t.send_keys("BSpace", "BSpace")
            t.send_text("d")
            t.wait_for("abd")
            t.send_keys("Enter")
            t.wait_for("Field: abd (ended by 13)")
            cells = t.cells()
            field = [cells[FIELD_ROW][10 + i] for i in range(4)]
            self.assertEqual([c.char for c in field], ["a", "b", "d", " "])
            for cell in field:
                self.assertEqual(cell.bg, 248)
            self.assertEqual(field[0].fg, 19)
            # Back in the key loop.
            t.send_keys("F2")
            t.wait_for("Key: 188")


class MouseTest(unittest.TestCase):
    def check_mouse(self, term):
        with start(term=term) as t:
            flags = t.display("#{mouse_any_flag} #{mouse_sgr_flag}")
            self.assertEqual(flags.split()[0], "1", "any-motion reporting is on")
            # The pointer starts at column 40, row 12; four rows down is one Down.
            t.mouse(40, 16, "move")
            t.wait_for("Key: 208")
            t.wait_for("column 40 row 16")
            t.mouse(40, 16, "press")
            t.mouse(40, 16, "release")
            t.wait_for("Key: 126")
            t.mouse(40, 16, "press", button="right")
            t.mouse(40, 16, "release", button="right")
            t.wait_for("Key: 125")
            t.mouse(40, 16, "wheeldown")
            t.wait_for(last_keys_line([208, 126, 125, 208]).rstrip())
            t.mouse(40, 12, "move")
            t.wait_for(last_keys_line([208, 126, 125, 208, 200]).rstrip())
            # A drag moves as the pointer does; it is no second press.
            t.mouse(40, 12, "press")
            for row in range(13, 17):
                t.mouse(40, row, "drag")
            t.mouse(40, 16, "release")
            t.wait_for(last_keys_line([208, 126, 125, 208, 200, 126, 208]).rstrip())
            t.mouse(40, 12, "move")
            t.wait_for(last_keys_line([208, 126, 125, 208, 200, 126, 208, 200]).rstrip())
            # The pointer is drawn over the cell with its attribute XOR 0x77:
            # 0x1E (yellow on blue) becomes 0x69 (light blue on brown).
            pointer = t.cells()[12][40]
            if term.startswith(("xterm-256", "tmux-256")):
                self.assertEqual((pointer.fg, pointer.bg), (VGA[9], VGA[6]))
            return flags

    def test_clicks_and_motion_with_sgr_reports(self):
        self.assertEqual(self.check_mouse("xterm-256color").split()[1], "1")

    def test_clicks_and_motion_with_x10_reports(self):
        self.assertEqual(self.check_mouse("tmux-256color").split()[1], "0")


class RestoreTest(unittest.TestCase):
    def test_terminal_given_back_however_the_program_ends(self):
        cases = [
            ("ESC", lambda t: t.send_keys("Escape"), 0),
            ("Ctrl-C", lambda t: t.send_keys("C-c"), 128 + signal.SIGINT),
            ("SIGTERM", lambda t: t.signal(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda t: t.signal(signal.SIGHUP), 128 + signal.SIGHUP),
            ("SIGQUIT", lambda t: t.signal(signal.SIGQUIT), 128 + signal.SIGQUIT),
            ("exit(3)", lambda t: t.send_keys("C-x"), 3),
            ("uncaught exception", lambda t: t.send_keys("C-t"), 128 + signal.SIGABRT),
            ("segmentation fault", lambda t: t.send_keys("C-v"), 128 + signal.SIGSEGV),
        ]
        for name, end, status in cases:
            with self.subTest(name), start() as t:
                t.send_keys("F1")
                t.wait_for("Key: 187")
                end(t)
                assert_given_back(self, t, status)

    def test_standard_error_is_written_after_the_screen_is_given_back(self):
        with start() as t:
            t.send_keys("C-x")
            self.assertEqual(t.wait_exit(), 3)
            t.wait_for("console_check: exit(3) as asked")
            self.assertNotIn(TITLE, t.text())  # the normal screen, not the program's

    def test_uncaught_exception_text_follows_the_restore(self):
        with start() as t:
            t.send_keys("C-t")
            self.assertEqual(t.wait_exit(), 128 + signal.SIGABRT)
            t.wait_for("an exception nobody catches")


class NarrowLocaleTest(unittest.TestCase, KeysMixin):
    def test_ascii_locale_draws_line_drawing_and_reads_utf8_keys(self):
        with start(locale="C") as t:
            cells = t.cells()
            corner, line = cells[1][2], cells[1][3]
            self.assertEqual((corner.char, corner.line_drawing, line.char), ("┌", True, "─"))
            self.assertEqual((corner.fg, corner.bg), (227, 19))
            # What the locale cannot encode goes out as a line-drawing shape,
            # else as an ASCII letter; xterm's description has no block or
            # arrows, so ncurses puts # ^ v in their place.
            glyphs = "".join(c.char for c in cells[5][4:42])
            self.assertEqual(glyphs, "Glyphs: e u £ B ± S o v ▒▒▒ # ┌─┐ ^ ^v")
            self.send_and_check_keys(t, [("text:é", 130), ("text:ß", 225), ("F1", 187), ("Home", 199)])

    def test_latin1_locale_in_a_bare_terminal(self):
        # A Latin-1 locale on tmux's UTF-8 terminal would garble the screen, so
        # this runs on a pseudo-terminal of its own and reads the bytes.
        localedef = shutil.which("localedef")
        if not localedef or not os.path.isdir("/usr/share/i18n/locales"):
            self.skipTest("localedef or the locale sources are not installed")
        locales = tempfile.mkdtemp(prefix="plancraft-locale-")
        try:
            made = subprocess.run([localedef, "-i", "en_US", "-f", "ISO-8859-1",
                                   os.path.join(locales, "en_US.ISO-8859-1")], capture_output=True)
            if not os.path.isdir(os.path.join(locales, "en_US.ISO-8859-1")):
                self.skipTest("localedef could not make a Latin-1 locale: %r" % made.stderr)
            env = dict(os.environ, TERM="xterm", LOCPATH=locales, LC_ALL="en_US.ISO-8859-1")
            self.run_in_pty([program_path("console_check")], env)
        finally:
            shutil.rmtree(locales, ignore_errors=True)

    def run_in_pty(self, argv, env):
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execve(argv[0], argv, env)
        output = bytearray()

        def read_until(marker, timeout=10):
            deadline = time.monotonic() + timeout
            while marker not in output:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("%r not seen; output: %r" % (marker, bytes(output[-400:])))
                ready, _, _ = select.select([fd], [], [], left)
                if ready:
                    try:
                        output.extend(os.read(fd, 4096))
                    except OSError:
                        break

        try:
            read_until(b"Plancraft console check")
            read_until(b"Mouse: ")
            # é goes out as its Latin-1 byte, the frame in the line-drawing set.
            self.assertIn(b"Glyphs: \xe9 \xfc \xa3 \xdf \xb1 \xa7", bytes(output))
            self.assertRegex(bytes(output), rb"\x1b\(0(\x1b\[[0-9;]*m)*lq")
            start = len(output)
            os.write(fd, b"\xe9")  # é typed on a Latin-1 keyboard
            read_until(b"130")
            self.assertIn(b"130", bytes(output[start:]))
            os.write(fd, b"\x1b")
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                try:
                    select.select([fd], [], [], 0.05)
                    os.read(fd, 4096)
                except OSError:
                    pass
            else:
                self.fail("console_check did not end after ESC")
            self.assertTrue(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, status)
        finally:
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
            os.close(fd)


if __name__ == "__main__":
    unittest.main()
