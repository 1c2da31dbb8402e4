"""Where the DXF files of other programs are: the folder PLANCRAFT_CORPUS
names, else ../shared/corpus beside the repository; its dxf/ folder holds
them. The tests that read them skip, saying so, where it holds none."""
import os
import pathlib
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
FOLDER = pathlib.Path(os.environ.get("PLANCRAFT_CORPUS") or ROOT.parent / "shared" / "corpus")
DXF = FOLDER / "dxf"
MISSING = f"no DXF corpus in {DXF} (PLANCRAFT_CORPUS names the folder that holds dxf/)"


def dxf_files():
    """The corpus's DXF files, sorted; none where there is no corpus."""
    return sorted(DXF.glob("*.dxf")) if DXF.is_dir() else []


def needs_corpus(test):
    """Skips the test, with the reason, where there is no corpus."""
    return unittest.skipUnless(dxf_files(), MISSING)(test)
