#!/usr/bin/env python3
"""Translates the same inputs with two dxftrans programs and compares what
they give byte for byte: the output file, the messages and the exit status.

    scripts/compare-translations.py OLD_DXFTRANS NEW_DXFTRANS [--mutations N] [--build DIR]

The inputs: every golden file of tests/fixtures/golden (drawings to DXF with
the repository's header template, DXF files to 2-D and 3-D drawings), every
DXF file of ../shared/corpus/dxf (both forms), and the seed inputs of the
fuzz targets with N mutations of them each (the smoke programs of the build
folder write them). Prints each input whose results differ and exits 1 when
any does, 0 when all agree."""
import argparse
import concurrent.futures
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
TEMPLATE = ROOT / "data" / "DXFHEAD.SYS"


def corpus_folder():
    for folder in (ROOT.parent / "shared" / "corpus" / "dxf", ROOT.parents[1] / "shared" / "corpus" / "dxf"):
        if folder.is_dir():
            return folder
    return None


def fuzz_inputs(smoke, folder, mutations, extension):
    """The smoke program's inputs without their option byte, as files with the extension."""
    raw = folder / (smoke.name + "-raw")
    raw.mkdir()
    subprocess.run([str(smoke), "--write-inputs", str(raw), str(mutations)], check=True)
    inputs = []
    for path in sorted(raw.iterdir()):
        target = folder / (smoke.name + "-" + path.name + extension)
        target.write_bytes(path.read_bytes()[1:])
        inputs.append(target)
    return inputs


def cases(build, folder, mutations):
    """(input, options, output extension) for every comparison."""
    found = []
    for path in sorted((ROOT / "tests" / "fixtures" / "golden").rglob("*")):
        suffix = path.suffix.lower()
        if suffix in (".pl2", ".pl3"):
            found.append((path, [], ".dxf"))
        elif suffix == ".dxf":
            found += [(path, [], ".pl2"), (path, ["--3d"], ".pl3")]
    corpus = corpus_folder()
    if corpus is None:
        print("compare: no shared corpus found; compared without it", file=sys.stderr)
    else:
        for path in sorted(corpus.glob("*.dxf")):
            found += [(path, [], ".pl2"), (path, ["--3d"], ".pl3")]
    for smoke, extension in (("read_dxf_fuzz_smoke", ".dxf"), ("read_drawing_fuzz_smoke", ".pl2")):
        program = build / smoke
        if not program.exists():
            print(f"compare: {program} not built; its inputs are not compared", file=sys.stderr)
            continue
        for path in fuzz_inputs(program, folder, mutations, extension):
            found.append((path, [], ".pl2" if extension == ".dxf" else ".dxf"))
    return found


def translate(program, source, options, extension, folder):
    """Exit status, messages and output bytes of one translation in a folder of its own."""
    folder.mkdir(parents=True)
    name = "IN" + source.suffix.upper()
    shutil.copy(source, folder / name)
    result = subprocess.run([str(program), "-q", "--template", str(TEMPLATE), *options, "-o", "OUT" + extension, name],
                            cwd=folder, capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
    output = folder / ("OUT" + extension)
    return result.returncode, result.stderr, output.read_bytes() if output.exists() else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", type=pathlib.Path)
    parser.add_argument("new", type=pathlib.Path)
    parser.add_argument("--mutations", type=int, default=2000, help="mutations of the fuzz seeds (default 2000)")
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build", help="folder of the smoke programs")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="compare-translations-") as name:
        folder = pathlib.Path(name)
        inputs = folder / "inputs"
        inputs.mkdir()
        all_cases = cases(arguments.build.resolve(), inputs, arguments.mutations)

        def compare(numbered):
            number, (source, options, extension) = numbered
            old = translate(arguments.old.resolve(), source, options, extension, folder / "old" / str(number))
            new = translate(arguments.new.resolve(), source, options, extension, folder / "new" / str(number))
            shutil.rmtree(folder / "old" / str(number))
            shutil.rmtree(folder / "new" / str(number))
            return source, options, old, new

        differing = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            for source, options, old, new in pool.map(compare, enumerate(all_cases)):
                if old == new:
                    continue
                differing += 1
                what = [part for part, a, b in zip(("exit status", "messages", "output"), old, new) if a != b]
                print(f"differ: {source.name} {' '.join(options)}: {', '.join(what)}")
        print(f"{len(all_cases)} translations compared, {differing} differ")
        return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
