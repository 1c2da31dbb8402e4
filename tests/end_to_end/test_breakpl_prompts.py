"""breakpl with no arguments in tmux: the prompts, two parts, the counts while
a part is written, and ESC on an empty input prompt giving the terminal back."""
import pathlib
import shutil
import tempfile
import unittest

from tmux_screen import TmuxScreen

TITLE = "=" * 23 + " PLANCRAFT BREAK DRAWING UTILITY " + "=" * 23
PROMPT = " " * 9 + "ENTER THE INPUT PLANCRAFT FILE NAME: "


class BreakplSession(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="breakpl-prompts-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        records = b"".join(b"1 1 1 0 0 7\r\n%d 0 0\r\n" % r for r in range(3000))
        (self.dir / "BIG.PL3").write_bytes(b"0 0 10 10 0 0 10\r\n" + records)
        # The file ends inside its last record, so the counts stay on the screen with the message.
        (self.dir / "CUT.PL2").write_bytes(b"0 0 1 1 0\r\n1 2 0 0 0 7\r\n1 1\r\n2 2\r\n1 3 0 0 0 7\r\n1 1\r\n")

    def start(self):
        t = TmuxScreen(["breakpl"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir}, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for("ENTER THE INPUT PLANCRAFT FILE NAME: ")
        return t

    def test_prompts_parts_counts_and_the_end(self):
        t = self.start()
        lines = t.wait_stable()
        self.assertEqual(lines[0][:79], TITLE)
        self.assertTrue(lines[9].startswith(PROMPT), lines[9])
        self.assertEqual(t.display("#{cursor_y} #{cursor_x}"), "9 46")

        t.send_text("nothing")
        t.send_keys("Enter")
        t.wait_for("NOTHING WAS NOT FOUND.  TRY AGAIN: ")
        t.send_text("big")
        t.send_keys("Enter")
        t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME  1: ")
        t.send_text("part")
        t.send_keys("Enter")
        t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME  2: ")
        t.send_text("part2")
        t.send_keys("Enter")
        t.wait_for(PROMPT)
        self.assertTrue((self.dir / "PART.PL3").exists())
        self.assertEqual((self.dir / "PART2.PL3").read_bytes(), b"0 0 10 10 0 0 10\r\n 1   1   1   0   0   7 \r\n2999 0 0\r\n")

        t.send_text("cut")
        t.send_keys("Enter")
        t.wait_for("NAME  1: ")
        t.send_text("cut1")
        t.send_keys("Enter")
        t.wait_for("PRESS A KEY.")
        lines = t.wait_stable()
        self.assertEqual(lines[9].rstrip(), " " * 9 + "NUMBER OF ENTITIES, POINTS:    2  3")
        self.assertEqual(lines[11].rstrip(), " " * 9 + "THE FILE ENDS INSIDE ITS LAST RECORD: WRITTEN SHORT.  PRESS A KEY.")
        t.send_keys("Space")
        t.wait_for(PROMPT)

        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.text())
        flags = t.stty_flags()
        for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
            self.assertIn(flag, flags)
        self.assertEqual(t.display("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()),
                         ["BIG.PL3", "CUT.PL2", "CUT1.PL2", "PART.PL3", "PART2.PL3"])

    def test_escape_with_text_typed_asks_again(self):
        t = self.start()
        t.send_text("abc")
        t.send_keys("Escape")
        t.wait_gone("ABC")
        lines = t.wait_stable()
        self.assertTrue(lines[9].startswith(PROMPT), lines[9])
        self.assertEqual(lines[10].strip(), "")
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.text())


if __name__ == "__main__":
    unittest.main()
