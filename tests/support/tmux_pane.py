"""One tmux server on a socket of its own with one pane, as the end-to-end tests and the terminal
benchmark drive it: start a session, send keys, capture the screen, read the cursor, resize."""

import os
import subprocess


class TmuxPane:
    def __init__(self, tmux, socket, target, error=RuntimeError):
        """`tmux` is the program, `socket` the server's socket: a path (-S; the tests keep it in
        their temporary folder, which takes it away) or a name (-L, in tmux's own folder, removed
        by kill_server); `target` the session every command aims at; a failed command raises
        `error` with tmux's message."""
        if "/" in socket:
            self.socket_path = socket
            self.base = [tmux, "-S", socket, "-f", "/dev/null"]
        else:
            folder = os.path.join(os.environ.get("TMUX_TMPDIR") or "/tmp", "tmux-%d" % os.getuid())
            self.socket_path = os.path.join(folder, socket)
            self.base = [tmux, "-L", socket, "-f", "/dev/null"]
        self.target = target
        self.error = error

    def run(self, *args, check_rc=True):
        result = subprocess.run(self.base + list(args), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        if check_rc and result.returncode != 0:
            raise self.error("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def new_session(self, width, height, command, cwd=None):
        """A detached session of `width` x `height` running `command` (a list of words)."""
        where = ["-c", cwd] if cwd else []
        self.run("new-session", "-d", "-s", self.target, "-x", str(width), "-y", str(height),
                 *where, *command)

    def plain_options(self):
        """No status line, and a short escape time so that Esc is not taken for Alt."""
        self.run("set", "-g", "status", "off")
        self.run("set", "-sg", "escape-time", "10")

    def resize(self, width, height):
        self.run("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))

    def respawn(self, command):
        self.run("respawn-pane", "-k", "-t", self.target, command)

    def keys(self, *keys):
        """tmux key names ("Enter", "F10", "C-z") or characters, sent in one command."""
        self.run("send-keys", "-t", self.target, *keys)

    def type(self, text):
        """`text` sent literally, no key names looked up."""
        self.run("send-keys", "-t", self.target, "-l", text)

    def capture(self, escapes=False, join_wrapped=True):
        """The pane's text; with `escapes` its colours as SGR sequences; with `join_wrapped`
        trailing blanks kept (-N)."""
        args = ["capture-pane", "-p"]
        args += ["-e"] if escapes else []
        args += ["-N"] if join_wrapped else []
        return self.run(*args, "-t", self.target)

    def display(self, fmt):
        return self.run("display", "-p", "-t", self.target, fmt)

    def cursor(self):
        """The cursor's 1-based row and column, and whether it shows."""
        x, y, flag = self.display("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def kill_server(self):
        self.run("kill-server", check_rc=False)
        # The server leaves its socket behind.
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
