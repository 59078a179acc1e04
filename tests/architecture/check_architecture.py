#!/usr/bin/env python3
"""Checks the tree against docs/ARCHITECTURE.md.

- The folder table of the document names exactly the product folders of the tree.
- Every #include "folder/..." of a product file is of its own folder or of one the table lets it
  include.
- System headers and system calls appear only in platform/system/ (and, for the terminal,
  platform/terminal/).

Usage: check_architecture.py ROOT          check the tree at ROOT
       check_architecture.py --self-test ROOT
                                           plant an upward include and a system call in a copy
                                           of ROOT and check that both are caught
"""
import os
import re
import shutil
import sys
import tempfile

DOC = "docs/ARCHITECTURE.md"
SOURCE_SUFFIXES = (".cpp", ".h")
# Folders that are not product code: tests and benchmarks include what they measure, and the
# rest holds no C++.
NOT_PRODUCT = {"tests", "bench", "build", "out", "debian", "docs", "demo", "packaging", ".ci",
               ".git"}

SYSTEM_FOLDERS = {"platform/system/"}
TERMINAL_FOLDERS = {"platform/terminal/"}
# Headers of the system: POSIX and the C++ headers that reach files, locales and signals.
SYSTEM_HEADER = re.compile(
    r"#include\s*<(unistd\.h|fcntl\.h|sys/[^>]*|dirent\.h|pwd\.h|grp\.h|sched\.h|pthread\.h|"
    r"spawn\.h|dlfcn\.h|signal\.h|csignal|clocale|locale\.h|fstream|filesystem|ctime|time\.h|"
    r"termios\.h|poll\.h|curses\.h|ncurses\.h|term\.h)>")
# Headers that only the terminal backend may use beside the seam.
TERMINAL_HEADER = re.compile(r"#include\s*<(termios\.h|poll\.h|curses\.h|ncurses\.h|term\.h|"
                             r"sys/ioctl\.h|unistd\.h|fcntl\.h|csignal|signal\.h)>")
SYSTEM_CALL = re.compile(
    r"(?<![\w.:>])(?:std::)?(getenv|setenv|unsetenv|putenv|setlocale|fopen|freopen|popen|"
    r"system|fork|execv|execvp|execl|kill|sleep|usleep|nanosleep|localtime|gmtime|mktime)\s*\(|"
    r"std::(?:i|o)?fstream\b|std::filesystem\b|system_clock::now")
INCLUDE = re.compile(r'#include\s*"([^"]+)"')


def read_table(root):
    """The folder table of the document: folder -> set of folders it may include."""
    allowed = {}
    with open(os.path.join(root, DOC), encoding="utf-8") as doc:
        for line in doc:
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) != 3 or not re.fullmatch(r"`[a-z/_]+/`", cells[0]):
                continue
            folder = cells[0].strip("`")
            allowed[folder] = set(re.findall(r"`([a-z/_]+/)`", cells[1]))
    return allowed


def product_folders(root):
    """Every folder of the tree that holds C++ sources directly, as "path/"."""
    found = set()
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        top = rel.split(os.sep)[0]
        if top in NOT_PRODUCT:
            dirnames[:] = []
            continue
        if rel != "." and any(name.endswith(SOURCE_SUFFIXES) for name in filenames):
            found.add(rel.replace(os.sep, "/") + "/")
    return found


def folder_of_include(path, folders):
    """The table's folder an include path lies in: the longest that is a prefix."""
    best = None
    for folder in folders:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)  # a string may name a call
    return re.sub(r"//[^\n]*", "", text)


def check(root):
    problems = []
    allowed = read_table(root)
    if not allowed:
        return ["%s: no folder table found" % DOC]
    tree = product_folders(root)
    for folder in sorted(tree - set(allowed)):
        problems.append("%s: folder %s is in the tree but not in the table" % (DOC, folder))
    for folder in sorted(set(allowed) - tree):
        problems.append("%s: folder %s is in the table but not in the tree" % (DOC, folder))
    for folder in sorted(tree & set(allowed)):
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = folder + name
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line.strip())
                if match:
                    target = folder_of_include(match.group(1), allowed)
                    if target is not None and target != folder and target not in allowed[folder]:
                        problems.append("%s:%d: includes %s, which %s may not" %
                                        (path, number, match.group(1), folder))
                if folder in SYSTEM_FOLDERS:
                    continue
                header = SYSTEM_HEADER.match(line.strip())
                if header and not (folder in TERMINAL_FOLDERS and
                                   TERMINAL_HEADER.match(line.strip())):
                    problems.append("%s:%d: system header <%s> outside platform/system/" %
                                    (path, number, header.group(1)))
            if folder in SYSTEM_FOLDERS:
                continue
            code = strip_comments(text)
            for match in SYSTEM_CALL.finditer(code):
                number = code.count("\n", 0, match.start()) + 1
                problems.append("%s:~%d: system call %s outside platform/system/" %
                                (path, number, match.group(0).rstrip("( ")))
    return problems


def self_test(root):
    """Plants one fault of each kind in a copy of the tree; each must be reported."""
    failures = 0
    plants = [
        ("grading/field_number.cpp", '#include "roster/roster_keys.h"\n', "roster/roster_keys.h"),
        ("class/class_find.cpp", "#include <unistd.h>\n", "<unistd.h>"),
        ("reports/html_escape.cpp", "static const char* Home() { return std::getenv(\"HOME\"); }\n",
         "getenv"),
    ]
    for relative, planted, expected in plants:
        with tempfile.TemporaryDirectory() as copy:
            for item in ["docs"] + sorted({f.split("/")[0] for f in read_table(root)}):
                shutil.copytree(os.path.join(root, item), os.path.join(copy, item))
            with open(os.path.join(copy, relative), "a", encoding="utf-8") as target:
                target.write(planted)
            found = [p for p in check(copy) if expected in p and p.startswith(relative)]
            if not found:
                print("FAIL: planted %s in %s was not reported" % (expected, relative))
                failures += 1
    if check(root):
        print("FAIL: the tree itself does not pass")
        failures += 1
    print("%d passed, %d failed" % (len(plants) + 1 - failures, failures))
    return 1 if failures else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2])
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print("%d problems" % len(problems))
        return 1
    print("the tree keeps the floors of %s" % DOC)
    return 0


if __name__ == "__main__":
    sys.exit(main())
