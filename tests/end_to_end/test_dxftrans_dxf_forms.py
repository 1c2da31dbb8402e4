"""The form of the DXF files dxftrans writes: --dxf R12 and --units in the
shell form, PLANCRAFT_DXF and PLANCRAFT_UNITS for the menu program; a header
template that sets what they would write refuses them; the unit a DXF file
declares is named after its translation."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

from tmux_screen import TmuxScreen, program_path

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOLDEN = ROOT / "tests" / "fixtures" / "golden"
TEMPLATE = ROOT / "data" / "DXFHEAD.SYS"
DXFTRANS = program_path("dxftrans")

# A text "Küche Maß 20°" and one of box drawing, in the drawing's code page 437.
DRAWING = (b"0 0 1000 1000 0\r\n23 1 0 0 0 0\r\nK\x81CHE\r\n"
           b"3 2 1.0000 0.0000 0 7 0\r\n0 0\r\n300 0\r\nK\x81che Ma\xe1 20\xf8\r\n"
           b"3 2 1.0000 0.0000 0 7 0\r\n0 100\r\n300 100\r\n\xda\xc4\xbf\r\n\x1a")
UNITS_IN_HEADER = b"  9\r\n$INSUNITS\r\n 70\r\n     4\r\n  9\r\n$MEASUREMENT\r\n 70\r\n     1\r\n"


def run(arguments, cwd, env=None):
    return subprocess.run([DXFTRANS, *arguments], cwd=cwd, capture_output=True, env=env,
                          stdin=subprocess.DEVNULL, timeout=60)


class KitchenFolder(unittest.TestCase):
    """A folder with the drawing and the installed template."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="dxftrans-forms-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        (self.dir / "KITCHEN.PL2").write_bytes(DRAWING)
        shutil.copy(TEMPLATE, self.dir / "DXFHEAD.SYS")

    def template_with(self, groups):
        """The installed template with more HEADER variables before its ENDSEC."""
        header = TEMPLATE.read_bytes()
        at = header.index(b"  0\r\nENDSEC\r\n")
        return header[:at] + groups + header[at:]


class DxfForms(KitchenFolder):

    def test_r12_with_units_declares_its_code_page_and_units_and_converts_the_texts(self):
        result = run(["-q", "--dxf", "R12", "--units=mm", "-o", "r12.dxf", "KITCHEN.PL2"], self.dir)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        dxf = (self.dir / "r12.dxf").read_bytes()
        self.assertTrue(dxf.startswith(b"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"
                                       b"  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_1252\r\n  9\r\n$EXTMIN\r\n"))
        template_end = TEMPLATE.read_bytes().index(b"  0\r\nENDSEC\r\n")
        self.assertIn(TEMPLATE.read_bytes()[template_end - 20:template_end] + UNITS_IN_HEADER + b"  0\r\nENDSEC\r\n",
                      dxf, "the units follow the template's own HEADER variables")
        self.assertIn(b"  1\r\nK\xfcche Ma\xdf 20\xb0\r\n", dxf)
        self.assertIn(b"  1\r\n\\U+250C\\U+2500\\U+2510\r\n", dxf)
        self.assertIn(b"  2\r\nK\xfcCHE\r\n", dxf)

        plain = run(["-q", "-o", "plain.dxf", "KITCHEN.PL2"], self.dir)
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertIn(b"  1\r\nK\x81che Ma\xe1 20\xf8\r\n", (self.dir / "plain.dxf").read_bytes(),
                      "the default form keeps the drawing's bytes")
        self.assertNotIn(b"$INSUNITS", (self.dir / "plain.dxf").read_bytes())

    def test_a_template_that_sets_the_units_refuses_the_option_and_nothing_is_written(self):
        (self.dir / "units.sys").write_bytes(self.template_with(b"  9\r\n$INSUNITS\r\n 70\r\n     1\r\n"))
        result = run(["-q", "--template", "units.sys", "--units", "mm", "KITCHEN.PL2"], self.dir)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode().splitlines(), [
            "dxftrans: --units mm: the header template units.sys sets $INSUNITS itself; nothing was translated"])
        self.assertFalse((self.dir / "KITCHEN.DXF").exists())
        kept = run(["-q", "--template", "units.sys", "--dxf", "R12", "KITCHEN.PL2"], self.dir)
        self.assertEqual(kept.returncode, 0, kept.stderr)
        dxf = (self.dir / "KITCHEN.DXF").read_bytes()
        self.assertEqual(dxf.count(b"$INSUNITS"), 1, "the template's own value, once")

    def test_values_that_name_no_form_or_unit_are_usage_errors(self):
        for arguments, message in (
                (["--dxf", "R2000"], 'dxftrans: option --dxf takes R12, not "R2000"'),
                (["--units", "yd"], 'dxftrans: option --units takes mm, cm, m, in or ft, not "yd"')):
            result = run(arguments + ["KITCHEN.PL2"], self.dir)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode().splitlines()[0], message)
            self.assertFalse((self.dir / "KITCHEN.DXF").exists())

    def test_the_unit_a_dxf_file_declares_follows_its_progress_line(self):
        self.assertEqual(run(["-q", "--units", "ft", "KITCHEN.PL2"], self.dir).returncode, 0)
        result = run(["KITCHEN.DXF"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode().splitlines(),
                         ["Translating KITCHEN.DXF to KITCHEN.PL2...", "  units: feet ($INSUNITS 2), not converted"])
        self.assertEqual(run(["-q", "KITCHEN.DXF"], self.dir).stdout, b"")
        self.assertEqual(run(["-q", "-o", "plain.dxf", "KITCHEN.PL2"], self.dir).returncode, 0)
        self.assertEqual(run(["plain.dxf"], self.dir).stdout.decode().splitlines(),
                         ["Translating plain.dxf to plain.pl2..."], "a file that declares none")


class MenuDxfForms(KitchenFolder):
    def start(self, env):
        t = TmuxScreen(["dxftrans"], env=dict({"PLANCRAFT_DRIVES": "C=%s" % self.dir}, **env),
                       program_dir=str(self.dir))
        self.addCleanup(t.close)
        return t

    def test_the_environment_gives_the_menus_files_the_form_of_the_shell_options(self):
        reference = run(["-q", "--dxf", "R12", "--units", "cm", "-o", "REF.DXF", "KITCHEN.PL2"], self.dir)
        self.assertEqual(reference.returncode, 0, reference.stderr)
        t = self.start({"PLANCRAFT_DXF": "r12", "PLANCRAFT_UNITS": "cm"})
        t.wait_for("8. Stop the Program.")
        t.send_keys("1", "Enter")
        t.wait_for('Enter the input Plancraft drawing name (or press "ENTER").')
        t.send_text("KITCHEN")
        t.send_keys("Enter")
        t.wait_for('Enter the output DXF file name (or press "ENTER").')
        t.send_text("OUT")
        t.send_keys("Enter")
        t.wait_for("8. Stop the Program.")
        t.send_keys("8", "Enter")
        self.assertEqual(t.wait_exit(), 0, t.text())
        self.assertEqual((self.dir / "OUT.DXF").read_bytes(), (self.dir / "REF.DXF").read_bytes())

    def test_a_clash_with_the_template_ends_the_program_with_one_line(self):
        (self.dir / "DXFHEAD.SYS").write_bytes(self.template_with(b"  9\r\n$DWGCODEPAGE\r\n  3\r\nDOS437\r\n"))
        t = self.start({"PLANCRAFT_DXF": "R12"})
        self.assertEqual(t.wait_exit(), 2, t.text())
        self.assertIn("dxftrans: PLANCRAFT_DXF=R12: the header template DXFHEAD.SYS sets $DWGCODEPAGE itself",
                      "".join(t.lines()))

    def test_a_value_that_names_no_unit_stops_the_menu_program_before_its_screen(self):
        env = dict(os.environ, PLANCRAFT_UNITS="yards", PLANCRAFT_DRIVES="C=%s" % self.dir)
        result = subprocess.run([DXFTRANS], cwd=self.dir, capture_output=True, env=env, stdin=subprocess.DEVNULL,
                                timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode().splitlines(),
                         ["dxftrans: PLANCRAFT_UNITS=yards: the unit is mm, cm, m, in or ft"])


if __name__ == "__main__":
    unittest.main()
