"""Every file of the shared corpus and every fixture of geometry_fixtures.py
through dxftrans and back (round_trip.py): each primitive of ezdxf's
exploded reference of an entity type the import reads comes back within
1e-3 of the drawing's extents, and the DXF written opens in ezdxf without
an audit error. The share of primitives kept is printed per file."""
import pathlib
import shutil
import tempfile
import unittest

import corpus
import round_trip
from geometry_fixtures import FIXTURES

# Files with no reference to compare with, and why.
NO_REFERENCE = {
    # Its numbers have decimal commas: ezdxf reads -6,63671875 as -6, the
    # import passes such a value over as an invalid number.
    "openscad-nover-decimal-comma.dxf",
}


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-round-trip-"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def check(self, source):
        counts = round_trip.round_trip(source, self.folder)
        if counts is None:
            print(f"{source.name}: ezdxf cannot read it")
            return 0, 0
        total, kept = round_trip.shares(counts, round_trip.READ_TYPES)
        all_total, all_kept = round_trip.shares(counts)
        print(f"{source.name}: {kept}/{total} of the types read kept, {all_kept}/{all_total} of all")
        lost = {kind: n - k for kind, (n, k) in counts.items() if kind in round_trip.READ_TYPES and n != k}
        self.assertEqual(lost, {}, source.name)
        auditor = round_trip.read_document(self.folder / "TRIP.DXF").audit()
        self.assertEqual([str(e) for e in auditor.errors], [], source.name)
        return total, kept

    @corpus.needs_corpus
    def test_corpus_files(self):
        files = corpus.dxf_files()
        self.assertGreater(len(files), 30)
        total = kept = 0
        for source in files:
            if source.name in NO_REFERENCE:
                continue
            with self.subTest(file=source.name):
                file_total, file_kept = self.check(source)
                total, kept = total + file_total, kept + file_kept
        print(f"corpus: {kept}/{total} primitives of the types read kept")

    def test_geometry_fixtures(self):
        for name, (make, _) in FIXTURES.items():
            with self.subTest(fixture=name):
                source = self.folder / (name + ".dxf")
                make(source)
                self.check(source)


if __name__ == "__main__":
    unittest.main()
