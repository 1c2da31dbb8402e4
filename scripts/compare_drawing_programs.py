#!/usr/bin/env python3
"""Runs two builds' plotopt and breakpl on the same drawings and reports every difference.

    scripts/compare_drawing_programs.py OLD_BUILD_DIR NEW_BUILD_DIR [--keep DIR]

The inputs: the drawings of tests/fixtures and data/, the drawings OLD's
dxftrans makes of the DXF corpus (PLANCRAFT_CORPUS, else ../shared/corpus),
in 2-D and 3-D, drawings generated with numbers of every form the readers
meet (compare_dxftrans.py's generator), and the inputs of the plotopt and
breakpl fuzz smoke programs of NEW_BUILD_DIR. plotopt runs on each
two-dimensional drawing plain, with --reverse and with --large; breakpl
splits every drawing. For every run the exit status, standard output,
standard error and every file written must be the same; the script lists
the differences and exits 1 when there are any.
"""

import argparse
import concurrent.futures
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import compare_dxftrans  # noqa: E402  (the drawing generator and the corpus's place)

ROOT = compare_dxftrans.ROOT
TIMEOUT_SECONDS = 60
GENERATED = 600


def corpus_drawings(old_build, work):
    """The corpus's DXF files as OLD's dxftrans translates them."""
    folder = work / "corpus"
    folder.mkdir()
    files = []
    for index, dxf in enumerate(compare_dxftrans.corpus.dxf_files()):
        for extension, options in ((".PL2", []), (".PL3", ["--3d"])):
            target = folder / f"C{index:04d}{extension}"
            result = subprocess.run([str(old_build / "dxftrans"), "-q", *options, "-o", str(target), str(dxf)],
                                    capture_output=True, timeout=TIMEOUT_SECONDS)
            if result.returncode in (0, 1) and target.exists():
                files.append(target)
    return files


def fuzz_inputs(new_build, work):
    files = []
    for program in ("read_plot_drawing_fuzz_smoke", "breakpl_fuzz_smoke"):
        for path, data in compare_dxftrans.smoke_inputs(new_build, work, program, 2000):
            target = path.with_suffix(".PL2")
            target.write_bytes(data[1:])  # after the option byte
            files.append(target)
    return files


def inputs(old_build, new_build, work):
    files = []
    for pattern in ("*.PL2", "*.PL3", "*.VX1", "*.pl2", "*.pl3", "*.vx1"):
        files += sorted((ROOT / "tests" / "fixtures").rglob(pattern))
        files += sorted((ROOT / "data").glob(pattern))
    files += corpus_drawings(old_build, work)
    generated = work / "generated"
    generated.mkdir()
    rng = random.Random(2027)
    for i in range(GENERATED):
        is_3d = i % 3 == 2
        path = generated / f"G{i:04d}.{'PL3' if is_3d else 'PL2'}"
        path.write_bytes(compare_dxftrans.generated_drawing(rng, is_3d))
        files.append(path)
    return files + fuzz_inputs(new_build, work)


def run(binary, source, folder, arguments):
    """One run in a folder of its own: its status, its output and the files it left."""
    folder.mkdir(parents=True)
    name = "IN" + source.suffix.upper()
    shutil.copy(source, folder / name)
    try:
        result = subprocess.run([str(binary), *arguments, name], cwd=folder, capture_output=True,
                                timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return ("did not end",)
    written = {path.name: path.read_bytes() for path in sorted(folder.iterdir()) if path.name != name}
    return result.returncode, result.stdout, result.stderr, written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--keep", help="a folder for the inputs and outputs, kept afterwards")
    options = parser.parse_args()
    old, new = Path(options.old).resolve(), Path(options.new).resolve()
    work = Path(options.keep or tempfile.mkdtemp(prefix="compare-drawing-programs-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        files = inputs(old, new, work)
        jobs = []
        for index, source in enumerate(files):
            if source.suffix.upper() == ".PL2":
                for variant in ([], ["--reverse"], ["--large"]):
                    jobs.append((index, source, "plotopt", ["-o", "OUT.PL2", *variant]))
            jobs.append((index, source, "breakpl", []))

        def compare(job):
            index, source, program, arguments = job
            folder = work / "runs" / f"{index:05d}-{program}{''.join(arguments[2:])}"
            results = [run(build / program, source, folder / side, arguments) for side, build in
                       (("old", old), ("new", new))]
            if not options.keep:
                shutil.rmtree(folder, ignore_errors=True)
            if results[0] == results[1]:
                return None
            if len(results[0]) == 1 or len(results[1]) == 1:
                return f"compare: {source} ({program} {' '.join(arguments)}): old {results[0][0]}, new {results[1][0]}"
            what = ["exit status", "standard output", "standard error", "files written"]
            differs = [w for w, a, b in zip(what, results[0], results[1]) if a != b]
            return f"compare: {source} ({program} {' '.join(arguments)}): {', '.join(differs)} differ"

        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            failures = [f for f in pool.map(compare, jobs) if f is not None]
        for failure in failures[:20]:
            print(failure)
        if failures:
            print(f"compare: {len(failures)} of {len(jobs)} runs differ")
            return 1
        print(f"compare: {len(jobs)} runs of plotopt and breakpl on {len(files)} drawings, byte for byte the same")
        return 0
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
