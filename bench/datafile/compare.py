#!/usr/bin/env python3
"""Times our data-file conversion harness side by side with objcopy and
srec_cat on the same 100 MB images, dense and sparse, in both directions
(bin -> hex/srec, hex/srec -> bin), and prints time and peak memory as ratios.

Targets, against objcopy: binary to Intel HEX and to S-record in at most
half its time; Intel HEX and S-record to binary in at most half its time for
the dense image and at most its time for the sparse one (our buffer holds the
gaps filled with the pad pattern, so the whole 100 MB is built and written
whatever the file holds); peak memory at most 1.2 times the image. srec_cat's
time is shown beside them.

Our saves move the complete file into place only once it is on the disk
(fsync), which the tools do not: that time is part of ours.

Usage: bench/datafile/compare.py [--repeat N] [--keep DIR]
Configures and builds build/bench (Release) for the harness; builds nothing else.
Not run by CI."""

import argparse
import filecmp
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.join(TOP, "build", "bench")
HARNESS = os.path.join(BUILD, "bin", "datafile_convert")
IMAGE = 100 * 1048576  # the data files' limit, 104857600 bytes
TIME = "/usr/bin/time"


def build_harness():
    subprocess.run(["cmake", "-S", TOP, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j3", "--target", "datafile_convert"],
                   check=True, stdout=subprocess.DEVNULL)


def measure(command):
    """Runs a command under /usr/bin/time -v; gives (seconds, peak KiB)."""
    result = subprocess.run([TIME, "-v"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError("failed: %s\n%s" % (" ".join(command), result.stderr[-2000:]))
    elapsed = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", result.stderr)
    hours = int(elapsed.group(1) or 0)
    seconds = hours * 3600 + int(elapsed.group(2)) * 60 + float(elapsed.group(3))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    return seconds, peak


def best_of(command, repeat, out):
    runs = []
    for _ in range(repeat):
        if os.path.exists(out):
            os.remove(out)
        # The write-back of the run before must not slow this one down.
        os.sync()
        runs.append(measure(command))
    return min(r[0] for r in runs), min(r[1] for r in runs)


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
        return {
            "ours": [HARNESS, "bin", src, fmt, out],
            "objcopy": ["objcopy", "-I", "binary", "-O", objfmt, src, out],
            "srec_cat": ["srec_cat", src, "-binary", "-o", out, srecfmt],
        }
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
    parser.add_argument("--repeat", type=int, default=1, help="runs per measurement, best taken (default 1)")
    parser.add_argument("--keep", help="work in this folder and keep it")
    args = parser.parse_args()
    for tool in ("objcopy", "srec_cat", TIME):
        if shutil.which(tool) is None:
            sys.exit("compare.py: %s is missing (scripts/setup installs it)" % tool)

    build_harness()
    folder = args.keep or tempfile.mkdtemp(prefix="kestrane-bench-")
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
                    result = {}
                    outs = {}
                    for tool in ("ours", "objcopy", "srec_cat"):
                        out = outs[tool] = os.path.join(folder, "out-" + tool)
                        result[tool] = best_of(commands(direction, fmt, src, out)[tool], args.repeat, out)
                    same = ""
                    if direction == "to-bin":
                        agree = all(filecmp.cmp(outs["ours"], outs[t], shallow=False) for t in ("objcopy", "srec_cat"))
                        same = "same bytes" if agree else "OUTPUTS DIFFER"
                        if direction == "to-bin" and layout == "dense" and not filecmp.cmp(outs["ours"], binary, shallow=False):
                            same = "OUTPUT DIFFERS FROM THE IMAGE"
                    for out in outs.values():
                        os.remove(out)
                    limit = 0.5 if direction == "to-text" or layout == "dense" else 1.0
                    rows.append((layout, label, result, same, limit))

        print()
        print("%-7s %-9s %8s %8s %8s | %9s %9s | %8s %9s %9s %10s" % (
            "layout", "direction", "ours s", "objcopy", "srec_cat", "ours/objc", "srec/ours",
            "ours MiB", "ours/img", "ours/objc", "ours/srec"))
        ok = True
        for layout, label, r, same, limit in rows:
            (ot, om), (bt, bm), (st, sm) = r["ours"], r["objcopy"], r["srec_cat"]
            time_vs_objcopy = ot / bt
            speed_vs_srec_cat = st / ot
            mem_vs_image = om / image_kib
            met = time_vs_objcopy <= limit and mem_vs_image <= 1.2
            ok = ok and met
            print("%-7s %-9s %8.2f %8.2f %8.2f | %9.2f %9.1f | %8.1f %9.2f %9.2f %10.2f %s" % (
                layout, label, ot, bt, st, time_vs_objcopy, speed_vs_srec_cat,
                om / 1024.0, mem_vs_image, om / bm, om / sm, same + ("" if met else "  <- target missed")))
        print()
        print("targets: ours/objcopy time <= 0.50 (sparse ->bin: <= 1.00), ours peak / image <= 1.20")
        print("all targets met" if ok else "some targets missed")
        return 0 if ok else 1
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
