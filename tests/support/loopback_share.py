"""One folder served by an sshd of its own on the loopback and mounted with sshfs at several
places, as two PCs of a school mount the class folder of its file server. Keys, configs, logs and
the server's pid file lie in a folder of the caller's (the test's temporary folder); close() takes
down every mount and the server and removes that folder, and runs on every way out of the test:
its end, an exception, SIGINT, SIGTERM, SIGHUP. When the test is killed outright (a CTest
timeout) a watchdog of its own, which reads a pipe from the test until it breaks, ends the
processes, detaches the mounts and removes the folder; the server and the sshfs processes also
die with the test's process (PR_SET_PDEATHSIG).

A machine without /dev/fuse or sshd cannot run it: `missing()` says what is missing, and the
caller fails in CI (CI=true) and skips elsewhere."""

import atexit
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import time

WAIT_S = 20.0
POLL_S = 0.02
SKIP_STATUS = 77  # what the tests return when they skip; CTest's SKIP_RETURN_CODE

_PR_SET_PDEATHSIG = 1

# Run by the watchdog: reads "pid N", "mount PATH", "work PATH" and "done" lines from its
# standard input; when it ends without "done", the test died: clean up after it.
_WATCHDOG = r"""
import os, shutil, signal, subprocess, sys
pids, mounts, work = [], [], None
for line in sys.stdin:
    word, _, rest = line.rstrip("\n").partition(" ")
    if word == "done":
        sys.exit(0)
    if word == "pid":
        pids.append(int(rest))
    elif word == "mount":
        mounts.append(rest)
    elif word == "work":
        work = rest
for pid in pids:
    try:
        os.kill(pid, signal.SIGCONT)
        os.kill(pid, signal.SIGKILL)
    except OSError:
        pass
for mount in mounts:
    subprocess.run([sys.argv[1], "-u", "-z", mount], capture_output=True)
if work:
    shutil.rmtree(work, ignore_errors=True)
"""


class ShareFailure(Exception):
    pass


def _die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _program(name):
    return shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin:/usr/bin:/bin")


def missing():
    """Why a share cannot be staged here, or None."""
    if not os.path.exists("/dev/fuse"):
        return "/dev/fuse is missing (no FUSE in this kernel or container)"
    for program in ("sshd", "ssh-keygen", "sshfs", "fusermount"):
        if _program(program) is None:
            return "%s is not installed (packages openssh-server, sshfs)" % program
    return None


def skip_or_fail(why, what):
    """The status of a test that cannot stage its share: a failure in CI, else a skip, with the
    reason printed either way."""
    if os.environ.get("CI") == "true":
        print("FAIL %s: cannot stage a network share: %s" % (what, why))
        return 1
    print("SKIP %s: cannot stage a network share: %s" % (what, why))
    return SKIP_STATUS


def mounted_at(path):
    """True while /proc/mounts lists a file system at `path` (dead ones too)."""
    target = os.path.realpath(path)
    with open("/proc/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            if len(fields) > 1 and fields[1].replace("\\040", " ") == target:
                return True
    return False


def _free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is gone for our purposes.
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class LoopbackShare:
    def __init__(self, work, served, mounts, cache=True):
        """`work`: a folder for keys and configs (made, and removed by close()); `served`: the
        folder the server gives; `mounts`: the paths it is mounted at (made if missing); `cache`
        False mounts with -o cache=no."""
        self.work = work
        self.served = os.path.realpath(served)
        self.mounts = [os.path.abspath(m) for m in mounts]
        self.cache = cache
        self.sshd = None
        self.sshfs = {}
        self.started = []  # every pid started, checked gone at the end
        self.closed = False
        self._old_handlers = {}
        self._watchdog = None

    # -- bringing it up -----------------------------------------------------------------------
    def start(self):
        self._start_watchdog()
        atexit.register(self.close)
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            self._old_handlers[number] = signal.signal(number, self._on_signal)
        os.makedirs(self.work)
        os.makedirs("/run/sshd", exist_ok=True)  # sshd's privilege separation folder
        self._make_keys()
        self.port = _free_port()
        self._write_configs()
        self.start_server()
        for mount in self.mounts:
            self.mount(mount)
        return self

    def _start_watchdog(self):
        import sys
        self._watchdog = subprocess.Popen([sys.executable, "-B", "-c", _WATCHDOG,
                                           _program("fusermount")],
                                          stdin=subprocess.PIPE, text=True,
                                          start_new_session=True)
        self._tell("work %s" % self.work)
        for mount in self.mounts:
            self._tell("mount %s" % mount)

    def _tell(self, line):
        if self._watchdog is not None:
            self._watchdog.stdin.write(line + "\n")
            self._watchdog.stdin.flush()

    def _started(self, pid):
        self.started.append(pid)
        self._tell("pid %d" % pid)

    def _path(self, name):
        return os.path.join(self.work, name)

    def _keygen(self, name):
        subprocess.run([_program("ssh-keygen"), "-q", "-t", "ed25519", "-N", "", "-C", name,
                        "-f", self._path(name)], check=True, capture_output=True)

    def _make_keys(self):
        self._keygen("host_key")
        self._keygen("client_key")
        shutil.copyfile(self._path("client_key.pub"), self._path("authorized_keys"))

    def _write_configs(self):
        with open(self._path("sshd_config"), "w") as out:
            out.write("\n".join([
                "ListenAddress 127.0.0.1",
                "Port %d" % self.port,
                "HostKey %s" % self._path("host_key"),
                "PidFile %s" % self._path("sshd.pid"),
                "AuthorizedKeysFile %s" % self._path("authorized_keys"),
                "PasswordAuthentication no",
                "KbdInteractiveAuthentication no",
                "PermitRootLogin prohibit-password",
                "UsePAM no",
                "StrictModes no",
                "Subsystem sftp internal-sftp",
                ""]))
        with open(self._path("host_key.pub")) as key:
            host_key = " ".join(key.read().split()[:2])
        with open(self._path("known_hosts"), "w") as out:
            out.write("[127.0.0.1]:%d %s\n" % (self.port, host_key))
        with open(self._path("ssh_config"), "w") as out:
            out.write("\n".join([
                "Host share",
                "  HostName 127.0.0.1",
                "  Port %d" % self.port,
                "  User %s" % _user_name(),
                "  IdentityFile %s" % self._path("client_key"),
                "  IdentitiesOnly yes",
                "  UserKnownHostsFile %s" % self._path("known_hosts"),
                "  StrictHostKeyChecking yes",
                "  BatchMode yes",
                "  LogLevel ERROR",
                ""]))

    def start_server(self):
        log = open(self._path("sshd.log"), "ab")
        self.sshd = subprocess.Popen([_program("sshd"), "-D", "-e", "-f", self._path("sshd_config")],
                                     stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                     preexec_fn=_die_with_parent)
        log.close()
        self._started(self.sshd.pid)
        deadline = time.monotonic() + WAIT_S
        while True:
            if self.sshd.poll() is not None:
                raise ShareFailure("sshd ended with status %d: %s"
                                   % (self.sshd.returncode, self.log("sshd.log")))
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                pass
            if time.monotonic() > deadline:
                raise ShareFailure("sshd never listened on port %d" % self.port)
            time.sleep(POLL_S)

    def mount(self, mount):
        os.makedirs(mount, exist_ok=True)
        log = open(self._path("sshfs-%d.log" % self.mounts.index(mount)), "ab")
        options = ["-o", "cache=no"] if not self.cache else []
        process = subprocess.Popen([_program("sshfs"), "-f", "-F", self._path("ssh_config"),
                                    "share:%s" % self.served, mount] + options,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   preexec_fn=_die_with_parent)
        log.close()
        self.sshfs[mount] = process
        self._started(process.pid)
        deadline = time.monotonic() + WAIT_S
        while not mounted_at(mount):
            if process.poll() is not None:
                raise ShareFailure("sshfs ended with status %d: %s"
                                   % (process.returncode, self.log("sshfs-%d.log"
                                                                   % self.mounts.index(mount))))
            if time.monotonic() > deadline:
                raise ShareFailure("%s was never mounted" % mount)
            time.sleep(POLL_S)

    def log(self, name):
        try:
            with open(self._path(name), "rb") as text:
                return text.read().decode("utf-8", "replace").strip()
        except OSError:
            return "(no %s)" % name

    # -- the server going away ----------------------------------------------------------------
    def sftp_servers(self):
        """The processes serving the mounts: sshd's children for each connection."""
        found = []
        if self.sshd is None:
            return found
        pending = [self.sshd.pid]
        while pending:
            parent = pending.pop()
            try:
                with open("/proc/%d/task/%d/children" % (parent, parent)) as children:
                    kids = [int(pid) for pid in children.read().split()]
            except OSError:
                kids = []
            found += kids
            pending += kids
        return found

    def freeze(self):
        """The server stops answering but keeps the connections: calls on the mounts block."""
        for pid in self.sftp_servers():
            os.kill(pid, signal.SIGSTOP)

    def thaw(self):
        for pid in self.sftp_servers():
            os.kill(pid, signal.SIGCONT)

    def stop_server(self):
        """The server goes away: sshd and its sessions end, and so do the sshfs processes,
        whose mounts stay behind dead (calls fail with ENOTCONN) until remount()."""
        for pid in self.sftp_servers():
            _kill(pid)
        if self.sshd is not None:
            self.sshd.kill()
            self.sshd.wait()
            self.sshd = None
        for process in self.sshfs.values():
            process.kill()
            process.wait()

    def restart(self):
        """The server back on the same port, each PC mounting the folder again at its path."""
        self.start_server()
        for mount in self.mounts:
            self.unmount(mount)
            self.mount(mount)

    def remount(self):
        """Every mount undone and made again, the server kept: nothing of the folder left in
        the PCs' caches."""
        for mount in self.mounts:
            self.unmount(mount)
            self.mount(mount)

    def unmount(self, mount):
        process = self.sshfs.pop(mount, None)
        if mounted_at(mount):
            result = subprocess.run([_program("fusermount"), "-u", mount], capture_output=True)
            if result.returncode != 0 and mounted_at(mount):
                # Still in use (a program's working folder is on it): detach it now, the kernel
                # lets go once the last user has.
                subprocess.run([_program("fusermount"), "-u", "-z", mount], capture_output=True)
        if process is not None:
            try:
                process.wait(timeout=WAIT_S)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # -- taking it down -----------------------------------------------------------------------
    def _on_signal(self, number, frame):
        # Raised where the test is, so that its own way out (terminals first, then the share)
        # runs; atexit closes the share for a caller that lets it through.
        raise ShareFailure("interrupted by signal %d" % number)

    def close(self):
        """Every mount undone, every process ended, every file removed; raises ShareFailure if
        anything stays."""
        if self.closed:
            return
        self.closed = True
        self.thaw()  # a frozen server would keep its mounts from letting go
        for mount in list(self.mounts):
            self.unmount(mount)
        for pid in self.sftp_servers():
            _kill(pid)
        if self.sshd is not None:
            self.sshd.kill()
            self.sshd.wait()
            self.sshd = None
        shutil.rmtree(self.work, ignore_errors=True)
        for number, handler in self._old_handlers.items():
            signal.signal(number, handler)
        if self._watchdog is not None:
            self._tell("done")
            self._watchdog.stdin.close()
            self._watchdog.wait()
            self._watchdog = None
        self.check_gone()

    def check_gone(self):
        left = [m for m in self.mounts if mounted_at(m)]
        running = [pid for pid in self.started if _pid_alive(pid)]
        if left or running or os.path.exists(self.work):
            raise ShareFailure("the share left behind: mounts %r, processes %r, folder %s"
                               % (left, running, os.path.exists(self.work)))


def _kill(pid):
    try:
        os.kill(pid, signal.SIGCONT)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _user_name():
    import pwd
    return pwd.getpwuid(os.getuid()).pw_name
