#!/usr/bin/env python3
"""Times our data-file conversion harness side by side with objcopy and
srec_cat on the same 100 MB images, dense and sparse, in both directions
(bin -> hex/srec, hex/srec -> bin), and prints time and peak memory as ratios.

The tools run in turn, ours, objcopy, srec_cat, ours, ..., for --repeat
rounds, each timed with a nanosecond clock; the figures are medians, and a
time ratio is the median of the rounds' paired ratios, so a drift of the
machine during a case touches all three alike. The text outputs have 32-byte
records, as ours (objcopy --srec-len, srec_cat -obs), and S3 records
throughout; only objcopy's Intel HEX records stay 16 bytes long, which it
does not let one change, and line ends differ (ours CR LF), so a time ratio
compares time per byte written.

Targets, against objcopy: binary to Intel HEX and to S-record in at most
half its time; Intel HEX and S-record to binary in at most half its time for
the dense image and at most its time for the sparse one (our buffer holds the
gaps filled with the pad pattern, so the whole 100 MB is built and written
whatever the file holds); peak memory at most 1.2 times the image. srec_cat's
time is shown beside them.

Our saves move the complete file into place only once it is on the disk
(fsync), which the tools do not: that time is part of ours.

The images and outputs (over 1 GB) go to a folder made in
KESTRANE_BENCH_DIR, else in /dev/shm when that is a tmpfs, else in the
system's temporary folder: on a disk the sparse figures would time the disk.

Usage: bench/datafile/compare.py [--repeat ROUNDS] [--keep DIR]
Configures and builds build/bench (Release) for the harness; builds nothing else.
Not run by CI."""

import argparse
import filecmp
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.join(TOP, "build", "bench")
HARNESS = os.path.join(BUILD, "bin", "datafile_convert")
IMAGE = 100 * 1048576  # the data files' limit, 104857600 bytes
RECORD = 32  # data bytes a record, as our writers put them out
TOOLS = ("ours", "objcopy", "srec_cat")


def bench_base():
    """The folder the work folder is made in, by load_save_bench's rule."""
    chosen = os.environ.get("KESTRANE_BENCH_DIR")
    if chosen:
        return chosen
    try:
        with open("/proc/self/mounts") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) > 2 and fields[1] == "/dev/shm" and fields[2] == "tmpfs":
                    return "/dev/shm"
    except OSError:
        pass
    return tempfile.gettempdir()


def build_harness():
    subprocess.run(["cmake", "-S", TOP, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j3", "--target", "datafile_convert"],
                   check=True, stdout=subprocess.DEVNULL)


def measure(command):
    """Runs a command; gives (seconds, peak KiB) from a nanosecond clock and
    the child's own resource usage."""
    with tempfile.TemporaryFile() as errors:
        started = time.perf_counter_ns()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter_ns() - started
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            errors.seek(0)
            raise RuntimeError("failed: %s\n%s" % (" ".join(command), errors.read()[-2000:].decode(errors="replace")))
    return elapsed / 1e9, usage.ru_maxrss


def interleaved(commands, outs, rounds):
    """Runs the tools in turn, round after round; gives per tool the list of
    (seconds, peak KiB, bytes written) of its runs. The outputs of the last
    round stay."""
    runs = {tool: [] for tool in commands}
    for _ in range(rounds):
        for tool, command in commands.items():
            out = outs[tool]
            if os.path.exists(out):
                os.remove(out)
            # The write-back of the run before must not slow this one down.
            os.sync()
            seconds, peak = measure(command)
            runs[tool].append((seconds, peak, os.path.getsize(out)))
    return runs


def paired_ratio(runs, tool, other):
    """The median over the rounds of tool's time per byte written over other's."""
    return statistics.median((t / n) / (u / m) for (t, _, n), (u, _, m) in zip(runs[tool], runs[other]))


def make_images(folder):
    """dense.bin: 100 MB of random bytes. sparse.bin: 100 MB of FF with a
    4 KiB random block at the start of every MiB and one ending at the limit,
    so that every tool's binary output spans the same 0 .. 100 MB."""
    rng = random.Random(20261215)
    dense = os.path.join(folder, "dense.bin")
    with open(dense, "wb") as f:
        step = 1 << 20
        for _ in range(IMAGE // step):
            f.write(rng.randbytes(step))
    sparse = os.path.join(folder, "sparse.bin")
    block = 4096
    with open(sparse, "wb") as f:
        mibs = IMAGE >> 20
        for mib in range(mibs):
            f.write(rng.randbytes(block))
            gap = (1 << 20) - block - (block if mib == mibs - 1 else 0)
            f.write(b"\xff" * gap)
        f.write(rng.randbytes(block))
    return dense, sparse


def make_text(folder, dense, sparse):
    """The text inputs, written by objcopy (dense) and srec_cat (sparse,
    records only where the data is), so that all three readers read the same file."""
    files = {}
    for fmt, objfmt, srecfmt in (("hex", "ihex", "-intel"), ("srec", "srec", "-motorola")):
        path = os.path.join(folder, "dense." + fmt)
        subprocess.run(["objcopy", "-I", "binary", "-O", objfmt, dense, path], check=True)
        files[("dense", fmt)] = path
        path = os.path.join(folder, "sparse." + fmt)
        subprocess.run(["srec_cat", sparse, "-binary", "-unfill", "0xFF", "16", "-o", path, srecfmt],
                       check=True, stderr=subprocess.DEVNULL)
        files[("sparse", fmt)] = path
    return files


def commands(direction, fmt, src, out):
    objfmt = {"hex": "ihex", "srec": "srec"}[fmt]
    srecfmt = {"hex": "-intel", "srec": "-motorola"}[fmt]
    if direction == "to-text":
        # 32-byte records wherever a tool lets us choose, S3 (32-bit addresses)
        # for every S-record as ours; objcopy's Intel HEX stays at 16 bytes.
        objcopy = ["objcopy", "-I", "binary", "-O", objfmt, src, out]
        srec_cat = ["srec_cat", src, "-binary", "-o", out, srecfmt, "-obs", str(RECORD)]
        if fmt == "srec":
            objcopy[1:1] = ["--srec-len=%d" % RECORD, "--srec-forceS3"]
            srec_cat.append("-address-length=4")
        return {"ours": [HARNESS, "bin", src, fmt, out], "objcopy": objcopy, "srec_cat": srec_cat}
    # Our reader fills gaps with the pad pattern (FF here) and the binary
    # writer writes them; the tools are asked for the same bytes, else they
    # would leave holes and the outputs would differ.
    return {
        "ours": [HARNESS, fmt, src, "bin", out],
        "objcopy": ["objcopy", "-I", objfmt, "-O", "binary", "--gap-fill", "0xFF", src, out],
        "srec_cat": ["srec_cat", src, srecfmt, "-fill", "0xFF", "0", str(IMAGE), "-o", out, "-binary"],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=5, help="rounds of the three tools per case, medians taken (default 5)")
    parser.add_argument("--keep", help="work in this folder and keep it")
    args = parser.parse_args()
    for tool in ("objcopy", "srec_cat"):
        if shutil.which(tool) is None:
            sys.exit("compare.py: %s is missing (scripts/setup installs it)" % tool)

    build_harness()
    folder = args.keep or tempfile.mkdtemp(prefix="kestrane-bench-", dir=bench_base())
    os.makedirs(folder, exist_ok=True)
    try:
        print("images in %s" % folder)
        dense, sparse = make_images(folder)
        texts = make_text(folder, dense, sparse)
        os.sync()
        image_kib = IMAGE / 1024.0
        rows = []
        for layout, binary in (("dense", dense), ("sparse", sparse)):
            for fmt in ("hex", "srec"):
                for direction in ("to-text", "to-bin"):
                    if direction == "to-text":
                        src, label = binary, "bin->%s" % fmt
                    else:
                        src, label = texts[(layout, fmt)], "%s->bin" % fmt
                    outs = {tool: os.path.join(folder, "out-" + tool) for tool in TOOLS}
                    runs = interleaved({tool: commands(direction, fmt, src, outs[tool])[tool] for tool in TOOLS},
                                       outs, args.repeat)
                    same = ""
                    if direction == "to-bin":
                        agree = all(filecmp.cmp(outs["ours"], outs[t], shallow=False) for t in ("objcopy", "srec_cat"))
                        same = "same bytes" if agree else "OUTPUTS DIFFER"
                        if direction == "to-bin" and layout == "dense" and not filecmp.cmp(outs["ours"], binary, shallow=False):
                            same = "OUTPUT DIFFERS FROM THE IMAGE"
                    for out in outs.values():
                        os.remove(out)
                    limit = 0.5 if direction == "to-text" or layout == "dense" else 1.0
                    rows.append((layout, label, runs, same, limit))

        print()
        print("%-7s %-9s %8s %8s %8s | %9s %9s | %8s %9s %9s %10s" % (
            "layout", "direction", "ours s", "objcopy", "srec_cat", "ours/objc", "srec/ours",
            "ours MiB", "ours/img", "ours/objc", "ours/srec"))
        ok = True
        for layout, label, runs, same, limit in rows:
            ot, bt, st = (statistics.median(run[0] for run in runs[tool]) for tool in TOOLS)
            om, bm, sm = (statistics.median(run[1] for run in runs[tool]) for tool in TOOLS)
            time_vs_objcopy = paired_ratio(runs, "ours", "objcopy")
            speed_vs_srec_cat = paired_ratio(runs, "srec_cat", "ours")
            mem_vs_image = om / image_kib
            met = time_vs_objcopy <= limit and mem_vs_image <= 1.2
            ok = ok and met
            print("%-7s %-9s %8.2f %8.2f %8.2f | %9.2f %9.1f | %8.1f %9.2f %9.2f %10.2f %s" % (
                layout, label, ot, bt, st, time_vs_objcopy, speed_vs_srec_cat,
                om / 1024.0, mem_vs_image, om / bm, om / sm, same + ("" if met else "  <- target missed")))
        print()
        print("median of %d rounds; ratios: medians of the paired ratios of time per byte written" % args.repeat)
        print("targets: ours/objcopy time <= 0.50 (sparse ->bin: <= 1.00), ours peak / image <= 1.20")
        print("all targets met" if ok else "some targets missed")
        return 0 if ok else 1
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
