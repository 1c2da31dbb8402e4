#!/usr/bin/env python3
"""Kills translations at random points and checks that no output is ever damaged.

Each round replaces an existing output with a large translation (dxftrans
DXF to drawing, dxftrans drawing to DXF, plotopt) and kills it after a random
part of the time a whole run takes, with SIGTERM, SIGINT or SIGKILL. The
output must then be either the old file, byte for byte, or the complete new
one. SIGTERM and SIGINT must leave no temporary file; SIGKILL cannot be
handled, so what it leaves is counted and removed.

    scripts/fault_injection.py [ROUNDS] [BUILD_DIR]
"""
import os
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
OLD = b"the old file, which must survive whole\r\n"


def groups(*pairs):
    return "".join(f"{code:3d}\r\n{value}\r\n" for code, value in pairs)


def big_dxf(count):
    body = "".join(groups((0, "POINT"), (8, "0"), (10, i % 1000), (20, i // 1000)) for i in range(count))
    return (groups((0, "SECTION"), (2, "ENTITIES")) + body + groups((0, "ENDSEC"), (0, "EOF"))).encode()


def big_drawing(count):
    records = b"".join(b"1 2 1 0 0 7\r\n%d %d\r\n%d %d\r\n" % (i % 997, i // 997, i % 991, i // 991 + 1)
                       for i in range(count))
    return b"0 0 0 0 0\r\n" + records + b"\x1a"


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    build = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "build"
    folder = pathlib.Path(tempfile.mkdtemp(prefix="fault-injection-"))
    env = {k: v for k, v in os.environ.items() if k not in ("PLANCRAFT_DRIVES", "PLOTOPT_REVERSE")}
    try:
        (folder / "big.dxf").write_bytes(big_dxf(300000))
        (folder / "big.pl2").write_bytes(big_drawing(150000))
        shutil.copy(ROOT / "data" / "DXFHEAD.SYS", folder / "DXFHEAD.SYS")
        jobs = {
            "dxftrans DXF to drawing": ([str(build / "dxftrans"), "-q", "--large", "-o", "out.pl2", "big.dxf"], "out.pl2"),
            "dxftrans drawing to DXF": ([str(build / "dxftrans"), "-q", "--large", "-o", "out.dxf", "big.pl2"], "out.dxf"),
            "plotopt": ([str(build / "plotopt"), "-q", "--large", "-o", "out_opt.pl2", "big.pl2"], "out_opt.pl2"),
        }
        complete, duration = {}, {}
        for name, (command, output) in jobs.items():
            start = time.monotonic()
            subprocess.run(command, cwd=folder, env=env, check=True, stdin=subprocess.DEVNULL)
            duration[name] = time.monotonic() - start
            complete[name] = (folder / output).read_bytes()
        tally = {"old file kept": 0, "complete new file": 0, "damaged": 0}
        left_by_kill, left_by_handled_signal = 0, 0
        signals = [signal.SIGTERM, signal.SIGINT, signal.SIGKILL]
        for round_number in range(rounds):
            name = list(jobs)[round_number % len(jobs)]
            command, output = jobs[name]
            (folder / output).write_bytes(OLD)
            process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0.0, duration[name] * 1.1))
            chosen = random.choice(signals)
            if process.poll() is None:
                process.send_signal(chosen)
            process.wait(timeout=120)
            result = (folder / output).read_bytes()
            outcome = ("old file kept" if result == OLD else
                       "complete new file" if result == complete[name] else "damaged")
            tally[outcome] += 1
            leftovers = [p for p in folder.iterdir() if p.name.startswith("~")]
            if leftovers and chosen == signal.SIGKILL:
                left_by_kill += len(leftovers)
            elif leftovers:
                left_by_handled_signal += len(leftovers)
            for path in leftovers:
                path.unlink()
            if outcome == "damaged":
                print(f"round {round_number + 1}: {name}, {chosen.name}: the output is damaged", file=sys.stderr)
        print(f"{rounds} translations killed at random points "
              f"(whole runs: {', '.join(f'{n} {d:.2f} s' for n, d in duration.items())}):")
        for outcome, count in tally.items():
            print(f"  {outcome}: {count}")
        print(f"  temporary files left by SIGKILL (removed): {left_by_kill}")
        print(f"  temporary files left by SIGTERM or SIGINT: {left_by_handled_signal}")
        return 0 if tally["damaged"] == 0 and left_by_handled_signal == 0 else 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
