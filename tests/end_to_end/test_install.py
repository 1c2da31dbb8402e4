"""cmake --install: the programs, the header template and the man pages under
a prefix; the installed dxftrans finds its template there; each man page
renders and names every option its program's --help names."""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
PROGRAMS = ["dxftrans", "plotopt", "breakpl", "checkpl"]


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z0-9][a-z0-9-]*", text))


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = pathlib.Path(tempfile.mkdtemp(prefix="plancraft-install-"))
        result = subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_programs_answer_help_from_the_prefix(self):
        for program in PROGRAMS:
            result = subprocess.run([str(self.prefix / "bin" / program), "--help"], capture_output=True,
                                    text=True, timeout=30)
            self.assertEqual(result.returncode, 0, program + result.stderr)
            self.assertTrue(result.stdout.startswith("Usage: " + program), program)

    def test_installed_dxftrans_takes_the_template_of_its_prefix(self):
        template = self.prefix / "share" / "plancraft" / "DXFHEAD.SYS"
        self.assertTrue(template.is_file())
        # A comment in the installed copy shows which template the translation took.
        text = template.read_bytes()
        marked = text.replace(b"\r\n  9\r\n", b"\r\n999\r\nINSTALLED TEMPLATE\r\n  9\r\n", 1)
        self.assertNotEqual(marked, text)
        template.write_bytes(marked)
        work = pathlib.Path(tempfile.mkdtemp(prefix="plancraft-installed-run-"))
        try:
            shutil.copy(self.prefix / "share" / "plancraft" / "PLAN.PL2", work / "PLAN.PL2")
            result = subprocess.run([str(self.prefix / "bin" / "dxftrans"), "-q", "PLAN.PL2"], cwd=work,
                                    capture_output=True, text=True, timeout=60)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertIn(b"INSTALLED TEMPLATE", (work / "PLAN.DXF").read_bytes())
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_each_man_page_renders_and_names_the_options_of_help(self):
        if shutil.which("man") is None:
            self.skipTest("man is not installed")
        for program in PROGRAMS:
            page = self.prefix / "share" / "man" / "man1" / (program + ".1")
            self.assertTrue(page.is_file(), page)
            shown = subprocess.run(["man", "-l", str(page)], capture_output=True, text=True, timeout=30,
                                   env={**os.environ, "MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat"})
            self.assertEqual(shown.returncode, 0, shown.stderr)
            self.assertIn("EXIT STATUS", shown.stdout)
            help_text = subprocess.run([str(BUILD / program), "--help"], capture_output=True, text=True,
                                       timeout=30).stdout
            # man shows hyphens as U+2010 where the terminal takes them.
            page_text = shown.stdout.replace("\u2010", "-").replace("\u2212", "-")
            missing = long_options(help_text) - long_options(page_text)
            self.assertEqual(missing, set(), program)


if __name__ == "__main__":
    unittest.main()
