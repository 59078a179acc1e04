#!/usr/bin/env python3
"""Counts the instructions from a program's start to the end of its first full frame under
callgrind, in tmux at 80 x 25: markbook on one record, roster on a class of 7 records, and their
floor, frame_floor (a static C program that sets the locale, loads terminfo and draws one colour
frame), whole. A measuring script, not a test: it prints the figures and the ratios.

  startup.py --bin DIR --slb FILE
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402


def seven_record_class(root, slb):
    stub_bin = os.path.join(root, "stub-bin")
    folder = measure.class_folder(root, slb, stub_bin)
    for i, name in enumerate(["Fox, Fay", "Gray, Gus"], start=5):
        values = [b""] * 103
        values[1] = name.encode()
        values[2] = b"100"
        values[6] = str(70 + i).encode()
        lines = [b",".join(b'"' + v + b'"' for v in values[s:s + 10]) for s in range(1, 103, 10)]
        with open(os.path.join(folder, "records", "s%d.scr" % i), "wb") as out:
            out.write(b"".join(line + b"\r\n" for line in lines))
    return folder, stub_bin


def parts(out_file):
    """The instructions of each part callgrind dumped, in the order dumped (the last is the rest
    of the run)."""
    folder, base = os.path.split(out_file)
    found = []
    for name in os.listdir(folder):
        if not name.startswith(base + "."):
            continue
        suffix = name[len(base) + 1:].split(".")
        order = int(suffix[1]) if len(suffix) > 1 else 1 << 30
        with open(os.path.join(folder, name)) as data:
            for line in data:
                if line.startswith("summary:"):
                    found.append((order, int(line.split()[1])))
                    break
    return [count for _, count in sorted(found)]


def run(name, argv, cwd, stub_bin, ready, quit_keys, out_file, first_frame):
    path = os.environ.get("PATH", "/usr/bin:/bin")
    env = {"PATH": (stub_bin + ":" + path) if stub_bin else path, "LANG": "C.UTF-8",
           "HOME": os.path.dirname(cwd), "TERM": "tmux-256color"}
    valgrind = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file + ".%p"]
    if first_frame:
        # A dump as each present ends: the first part is start-up to the first full frame.
        valgrind.append("--dump-after=*PresentGrid*")
    pane = measure.Pane(name, valgrind + argv, cwd, env)
    try:
        pane.go()
        if ready:
            pane.wait_text(ready)
            pane.wait_quiet()
        for key in quit_keys:
            if pane.dead():
                break
            pane.key_bytes(key)
    finally:
        pane.finish()
    return parts(out_file)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    opts = parser.parse_args()
    bin_dir = os.path.abspath(opts.bin)
    root = tempfile.mkdtemp(prefix="mb-startup-")
    try:
        folder, stub_bin = seven_record_class(root, opts.slb)
        floor = run("floor", [os.path.join(bin_dir, "frame_floor")], folder, None, None, [],
                    os.path.join(root, "cg.floor"), False)
        markbook = run("markbook", [os.path.join(bin_dir, "markbook"), "s0"], folder, stub_bin,
                       "Press any key", ["Space", "Enter", "F10", "q"],
                       os.path.join(root, "cg.markbook"), True)
        roster = run("roster", [os.path.join(bin_dir, "roster")], folder, stub_bin,
                     "Class roster", ["q"], os.path.join(root, "cg.roster"), True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("| | instructions to the first frame | against the floor |")
    print("|---|---|---|")
    print("| frame_floor (whole run) | %d | 1 |" % sum(floor))
    for name, counts in (("markbook", markbook), ("roster, 7 records", roster)):
        print("| %s | %d | %.2f |" % (name, counts[0], counts[0] / sum(floor)))
    print()
    print("parts dumped (each present, then the rest): markbook %s; roster %s" % (markbook, roster))


if __name__ == "__main__":
    main()
