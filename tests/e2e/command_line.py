#!/usr/bin/env python3
"""The three programs' command lines as a user meets them: help, version, options, errors, and
output that cannot be written. No terminal is needed: each run ends before the screen starts.

  command_line.py --bin DIR --version X.Y.Z
"""
import argparse
import os
import subprocess
import sys
import tempfile

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def run(program, args, stdout=subprocess.PIPE):
    env = dict(os.environ, LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    return subprocess.run([program] + args, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, text=True, env=env, timeout=30)


def check_program(bin_dir, name, version, extra_operands):
    program = os.path.join(bin_dir, name)
    for flag in ["-h", "--help"]:
        result = run(program, [flag])
        check(result.returncode == 0 and result.stdout.startswith("Usage: %s [OPTION]..." % name),
              "%s %s prints the usage and exits 0" % (name, flag))
        longest = max(len(line) for line in result.stdout.splitlines())
        check(longest < 80, "%s %s fits 80 columns (longest line %d)" % (name, flag, longest))
    for flag in ["-V", "--version"]:
        result = run(program, [flag])
        check(result.returncode == 0 and result.stdout == "%s %s\n" % (name, version),
              "%s %s prints '%s %s' (%r)" % (name, flag, name, version, result.stdout))

    try_help = "Try '%s --help' for more information.\n" % name
    cases = [
        (["--bogus"], "%s: unrecognized option '--bogus'\n" % name),
        (["-x"], "%s: invalid option -- 'x'\n" % name),
        (extra_operands, None),
    ]
    for args, first_line in cases:
        result = run(program, args)
        lines = result.stderr.splitlines(keepends=True)
        check(result.returncode == 2 and not result.stdout and len(lines) == 2
              and (first_line is None or lines[0] == first_line) and lines[1] == try_help,
              "%s %s: two lines on stderr, status 2 (%d, %r)"
              % (name, " ".join(args), result.returncode, result.stderr))

    with open("/dev/full", "w") as full:
        for flag in ["--help", "--version"]:
            result = run(program, [flag], stdout=full)
            check(result.returncode == 1 and result.stderr ==
                  "%s: write error: No space left on device\n" % name,
                  "%s %s > /dev/full: status 1 and a message (%d, %r)"
                  % (name, flag, result.returncode, result.stderr))


def check_class_folder_operand(roster):
    """roster DIR works on the class folder DIR from anywhere; --help names every key."""
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "class 1")
        os.makedirs(os.path.join(folder, "records"))
        with open(os.path.join(folder, "drive.bas"), "wb") as out:
            out.write(b'"records/"\r\n')
        with open(os.path.join(folder, "records", "ann.scr"), "wb") as out:
            out.write(b'"Lee, Ann"' + b',""' * 101 + b"\r\n")
        result = run(roster, ["--csv", folder])
        check(result.returncode == 0 and "ann" in result.stdout and "Lee, Ann" in result.stdout,
              "roster --csv DIR prints the class of DIR (%d, %r)"
              % (result.returncode, result.stdout))
        result = run(roster, ["--csv", os.path.join(root, "no such folder")])
        check(result.returncode == 2 and "is no class folder" in result.stderr,
              "roster --csv with a name that is no folder is a usage error (%r)" % result.stderr)
        result = run(roster, [os.path.join(root, "no such folder"), "ann"])
        check(result.returncode == 2 and "is not a folder" in result.stderr,
              "roster NOTDIR NAME is a usage error (%r)" % result.stderr)
    result = run(roster, ["--help"])
    for key in ["    --csv ", "Enter ", "o ", "O ", "/ ", "F3 ", "Q "]:
        check("\n  " + key in result.stdout, "roster --help names %r" % key.strip())


def check_school_ids(roster):
    """--import keeps the school's identifier column; --csv lists it beside the record name."""
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "records"))
        with open(os.path.join(folder, "drive.bas"), "wb") as out:
            out.write(b'"records/"\r\n')
        with open(os.path.join(folder, "office.csv"), "w", encoding="utf-8") as out:
            out.write("Surname,Given name,Pupil Ref\nLee,Ann,P-0042\nBell,Bob,\n")
        result = run(roster, ["--import", "office.csv", "--id-column", "pupil ref", folder])
        check(result.returncode == 0 and result.stdout == "added 2 students\n",
              "roster --import --id-column adds the class (%d, %r, %r)"
              % (result.returncode, result.stdout, result.stderr))
        result = run(roster, ["--csv", folder])
        lines = result.stdout.splitlines()
        check(result.returncode == 0 and lines[0].startswith("Record name,Pupil Ref,Student name,"
                                                             "Final average,To date,")
              and lines[1].startswith("bell_bob,,") and lines[2].startswith("lee_ann,P-0042,"),
              "roster --csv lists the identifiers beside the record names (%r)" % lines)
        result = run(roster, ["--import", "office.csv", "--id-column", "UPN", folder])
        check(result.returncode == 1 and "no column \"UPN\"" in result.stderr,
              "an --id-column the file lacks refuses the file (%d, %r)"
              % (result.returncode, result.stderr))
        result = run(roster, ["--csv", "--id-column", "UPN", folder])
        check(result.returncode == 2 and "--id-column goes with --import" in result.stderr,
              "--id-column without --import is a usage error (%r)" % result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--version", required=True)
    opts = parser.parse_args()
    check_program(opts.bin, "markbook", opts.version, ["ann", "bob"])
    check_program(opts.bin, "roster", opts.version, ["ann", "bob"])
    check_program(opts.bin, "slbtool", opts.version, ["frobnicate"])

    # The report options: a file is required, and --report names no student.
    roster = os.path.join(opts.bin, "roster")
    for args, first_line in ((["--report"], "roster: option '--report' requires an argument\n"),
                             (["--report-cards"],
                              "roster: option '--report-cards' requires an argument\n"),
                             (["--report", "r.html", "ann"],
                              "roster: --report takes no record name")):
        result = run(roster, args)
        check(result.returncode == 2 and result.stderr.startswith(first_line),
              "roster %s: status 2 (%d, %r)" % (" ".join(args), result.returncode, result.stderr))
    check_class_folder_operand(os.path.join(opts.bin, "roster"))
    check_school_ids(os.path.join(opts.bin, "roster"))

    # "--" lets a record name begin with "-": markbook goes on to need a terminal.
    result = run(os.path.join(opts.bin, "markbook"), ["--", "-ann"])
    check(result.returncode == 1 and "option" not in result.stderr,
          "markbook -- -ann takes -ann as the record name (%r)" % result.stderr)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
