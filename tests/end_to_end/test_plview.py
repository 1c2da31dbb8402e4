"""plview in a real terminal: the drawing's braille cells in the colours of
its pens, zoom by key and wheel, pan by arrow and drag, the layer list and
its toggle, the texts' toggle, a resize, and the terminal given back clean;
half blocks outside UTF-8; and the shell forms (--info, --json, -o) with
their failures.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from tmux_screen import TmuxScreen, assert_given_back, program_path

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PLAN = os.path.join(ROOT, "data", "PLAN.PL2")
ALL_TYPES = os.path.join(ROOT, "tests", "fixtures", "plview", "ALLTYPES.PL2")
LINES_DXF = os.path.join(ROOT, "tests", "fixtures", "golden", "LINES.DXF")
# The xterm 256-colour entries of PC colours 15 (white: pen 7) and 11 (light cyan: pen 4).
WHITE, LIGHT_CYAN = 231, 87
BRAILLE = re.compile("[\u2801-\u28ff]")


def drawn(lines):
    """The cells of the drawing (above the status line) that show something."""
    return sum(1 for line in lines[:-1] for ch in line if ch != " ")


class ViewInTheTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="plview-e2e-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.plan = os.path.join(self.work, "PLAN.PL2")
        shutil.copy(PLAN, self.plan)

    def open(self, *arguments, **kwargs):
        return TmuxScreen(["plview", *arguments], width=100, height=30, **kwargs)

    def status(self, t):
        return t.lines()[-1]

    def wait_status(self, t, text):
        t.wait_for(text)
        return t.wait_stable()

    def test_drawing_zoom_pan_layers_resize_and_the_terminal_given_back(self):
        with self.open(self.plan) as t:
            lines = self.wait_status(t, "zoom 100%")
            self.assertIn("PLAN.PL2", lines[-1])
            self.assertTrue(BRAILLE.search("\n".join(lines[:-1])), "\n".join(lines))
            cells = t.cells()
            colours = {cell.fg for row in cells[:-1] for cell in row if BRAILLE.match(cell.char)}
            self.assertIn(WHITE, colours)       # the walls, pen 7
            self.assertIn(LIGHT_CYAN, colours)  # the doors, pen 4
            fitted = lines

            t.send_keys("+")
            zoomed = self.wait_status(t, "zoom 150%")
            self.assertNotEqual(zoomed[:-1], fitted[:-1])
            t.send_keys("Left")
            t.wait_for("zoom 150%")
            panned = t.wait_stable()
            self.assertNotEqual(panned[:-1], zoomed[:-1])
            t.send_keys("0")
            self.assertEqual(self.wait_status(t, "zoom 100%")[:-1], fitted[:-1])

            # The wheel zooms at the pointer; a drag moves the drawing with it.
            t.mouse(20, 10, "wheelup")
            wheeled = self.wait_status(t, "zoom 125%")
            t.mouse(20, 10, "press")
            t.mouse(30, 14, "drag")
            t.mouse(30, 14, "release")
            t.wait_for("zoom 125%")
            dragged = t.wait_stable()
            self.assertNotEqual(dragged[:-1], wheeled[:-1])
            t.send_keys("0")
            self.wait_status(t, "zoom 100%")

            # The layer list: the second layer, DOORS, hidden and shown again.
            t.send_keys("l")
            listing = self.wait_status(t, "[x] DOORS")
            self.assertIn("Layers: Space shows or hides", listing[1])
            t.send_keys("Down", "Space")
            self.wait_status(t, "[ ] DOORS")
            self.assertIn("layers 9/10", self.status(t))
            t.send_keys("l")
            without_doors = t.wait_stable()
            self.assertNotIn("DOORS", "\n".join(without_doors))
            self.assertLess(drawn(without_doors), drawn(fitted))
            colours = {cell.fg for row in t.cells()[:-1] for cell in row if BRAILLE.match(cell.char)}
            self.assertNotIn(LIGHT_CYAN, colours)
            t.send_keys("l", "Space", "Escape")
            self.wait_status(t, "layers 10/10")

            t.send_keys("t")
            self.wait_status(t, "texts off")
            t.send_keys("t")
            self.wait_status(t, "texts on")

            t.resize(60, 20)
            lines = self.wait_status(t, "zoom 100%")
            self.assertEqual(len(lines), 20)
            self.assertIn("PLAN.PL2", lines[19])
            self.assertTrue(BRAILLE.search("\n".join(lines[:19])))

            t.send_keys("q")
            assert_given_back(self, t)
            self.assertNotIn("zoom", t.text())

    def test_texts_show_as_characters_once_a_cell_high(self):
        with self.open(self.plan) as t:
            self.wait_status(t, "zoom 100%")
            for _ in range(3):
                t.send_keys("+")
            lines = self.wait_status(t, "zoom 338%")
            self.assertIn("L I V I N G".replace(" ", ""), "".join(lines).replace(" ", ""))

    def test_half_blocks_where_the_locale_is_not_utf8(self):
        # The C locale has no half blocks: the terminal's line-drawing set
        # shows each as its block (xterm's description has none: '#').
        with self.open(self.plan, locale="C", term="screen-256color") as t:
            lines = self.wait_status(t, "zoom 100%")
            screen = "\n".join(lines[:-1])
            self.assertFalse(BRAILLE.search(screen))
            blocks = [cell for row in t.cells()[:-1] for cell in row if cell.line_drawing]
            self.assertTrue(blocks, screen)
            self.assertEqual({cell.char for cell in blocks}, {"\u2588"})
            t.send_keys("Escape")
            self.assertEqual(t.wait_exit(), 0)

    def test_travel_adds_the_pen_up_moves(self):
        shown = []
        for arguments in ([self.plan], ["--travel", self.plan]):
            with self.open(*arguments) as t:
                shown.append(drawn(self.wait_status(t, "zoom 100%")))
                t.send_keys("q")
                self.assertEqual(t.wait_exit(), 0)
        self.assertGreater(shown[1], shown[0])

    def test_a_dxf_file_leaves_no_temporary_drawing(self):
        temporary = os.path.join(self.work, "tmp")
        os.mkdir(temporary)
        with self.open(LINES_DXF, env={"TMPDIR": temporary}) as t:
            lines = self.wait_status(t, "zoom 100%")
            self.assertTrue(BRAILLE.search("\n".join(lines[:-1])))
            t.send_keys("q")
            self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(os.listdir(temporary), [])


class ViewFromTheShell(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="plview-shell-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def plview(self, *arguments):
        return subprocess.run([program_path("plview"), *arguments], capture_output=True, timeout=60, cwd=self.work)

    def test_info_as_lines_and_as_json(self):
        result = self.plview("--info", ALL_TYPES)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode()
        self.assertIn("Entities:    34\n", text)
        self.assertIn("  72 radial dimension: 1\n", text)
        self.assertIn("DOS store:   holds it", text)
        result = self.plview("--json", ALL_TYPES)
        summary = json.loads(result.stdout)
        self.assertEqual(summary["entities"], 34)
        self.assertEqual(summary["record_types"]["24"], 5)
        self.assertEqual([layer["name"] for layer in summary["layers"]],
                         ["LINES", "CURVES", "TEXTS", "DIMS", "FACES", "MESH"])
        self.assertTrue(summary["dos_store"]["holds"])
        self.assertEqual(summary["extents"]["max_y"], 103)

    def test_svg_to_a_file_and_to_standard_output(self):
        picture = os.path.join(self.work, "plan.svg")
        result = self.plview("-o", picture, PLAN)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        with open(picture, "rb") as f:
            written = f.read()
        self.assertTrue(written.startswith(b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "))
        result = self.plview("--output=-", PLAN)
        self.assertEqual(result.stdout, written)
        with_travel = self.plview("-o", "-", "--travel", PLAN).stdout
        self.assertIn(b"<g id=\"pen-travel\"", with_travel)
        self.assertEqual(os.listdir(self.work), ["plan.svg"])

    def test_failures_name_the_file_and_exit_with_their_status(self):
        cases = [
            (["-o", os.path.join(self.work, "no", "such", "x.svg"), PLAN], 1, "no such directory"),
            ([os.path.join(self.work, "missing.pl2")], 1, "missing.pl2: no such file"),
            (["--info"], 2, "no FILE given"),
            (["--frobnicate", PLAN], 2, "--frobnicate"),
        ]
        for arguments, status, message in cases:
            result = self.plview(*arguments)
            self.assertEqual(result.returncode, status, arguments)
            self.assertIn(message, result.stderr.decode(), arguments)
            self.assertEqual(result.stdout, b"", arguments)

    def test_no_terminal_for_the_view(self):
        result = subprocess.run([program_path("plview"), PLAN], stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"must be a terminal", result.stderr)


if __name__ == "__main__":
    unittest.main()
