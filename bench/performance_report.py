#!/usr/bin/env python3
"""Runs the benchmark programs of a release build and writes their figures into
docs/PERFORMANCE.md, between its "begin benchmarks" and "end benchmarks" lines.

  performance_report.py BUILD_DIR [--filter REGEX] [--repetitions N] [--print]

Each program's results go in a table of its own: the benchmark, the wall and CPU time per
iteration, and any counters it reports (bytes, records, ratios against a floor). --print writes
the section to standard output instead of into the page.
"""
import argparse
import datetime
import glob
import json
import os
import platform
import subprocess
import sys

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "PERFORMANCE.md")
BEGIN = "<!-- begin benchmarks -->"
END = "<!-- end benchmarks -->"
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def shown_time(value, unit):
    seconds = value * UNITS.get(unit, 1e-9)
    for name, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, name)
    return "%.3g ns" % (seconds / 1e-9)


def run_program(path, bench_filter, repetitions):
    command = [path, "--benchmark_format=json"]
    if bench_filter:
        command.append("--benchmark_filter=" + bench_filter)
    if repetitions > 1:
        command += ["--benchmark_repetitions=%d" % repetitions,
                    "--benchmark_report_aggregates_only=true"]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    if done.returncode != 0:
        sys.exit("%s failed with status %d" % (path, done.returncode))
    return json.loads(done.stdout.decode("utf-8") or "{}")


def table(results):
    rows = [r for r in results.get("benchmarks", [])
            if r.get("run_type") != "aggregate" or r.get("aggregate_name") == "median"]
    if not rows:
        return None
    standard = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
                "repetitions", "repetition_index", "threads", "iterations", "real_time",
                "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "label",
                "error_occurred", "error_message"}
    counters = []
    for row in rows:
        for key in row:
            if key not in standard and key not in counters:
                counters.append(key)
    lines = ["| benchmark | wall | CPU | " + " | ".join(counters) + " |" if counters else
             "| benchmark | wall | CPU |",
             "|---|---|---|" + "---|" * len(counters)]
    for row in rows:
        cells = [row.get("run_name", row["name"]),
                 shown_time(row["real_time"], row.get("time_unit", "ns")),
                 shown_time(row["cpu_time"], row.get("time_unit", "ns"))]
        for key in counters:
            value = row.get(key)
            cells.append("" if value is None else "%.4g" % value)
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--filter", default="")
    parser.add_argument("--repetitions", type=int, default=1)
    parser.add_argument("--print", action="store_true")
    args = parser.parse_args()
    programs = sorted(glob.glob(os.path.join(args.build_dir, "bin", "bench_*")))
    if not programs:
        sys.exit("no bench_* programs in %s/bin: build the release preset first" % args.build_dir)
    section = ["Run on %s, %s, %d cores, %s." % (
        datetime.date.today().isoformat(), platform.machine(), os.cpu_count() or 0,
        "the filter " + args.filter if args.filter else "every benchmark")]
    for program in programs:
        results = run_program(program, args.filter, args.repetitions)
        shown = table(results)
        if shown:
            section += ["", "### " + os.path.basename(program), "", shown]
    text = "\n".join(section) + "\n"
    if args.print:
        sys.stdout.write(text)
        return 0
    with open(PAGE, encoding="utf-8") as page:
        content = page.read()
    start = content.index(BEGIN) + len(BEGIN)
    end = content.index(END)
    with open(PAGE, "w", encoding="utf-8") as page:
        page.write(content[:start] + "\n" + text + content[end:])
    print("wrote %s" % os.path.normpath(PAGE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
