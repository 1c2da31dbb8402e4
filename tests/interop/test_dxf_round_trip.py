"""Every fixture of geometry_fixtures.py through dxftrans and back
(round_trip.py): each primitive of ezdxf's exploded reference of an entity
type the import reads comes back within 1e-3 of the drawing's extents, in
three and in two dimensions, and the DXF written opens in ezdxf without an
audit error. The share of primitives kept is printed per file. (The files of the shared corpus are
one ctest entry each: round_trip_file.py.)"""
import pathlib
import shutil
import tempfile
import unittest

import round_trip_file
from geometry_fixtures import FIXTURES


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-round-trip-"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def check(self, source):
        faults = round_trip_file.check(source, self.folder, True) + round_trip_file.check(source, self.folder, False)
        self.assertEqual(faults, [], source.name)

    def test_geometry_fixtures(self):
        for name, (make, _) in FIXTURES.items():
            with self.subTest(fixture=name):
                source = self.folder / (name + ".dxf")
                make(source)
                self.check(source)


if __name__ == "__main__":
    unittest.main()
