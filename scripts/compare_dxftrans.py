#!/usr/bin/env python3
"""Runs two dxftrans binaries on the same inputs and reports every difference.

    scripts/compare_dxftrans.py OLD_DXFTRANS NEW_DXFTRANS [--keep DIR]

The inputs: the golden drawings and DXF files of tests/fixtures, the sample
drawings of data/, the DXF corpus (PLANCRAFT_CORPUS, else ../shared/corpus),
drawings generated here with numbers of every form the reader meets and
every entity type the export writes, and the inputs of the two fuzz smoke
programs (the build folder of NEW_DXFTRANS holds them). Drawings are
exported to DXF, DXF files imported to 2-D and 3-D drawings and those
drawings exported again (the round trip). For every run
the output bytes, the exit status, standard output and standard error must
be the same; the script lists the differences and exits 1 when there are
any. A run of OLD that does not end, or writes without end (a fault of OLD
that NEW mends), is listed as such and not counted as a difference.
"""

import argparse
import concurrent.futures
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "interop"))
import corpus  # noqa: E402  (the corpus setting the tests use)
FUZZ_MUTATIONS = 3000
TIMEOUT_SECONDS = 30
# A runaway translation stops here (the file-size signal) instead of filling the disk.
LARGEST_OUTPUT = 256 * 1024 * 1024
RAN_AWAY = ("ran away",)


def number_forms(rng):
    """A token of one of the forms a drawing line may hold."""
    choice = rng.randrange(14)
    if choice == 0:
        return str(rng.randint(-40000, 40000))
    if choice == 1:
        return f"{rng.uniform(-40000, 40000):.4f}"
    if choice == 2:
        return f"{rng.uniform(-1, 1):.{rng.randint(1, 12)}f}"
    if choice == 3:
        return f"{rng.uniform(-1e7, 1e7):.{rng.randint(0, 6)}f}"
    if choice == 4:
        return repr(rng.uniform(-1e6, 1e6))
    if choice == 5:
        return f"{rng.uniform(-9, 9):.3f}e{rng.randint(-45, 45)}"
    if choice == 6:
        return rng.choice(["0", "-0", "+0", "-0.0000", ".5", "5.", "+12.5", "-.25", "00012.50", "1e40",
                           "-1e40", "1e-50", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1.4e-45",
                           "16777217", "0.00005", "-0.00005", "9.99995", "1.03125", "x", "1,5", "--5",
                           "+-5", "1e", "e5", ".", "-", "inf", "nan", "0x10", "12345678901234567890123",
                           "0.000000000000000000000000123", "99999995", "123456.789"])
    if choice == 7:
        # Halfway between two floats, exactly or nearly.
        base = rng.randint(1 << 23, (1 << 24) - 1) * 2 + 1
        return str(base * 2 ** rng.randint(-30, 0)) if rng.random() < 0.5 else f"{base / 2 ** 24:.20f}"
    if choice == 8:
        return str(rng.randint(-10**20, 10**20))
    if choice == 9:
        return f"{rng.randint(0, 99999)}.{rng.randint(0, 9999):04d}"
    return f"{rng.uniform(-5000, 5000):.{rng.randint(0, 4)}f}"


def generated_drawing(rng, is_3d):
    """A drawing of varied records, settings and line forms."""
    end = rng.choice(["\r\n"] * 6 + ["\n", "\r\r\n"])
    lines = []
    lines.append(" ".join(number_forms(rng) for _ in range(7 if is_3d else 5)))
    scale = rng.choice(["1", "1", "1", "0", "3", "0.3", "7.3", "1e-20", "1e20", "16", "-2", number_forms(rng)])
    lines.append("40 1 0 0 0 0")
    lines.append(f"{scale} 16 1")
    if rng.random() < 0.7:
        names = [rng.choice(["WALLS", " A B", "", "   ", "LAYER 7", "DOORS", "x" * 40]) for _ in range(rng.randint(1, 24))]
        lines.append(f"23 {len(names)} 0 0 0 0")
        lines.extend(names)
    types = [1, 1, 1, 2, 3, 4, 5, 7, 15, 16, 16, 18, 19, 24, 31, 32, 72, 17, 22, 29, 30, 88, 99]
    for _ in range(rng.randint(1, 60)):
        if rng.random() < 0.1:
            lines.append(f"21 {rng.randint(0, 30)} 0 0 0 0")
        kind = rng.choice(types)
        line_type = rng.choice(["-1", "0", "1", "2", "5", "8", "9", "-3"])
        colour = rng.choice(["0", "1", "7", "15", "16", "255", "300"])
        if kind == 32:
            rows = rng.randint(0, 4)
            columns = rng.randint(1, 5)
            lines.append(f"32 {rows} 1.0000 0.0000 {line_type} {colour} 0")
            for _ in range(rows):
                lines.append(f"33 {columns} 1.0000 0.0000 0 {colour} 0")
                lines.extend(" ".join(number_forms(rng) for _ in range(3)) for _ in range(columns))
            continue
        count = rng.choice([0, 1, 2, 3, 4, 5, 7, 10, rng.randint(1, 40), 205])
        attribute = rng.choice(["1.0000", "0.0000", "2.5", number_forms(rng)])
        header = [str(kind), str(count), attribute, "0.0000", line_type, colour, "0"]
        if rng.random() < 0.1:
            header = [str(kind), str(count), attribute, "0.0000", str(rng.randint(-40, 300))]
        lines.append(" ".join(header))
        for _ in range(count):
            lines.append(" ".join(number_forms(rng) for _ in range(rng.choice([2, 3, 3, 1, 4]))))
        if kind in (3, 15, 17, 22):
            lines.append(rng.choice(["A text", "", "x" * 300, "Grundriss 1:50", "tab\there"]))
    if rng.random() < 0.05:
        lines.append(" ".join(number_forms(rng) for _ in range(260)))
    text = end.join(lines) + end
    if rng.random() < 0.6:
        text += "\x1a"
    if rng.random() < 0.05:
        text = text.replace(end, "\r", 3)
    return text.encode("latin-1")


def smoke_inputs(build, work, program, mutations):
    """The seeds and mutations a fuzz smoke program writes, each as its path and
    bytes (the first byte is the input's options); none when it is not built."""
    binary = build / program
    if not binary.exists():
        print(f"compare: {binary} not found: its inputs are left out")
        return []
    folder = work / program
    folder.mkdir()
    subprocess.run([str(binary), "--write-inputs", str(folder), str(mutations)], check=True, stdout=subprocess.DEVNULL)
    return [(path, path.read_bytes()) for path in sorted(folder.iterdir())]


def fuzz_inputs(build, work):
    """The seeds and mutations of both smoke programs as drawing and DXF files."""
    files = []
    for program, suffix in (("read_drawing_fuzz_smoke", None), ("read_dxf_fuzz_smoke", ".DXF")):
        for path, data in smoke_inputs(build, work, program, FUZZ_MUTATIONS):
            options = data[0] if data else 0
            extension = suffix or (".VX1" if options & 4 else ".PL3")
            target = path.with_suffix(extension)
            target.write_bytes(data[1:])
            files.append(target)
    return files


def inputs(build, work):
    files = []
    for pattern in ("*.PL2", "*.PL3", "*.DXF", "*.pl2", "*.pl3", "*.dxf"):
        files += sorted((ROOT / "tests" / "fixtures").rglob(pattern))
        files += sorted((ROOT / "data").glob(pattern))
    files += corpus.dxf_files()
    generated = work / "generated"
    generated.mkdir()
    rng = random.Random(2026)
    for i in range(600):
        is_3d = i % 2 == 1
        path = generated / f"G{i:04d}.{'PL3' if is_3d else 'PL2'}"
        path.write_bytes(generated_drawing(rng, is_3d))
        files.append(path)
    return files + fuzz_inputs(build, work)


def run(binary, source, folder, arguments):
    """One translation in a folder of its own; the names are the same for both binaries."""
    folder.mkdir(parents=True)
    shutil.copy(ROOT / "data" / "DXFHEAD.SYS", folder / "DXFHEAD.SYS")
    name = "IN" + source.suffix
    shutil.copy(source, folder / name)
    output = "OUT" + arguments[0]
    try:
        result = subprocess.run([str(binary), *arguments[1:], "-o", output, name], cwd=folder,
                                capture_output=True, timeout=TIMEOUT_SECONDS, preexec_fn=limit_file_size)
    except subprocess.TimeoutExpired:
        return RAN_AWAY
    if result.returncode == -signal.SIGXFSZ:
        return RAN_AWAY
    produced = (folder / output).read_bytes() if (folder / output).exists() else None
    return result.returncode, result.stdout, result.stderr, produced


def limit_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LARGEST_OUTPUT, LARGEST_OUTPUT))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--keep", help="a folder for the inputs and outputs, kept afterwards")
    options = parser.parse_args()
    old, new = Path(options.old).resolve(), Path(options.new).resolve()
    work = Path(options.keep or tempfile.mkdtemp(prefix="compare-dxftrans-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        files = inputs(new.parent, work)
        jobs = []
        for index, source in enumerate(files):
            variants = [(".PL2",), (".PL3", "--3d")] if source.suffix.upper() == ".DXF" else [(".DXF",)]
            jobs += [(index, source, variant) for variant in variants]

        round_trips = []

        def compare(job):
            index, source, variant = job
            folder = work / "runs" / f"{index:05d}{variant[0]}"
            results = [run(binary, source, folder / side, variant) for side, binary in (("old", old), ("new", new))]
            if results[0] == results[1] and results[0] != RAN_AWAY and results[0][3] and variant[0] != ".DXF":
                # The round trip: the drawing made from a DXF file exported again.
                drawing = folder / ("ROUND" + variant[0])
                drawing.write_bytes(results[0][3])
                variant = (".DXF", "(round trip)")
                round_trips.append(source)
                results = [run(binary, drawing, folder / ("round-" + side), (".DXF",))
                           for side, binary in (("old", old), ("new", new))]
            if not options.keep:
                shutil.rmtree(folder, ignore_errors=True)
            if results[0] == results[1]:
                return None
            if results[0] == RAN_AWAY:
                return (f"compare: {source} ({' '.join(variant)}): OLD ran away (no end within {TIMEOUT_SECONDS} s "
                        f"or {LARGEST_OUTPUT >> 20} MiB), NEW did not (not a difference)")
            what = ["exit status", "standard output", "standard error", "output file"]
            differs = [w for w, a, b in zip(what, results[0], results[1]) if a != b]
            return f"compare: {source} ({' '.join(variant)}): {', '.join(differs)} differ"

        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            reports = [f for f in pool.map(compare, jobs) if f is not None]
        for note in (r for r in reports if r.endswith("(not a difference)")):
            print(note)
        failures = [r for r in reports if not r.endswith("(not a difference)")]
        for failure in failures[:20]:
            print(failure)
        if failures:
            print(f"compare: {len(failures)} of {len(jobs)} translations differ")
            return 1
        print(f"compare: {len(jobs)} translations of {len(files)} inputs and {len(round_trips)} round trips, "
              "byte for byte the same")
        return 0
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
