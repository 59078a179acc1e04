#!/usr/bin/env python3
"""Measures roster on a class folder of a file server against the same folder on the local disk:
`roster --csv` and roster's first frame in tmux (80 x 25), 1,000 records of about 4 KB, the
folder served by an sshd on the loopback and mounted twice with sshfs (default caching, as a
school mounts it), as two PCs see it. Beside them the floor of the same share, measured the same
way: the record files listed and read by eight `cat`s at once. A measuring script, not a test:
it prints a table and the ratios, and with --write puts them in docs/PERFORMANCE.md.

  share_measure.py --bin DIR --slb FILE [--records N] [--runs N] [--write]

Each figure is the median of --runs runs. "first read" runs on mounts made just before (nothing
of the class in the PC's caches, as in the morning); "again" runs right after another read.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
import measure  # noqa: E402
from loopback_share import LoopbackShare, missing  # noqa: E402

PAGE = os.path.join(HERE, "..", "..", "docs", "PERFORMANCE.md")
BEGIN = "<!-- begin share figures -->"
END = "<!-- end share figures -->"
FLOOR_READERS = 8


def record(n):
    """A record of about 4 KB: a name, weights, a dozen scores, cut-offs and four period notes."""
    values = [b""] * 103
    values[1] = b"Pupil, %04d" % n
    values[2:6] = [b"40", b"30", b"20", b"10"]
    for field in range(6, 18):
        values[field] = b"%d" % (50 + (n + field) % 50)
    for field, cut_off in zip(range(91, 103), (90, 80, 70, 60, 50, 40, 30, 20, 15, 10, 5, 1)):
        values[field] = b"%d" % cut_off
    for field in range(86, 90):
        values[field] = (b"Notes of period %d for pupil %d. " % (field - 85, n)) * 29
    lines = [b",".join(b'"' + v + b'"' for v in values[s:s + 10]) for s in range(1, 103, 10)]
    return b"".join(line + b"\r\n" for line in lines)


def make_class(folder, slb, count):
    os.makedirs(os.path.join(folder, "records"))
    with open(os.path.join(folder, "drive.bas"), "wb") as out:
        out.write(b'"records/"\r\n')
    shutil.copyfile(slb, os.path.join(folder, "markbook.slb"))
    sizes = []
    for n in range(count):
        data = record(n)
        sizes.append(len(data))
        with open(os.path.join(folder, "records", "s%04d.scr" % n), "wb") as out:
            out.write(data)
    return statistics.mean(sizes)


def environment(opts, home):
    env = {"PATH": os.path.abspath(opts.bin) + ":/usr/bin:/bin", "LANG": "C.UTF-8",
           "HOME": home, "TERM": "tmux-256color",
           "MARKBOOK_DATADIR": os.path.dirname(os.path.abspath(opts.slb))}
    if opts.threads:
        env["ROSTER_THREADS"] = str(opts.threads)
    return env


def timed(argv, cwd, env):
    start = time.monotonic()
    subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.monotonic() - start) * 1000.0


def csv_ms(opts, folder, env):
    return timed([os.path.join(opts.bin, "roster"), "--csv"], folder, env)


def floor_ms(opts, folder, env):
    """The record files named by one listing and read whole by eight cats side by side."""
    script = ("ls records | grep '\\.scr$' | sed 's|^|records/|' | xargs -P %d -n %d cat "
              ">/dev/null" % (FLOOR_READERS, max(1, opts.records // FLOOR_READERS)))
    return timed(["sh", "-c", script], folder, env)


def first_frame_ms(opts, folder, env, fifo_folder):
    pane = measure.Pane("share", [os.path.join(opts.bin, "roster")], folder, env,
                        fifo_folder=fifo_folder)
    try:
        pane.go()
        pane.wait_text("Class roster")
        last = pane.wait_quiet()
        took = (last - pane.start_time) * 1000.0
        if "Pupil, 0000" not in pane.screen():
            raise RuntimeError("roster's list never showed:\n%s" % pane.screen())
        pane.keys("q")
    finally:
        pane.finish()
    return took


MEASURES = (("roster --csv", csv_ms), ("roster's first frame", first_frame_ms),
            ("floor: 8 cats", floor_ms))


def run_one(name, how, opts, folder, env, fifo_folder):
    if how is first_frame_ms:
        return how(opts, folder, env, fifo_folder)
    return how(opts, folder, env)


def measure_all(opts, root, share):
    env = environment(opts, root)
    places = [("local disk", share.served)] + [("mount %d" % (i + 1), m)
                                               for i, m in enumerate(share.mounts)]
    figures = {}  # (place, warmth, measure) -> [ms]
    for _ in range(opts.runs):
        for place, folder in places:
            for name, how in MEASURES:
                if place != "local disk":
                    share.remount()
                first = run_one(name, how, opts, folder, env, root)
                again = run_one(name, how, opts, folder, env, root)
                figures.setdefault((place, "first read", name), []).append(first)
                figures.setdefault((place, "again", name), []).append(again)
    return {key: statistics.median(values) for key, values in figures.items()}


def report(figures, opts, size):
    readers = "%d readers" % opts.threads if opts.threads else "roster's own choice of readers"
    lines = ["%d records of %.1f KB, median of %d runs, %s; the floor reads the same files "
             "with %d `cat`s at once." % (opts.records, size / 1024.0, opts.runs, readers,
                                          FLOOR_READERS), "",
             "| where | read | `roster --csv` | first frame | floor | csv / floor "
             "| frame / floor |",
             "| --- | --- | ---: | ---: | ---: | ---: | ---: |"]
    for place in ("local disk", "mount 1", "mount 2"):
        for warmth in ("first read", "again"):
            csv = figures[(place, warmth, "roster --csv")]
            frame = figures[(place, warmth, "roster's first frame")]
            floor = figures[(place, warmth, "floor: 8 cats")]
            lines.append("| %s | %s | %.0f ms | %.0f ms | %.0f ms | %.2f | %.2f |"
                         % (place, warmth, csv, frame, floor, csv / floor, frame / floor))
    return "\n".join(lines)


def write_page(text):
    with open(PAGE) as page:
        content = page.read()
    if BEGIN not in content:
        raise SystemExit("%s has no %r line" % (PAGE, BEGIN))
    head, rest = content.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(PAGE, "w") as page:
        page.write(head + BEGIN + "\n" + text + "\n" + END + tail)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the folder of roster and markbook")
    parser.add_argument("--slb", required=True)
    parser.add_argument("--records", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--threads", type=int, default=0,
                        help="roster's readers (ROSTER_THREADS); 0: its own choice")
    parser.add_argument("--write", action="store_true", help="put the table in PERFORMANCE.md")
    opts = parser.parse_args()
    opts.bin = os.path.abspath(opts.bin)
    opts.slb = os.path.abspath(opts.slb)
    why = missing()
    if why:
        raise SystemExit("cannot stage a network share: %s" % why)
    root = tempfile.mkdtemp(prefix="mb-share-bench-")
    share = None
    try:
        size = make_class(os.path.join(root, "class"), opts.slb, opts.records)
        share = LoopbackShare(os.path.join(root, "ssh"), os.path.join(root, "class"),
                              [os.path.join(root, "pc1"), os.path.join(root, "pc2")]).start()
        text = report(measure_all(opts, root, share), opts, size)
    finally:
        if share is not None:
            share.close()
        shutil.rmtree(root, ignore_errors=True)
    print(text)
    if opts.write:
        write_page(text)


if __name__ == "__main__":
    main()
