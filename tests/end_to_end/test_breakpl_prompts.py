"""breakpl with no arguments in tmux: the prompts, two parts, the counts while
a part is written, and ESC on an empty input prompt giving the terminal back."""
import pathlib
import shutil
import signal
import subprocess
import tempfile
import unittest

from held_rename import HeldRename
from tmux_screen import TmuxScreen, assert_given_back, program_path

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
        assert_given_back(self, t)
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


class ResultRefusalsAndWrites(BreakplSession):
    def split_big(self, t, *names):
        t.send_text("big")
        t.send_keys("Enter")
        for number, name in enumerate(names, start=1):
            t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME %2d: " % number)
            t.send_text(name)
            t.send_keys("Enter")

    def test_the_result_line_names_the_parts_as_the_shell_form_does(self):
        (self.dir / "shell").mkdir()
        shell = subprocess.run([program_path("breakpl"), "-d", "shell", "BIG.PL3"], cwd=self.dir, capture_output=True,
                               text=True, timeout=60)
        self.assertEqual(shell.stdout.splitlines(), ["shell/BIG1.PL3: 2999 entities, 2999 points",
                                                     "shell/BIG2.PL3: 1 entities, 1 points"])
        t = self.start()
        self.split_big(t, "part", "part2")
        t.wait_for(PROMPT)
        lines = t.wait_stable()
        shown = " ".join(line[9:].rstrip() for line in lines[20:24] if line.strip())
        self.assertEqual(shown, "BIG.PL3: 2 parts written (PART.PL3: 2999 entities, 2999 points; "
                                "PART2.PL3: 1 entities, 1 points)")
        t.send_text("nothing")  # kept while the next name is asked for
        t.send_keys("Enter")
        t.wait_for("NOTHING WAS NOT FOUND.  TRY AGAIN: ")
        self.assertIn("BIG.PL3: 2 parts written", t.text())
        t.send_keys("Escape")  # typed: asked again
        t.wait_for(PROMPT)
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.text())

    def test_the_input_and_an_earlier_part_are_refused_as_part_names(self):
        original = (self.dir / "BIG.PL3").read_bytes()
        t = self.start()
        self.split_big(t, "big")
        t.wait_for("BIG.PL3 IS INVALID. TRY AGAIN: ")
        t.send_text("part")
        t.send_keys("Enter")
        t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME  2: ")
        t.send_text("part")
        t.send_keys("Enter")
        t.wait_for("PART.PL3 IS INVALID. TRY AGAIN: ")
        t.send_text("part2")
        t.send_keys("Enter")
        t.wait_for(PROMPT)
        self.assertEqual((self.dir / "BIG.PL3").read_bytes(), original)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["BIG.PL3", "CUT.PL2", "PART.PL3", "PART2.PL3"])
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.text())

    def test_the_counts_are_on_the_screen_while_a_part_is_put_in_place(self):
        hold = HeldRename("PART.PL3")
        self.addCleanup(hold.close)
        t = TmuxScreen(["breakpl"], env={"PLANCRAFT_DRIVES": "C=%s" % self.dir, **hold.env}, program_dir=str(self.dir))
        self.addCleanup(t.close)
        t.wait_for("ENTER THE INPUT PLANCRAFT FILE NAME: ")
        self.split_big(t, "part")
        hold.wait_held()
        lines = t.wait_for("NUMBER OF ENTITIES, POINTS: ", timeout=2).split("\n")
        self.assertEqual(lines[9].rstrip(), " " * 9 + "NUMBER OF ENTITIES, POINTS:    2999  2999")
        hold.release()
        t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME  2: ")
        t.send_keys("Escape")  # the rest of the drawing given up
        t.wait_for(PROMPT)
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.text())

    def test_the_parts_written_are_named_after_sigterm(self):
        t = self.start()
        self.split_big(t, "part")
        t.wait_for("ENTER OUTPUT PLANCRAFT FILE NAME  2: ")
        t.signal(signal.SIGTERM)
        self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM, t.text())
        t.wait_for("breakpl: wrote %s" % (self.dir / "PART.PL3"))


if __name__ == "__main__":
    unittest.main()
