"""The round trip of one DXF file (round_trip.py), as one ctest entry per file
of the shared corpus: in three and in two dimensions every primitive of
ezdxf's exploded reference of an entity type the import reads comes back
within 1e-3 of the drawing's extents, and the DXF written opens in ezdxf
without an audit error. The shares kept are printed.

    /usr/bin/python3 round_trip_file.py FILE.dxf
    /usr/bin/python3 round_trip_file.py --no-corpus FOLDER   tells the corpus is absent; exit status 77 (skipped)
"""
import pathlib
import shutil
import sys
import tempfile

import round_trip

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these entries

# Files with no reference to compare with, and why.
NO_REFERENCE = {
    # Its numbers have decimal commas: ezdxf reads -6,63671875 as -6, the
    # import passes such a value over as an invalid number.
    "openscad-nover-decimal-comma.dxf",
}


def check(source, folder, three_d):
    """The faults found in one form: a list of lines, empty when there are none."""
    form = "3-D" if three_d else "2-D"
    comparison = round_trip.round_trip(source, folder, three_d)
    if comparison is None:
        print(f"{source.name} {form}: ezdxf cannot read it")
        return []
    counts = comparison.counts
    total, kept = round_trip.shares(counts, round_trip.READ_TYPES)
    all_total, all_kept = round_trip.shares(counts)
    words_total, words_kept = comparison.words
    print(f"{source.name} {form}: {kept}/{total} of the types read kept, {all_kept}/{all_total} of all, "
          f"{words_kept}/{words_total} words")
    faults = []
    lost = {kind: n - k for kind, (n, k) in counts.items() if kind in round_trip.READ_TYPES and n != k}
    if lost:
        faults.append(f"{form}: lost {lost}")
    auditor = round_trip.read_document(folder / "TRIP.DXF").audit()
    if auditor.errors:
        faults.append(f"{form}: audit errors {[str(e) for e in auditor.errors]}")
    return faults


def main(arguments):
    if arguments[:1] == ["--no-corpus"]:
        print(f"no DXF corpus at {arguments[1]}: the round trip of the corpus files is skipped")
        return SKIPPED
    source = pathlib.Path(arguments[0]).resolve()
    if source.name in NO_REFERENCE:
        print(f"{source.name}: no reference to compare with")
        return SKIPPED
    folder = pathlib.Path(tempfile.mkdtemp(prefix="dxf-round-trip-"))
    try:
        faults = check(source, folder, True) + check(source, folder, False)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for fault in faults:
        print(f"{source.name} {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
