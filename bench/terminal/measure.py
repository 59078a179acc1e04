#!/usr/bin/env python3
"""Measures markbook and roster beside sc, vim and nano in a real terminal (tmux, 80 x 25), with
the same keys: start-up to the first full frame, CPU and wake-ups while idle for 5 seconds, peak
memory, bytes sent to the terminal per typed digit, and the instructions of the whole session under
callgrind. A measuring script, not a test: it prints a table and the ratios.

  measure.py --bin DIR --slb FILE [--runs N] [--no-callgrind] [--only NAME,...]
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import tempfile
import sys
import threading
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from tmux_pane import TmuxPane  # noqa: E402

QUIET_S = 0.25       # no output for this long ends a frame
TIMEOUT_S = 60.0
IDLE_S = 5.0
CLOCK_TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


class Pane:
    """One tmux server whose pane starts the program when told, with a control-mode client that
    timestamps every byte the program sends to the terminal."""

    def __init__(self, name, argv, cwd, env, fifo_folder=None):
        """`fifo_folder`: where the start signal's fifo is made (the working folder unless
        given: a folder on sshfs cannot hold one)."""
        self.socket = "mb-measure-%s-%d" % (name, os.getpid())
        self.pane = TmuxPane("tmux", self.socket, "m")
        self.fifo = os.path.join(fifo_folder or cwd, ".go-%s" % name)
        os.mkfifo(self.fifo)
        env_args = ["env", "-i"] + ["%s=%s" % kv for kv in env.items()]
        # The program starts only when the fifo is written, so its first byte is not missed.
        starter = 'read go < "$0"; exec "$@"'
        self.pane.new_session(80, 25, [*env_args, "sh", "-c", starter, self.fifo, *argv], cwd=cwd)
        self.pane.plain_options()
        self.run("set", "-g", "window-size", "manual")
        self.run("set", "-g", "remain-on-exit", "on")
        self.pid = int(self.pane.display("#{pane_pid}").strip())
        self.chunks = []  # (time, byte count)
        self.lock = threading.Lock()
        self.client = subprocess.Popen(self.pane.base + ["-C", "attach", "-t", "m"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.attached = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()
        if not self.attached.wait(TIMEOUT_S):
            raise RuntimeError("the control client never attached")

    def _read(self):
        for line in self.client.stdout:
            if line.startswith(b"%session-changed"):
                self.attached.set()
            elif line.startswith(b"%output "):
                data = line.rstrip(b"\n").split(b" ", 2)[2] if line.count(b" ") >= 2 else b""
                # Control mode writes bytes below 32 and the backslash as \ooo.
                count = len(re.sub(rb"\\[0-7]{3}", b"x", data))
                with self.lock:
                    self.chunks.append((time.monotonic(), count))

    def run(self, *args):
        return self.pane.run(*args)

    def go(self):
        self.start_time = time.monotonic()
        with open(self.fifo, "w") as fifo:
            fifo.write("go\n")

    def output_bytes(self):
        with self.lock:
            return sum(n for _, n in self.chunks)

    def last_output(self):
        with self.lock:
            return self.chunks[-1][0] if self.chunks else None

    def wait_quiet(self, quiet_s=QUIET_S):
        """Waits until some output has come and none for `quiet_s`."""
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            last = self.last_output()
            if last is not None and time.monotonic() - last > quiet_s:
                return last
            time.sleep(0.01)
        raise RuntimeError("the program never fell quiet")

    def screen(self):
        return self.pane.capture(join_wrapped=False)

    def wait_text(self, text):
        deadline = time.monotonic() + TIMEOUT_S
        while text not in self.screen():
            if time.monotonic() > deadline:
                raise RuntimeError("never saw %r; the screen:\n%s" % (text, self.screen()))
            time.sleep(0.01)

    def keys(self, *keys):
        for key in keys:
            if key.startswith("literal:"):
                self.pane.type(key[len("literal:"):])
            else:
                self.pane.keys(key)

    def key_bytes(self, key):
        """The bytes sent to the terminal in answer to one key."""
        before = self.output_bytes()
        marker = len(self.chunks)
        self.keys(key)
        deadline = time.monotonic() + 5
        while len(self.chunks) == marker and time.monotonic() < deadline:
            time.sleep(0.005)
        self.wait_quiet(0.15)
        return self.output_bytes() - before

    def dead(self):
        return self.pane.display("#{pane_dead}").strip() == "1"

    def finish(self):
        deadline = time.monotonic() + TIMEOUT_S
        while not self.dead() and time.monotonic() < deadline:
            time.sleep(0.02)
        if not self.dead():
            os.kill(self.pid, signal.SIGTERM)
            while not self.dead():
                time.sleep(0.02)
        self.client.kill()
        self.pane.kill_server()
        os.remove(self.fifo)


def proc_figures(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    cpu_ticks = int(fields[11]) + int(fields[12])
    status = {}
    with open("/proc/%d/status" % pid) as text:
        for line in text:
            key, _, value = line.partition(":")
            status[key] = value.strip()
    wakeups = int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
    return cpu_ticks, wakeups, int(status["VmHWM"].split()[0])


class Program:
    def __init__(self, name, argv, ready, before_digits, digits, quit_keys, setup):
        self.name, self.argv, self.ready = name, argv, ready
        self.before_digits, self.digits, self.quit_keys = before_digits, digits, quit_keys
        self.setup = setup


def class_folder(root, slb, stub_bin):
    folder = os.path.join(root, "class")
    os.makedirs(os.path.join(folder, "records"), exist_ok=True)
    with open(os.path.join(folder, "drive.bas"), "wb") as out:
        out.write(b'"records/"\r\n')
    shutil.copyfile(slb, os.path.join(folder, "markbook.slb"))
    os.chmod(os.path.join(folder, "markbook.slb"), 0o644)
    for i, name in enumerate(["Lee, Ann", "Bell, Bob", "Cole, Cy", "Diaz, Dee", "Eng, Eve"]):
        values = [b""] * 103
        values[1] = name.encode()
        values[2] = b"100"
        values[6] = str(70 + i).encode()
        lines = [b",".join(b'"' + v + b'"' for v in values[s:s + 10]) for s in range(1, 103, 10)]
        with open(os.path.join(folder, "records", "s%d.scr" % i), "wb") as out:
            out.write(b"".join(line + b"\r\n" for line in lines))
    # markbook hands over to roster when it quits; a stub ends the session there.
    os.makedirs(stub_bin, exist_ok=True)
    stub = os.path.join(stub_bin, "roster")
    if not os.path.exists(stub):
        os.symlink(shutil.which("true"), stub)
    return folder


def programs(opts, root):
    stub_bin = os.path.join(root, "stub-bin")
    folder = class_folder(root, opts.slb, stub_bin)
    with open(os.path.join(root, "small.txt"), "w") as out:
        out.write("hello\n")
    with open(os.path.join(root, "small.sc"), "w") as out:
        out.write("let A0 = 1\n")
    bin_dir = os.path.abspath(opts.bin)
    return [
        Program("markbook", [os.path.join(bin_dir, "markbook"), "s0"], "Press any key",
                ["Space", "s"], ["8", "5"], ["Enter", "F10", "q"],
                (folder, stub_bin)),
        Program("roster", [os.path.join(bin_dir, "roster")], "Class roster",
                ["Down", "n"], ["8", "5"], ["Escape", "q"], (folder, stub_bin)),
        Program("sc", ["sc", os.path.join(root, "small.sc")], "1.00",
                ["="], ["8", "5"], ["Enter", "q", "n"], (root, None)),
        Program("vim", ["vim", "-u", "NONE", os.path.join(root, "small.txt")], "hello",
                ["i"], ["8", "5"], ["Escape", "literal::q!", "Enter"], (root, None)),
        Program("nano", ["nano", "--ignorercfiles", os.path.join(root, "small.txt")], "hello",
                [], ["8", "5"], ["C-x", "n"], (root, None)),
    ]


def session(program, valgrind_out=None):
    cwd, stub_bin = program.setup
    path = os.environ.get("PATH", "/usr/bin:/bin")
    env = {"PATH": (stub_bin + ":" + path) if stub_bin else path, "LANG": "C.UTF-8",
           "HOME": os.path.dirname(cwd) if stub_bin else cwd, "TERM": "tmux-256color"}
    argv = program.argv
    if valgrind_out:
        # markbook ends by exec: the part before it is dumped there, as exec discards the rest.
        argv = ["valgrind", "--tool=callgrind", "--dump-before=execv*",
                "--callgrind-out-file=" + valgrind_out + ".%p"] + argv
    pane = Pane(program.name, argv, cwd, env)
    figures = {}
    try:
        pane.go()
        pane.wait_text(program.ready)
        frame_end = pane.wait_quiet()
        figures["first_frame_ms"] = (frame_end - pane.start_time) * 1000
        if not valgrind_out:
            cpu0, wake0, _ = proc_figures(pane.pid)
            bytes0 = pane.output_bytes()
            time.sleep(IDLE_S)  # the idle period is the measurement itself
            cpu1, wake1, _ = proc_figures(pane.pid)
            figures["idle_cpu_ms"] = (cpu1 - cpu0) * CLOCK_TICK_MS
            figures["idle_wakeups"] = wake1 - wake0
            figures["idle_bytes"] = pane.output_bytes() - bytes0
        for key in program.before_digits:
            pane.key_bytes(key)
        digit_bytes = [pane.key_bytes(key) for key in program.digits]
        figures["bytes_per_digit"] = statistics.mean(digit_bytes)
        if not valgrind_out:
            figures["peak_kib"] = proc_figures(pane.pid)[2]
        # One key at a time: an Esc followed at once by a letter would read as Alt and the letter.
        for key in program.quit_keys:
            if pane.dead():
                break
            pane.key_bytes(key)
    finally:
        pane.finish()
    return figures


def callgrind_instructions(out_file):
    """The instructions of every part callgrind dumped for the session."""
    folder, base = os.path.split(out_file)
    total = None
    for name in os.listdir(folder):
        if not name.startswith(base + "."):
            continue
        with open(os.path.join(folder, name)) as data:
            for line in data:
                if line.startswith("summary:"):
                    total = (total or 0) + int(line.split()[1])
                    break
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--only", default="")
    opts = parser.parse_args()
    root = tempfile.mkdtemp(prefix="mb-measure-")
    results = {}
    try:
        wanted = set(filter(None, opts.only.split(",")))
        for program in programs(opts, root):
            if wanted and program.name not in wanted:
                continue
            if not shutil.which(program.argv[0]):
                print("skipping %s: not installed" % program.name)
                continue
            runs = [session(program) for _ in range(opts.runs)]
            frames = sorted(r["first_frame_ms"] for r in runs)
            figures = dict(runs[0])
            figures["first_frame_ms"] = statistics.median(frames)
            figures["first_frame_spread_ms"] = frames[-1] - frames[0]
            figures["idle_cpu_ms"] = max(r["idle_cpu_ms"] for r in runs)
            figures["idle_wakeups"] = max(r["idle_wakeups"] for r in runs)
            figures["peak_kib"] = max(r["peak_kib"] for r in runs)
            if not opts.no_callgrind and shutil.which("valgrind"):
                out_file = os.path.join(root, "callgrind.%s" % program.name)
                session(program, valgrind_out=out_file)
                figures["instructions"] = callgrind_instructions(out_file)
            results[program.name] = figures
            print("measured %s: %s" % (program.name, figures), flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    report(results)


def report(results):
    columns = [("first_frame_ms", "first frame ms", "%.1f"),
               ("first_frame_spread_ms", "spread ms", "%.1f"),
               ("idle_cpu_ms", "idle CPU ms/5 s", "%.0f"),
               ("idle_wakeups", "idle wake-ups", "%d"),
               ("peak_kib", "peak KiB", "%d"),
               ("bytes_per_digit", "bytes/digit", "%.1f"),
               ("instructions", "instructions", "%s")]
    print()
    print("| program | " + " | ".join(c[1] for c in columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for name, figures in results.items():
        cells = []
        for key, _, fmt in columns:
            value = figures.get(key)
            cells.append("-" if value is None else fmt % value)
        print("| %s | %s |" % (name, " | ".join(cells)))
    for ours in ("markbook", "roster"):
        if ours not in results:
            continue
        print()
        print("Ratios, other / %s (above 1: %s is ahead):" % (ours, ours))
        for name, figures in results.items():
            if name in ("markbook", "roster"):
                continue
            parts = []
            for key in ("first_frame_ms", "peak_kib", "bytes_per_digit", "instructions"):
                a, b = figures.get(key), results[ours].get(key)
                if a and b:
                    parts.append("%s %.2f" % (key, a / b))
            print("  %s: %s" % (name, ", ".join(parts)))


if __name__ == "__main__":
    main()
