"""Runs a built program in its own tmux server at 80 x 25 and reads the screen back.

    with TmuxScreen(["console_check"], term="xterm-256color") as t:
        t.wait_for("Plancraft console check")
        t.send_keys("F1")
        t.send_text("hé")
        t.mouse(6, 6, "press"); t.mouse(6, 6, "release")
        lines = t.wait_stable()
        cell = t.cells()[1][2]           # Cell(char, fg, bg, bold, ...)
        status = t.wait_exit()           # after the program ends
        modes = t.stty()                 # `stty -a` of the pane, run after the program

Only Python's standard library. Every wait runs against a deadline; the
helper kills only the tmux server of its own socket.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

BUILD_DIR = os.environ.get("PLANCRAFT_BUILD_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")

DEFAULT_TIMEOUT = 10.0
POLL_SECONDS = 0.02

# capture-pane shows cells drawn from the line-drawing set as these letters,
# between SO and SI.
LINE_DRAWING = {
    "l": "┌", "k": "┐", "m": "└", "j": "┘", "q": "─", "x": "│", "t": "├", "u": "┤",
    "w": "┬", "v": "┴", "n": "┼", "a": "▒", "0": "█", "`": "◆", "~": "·", "f": "°",
    "g": "±", ",": "←", "+": "→", "-": "↑", ".": "↓", "y": "≤", "z": "≥", "{": "π",
    "}": "£",
}


def program_path(name):
    """The absolute path of a program in the build directory."""
    return os.path.abspath(os.path.join(BUILD_DIR, name))


@dataclass(frozen=True)
class Cell:
    char: str = " "
    fg: object = None      # None: default; int: colour index; tuple: RGB
    bg: object = None
    bold: bool = False
    dim: bool = False
    italic: bool = False
    underline: bool = False
    blink: bool = False
    reverse: bool = False
    line_drawing: bool = False


class TmuxError(AssertionError):
    pass


def _parse_sgr(params, style):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            style.clear()
        elif c == 1:
            style["bold"] = True
        elif c == 2:
            style["dim"] = True
        elif c == 3:
            style["italic"] = True
        elif c == 4:
            style["underline"] = True
        elif c == 5:
            style["blink"] = True
        elif c == 7:
            style["reverse"] = True
        elif c == 22:
            style["bold"] = style["dim"] = False
        elif c == 23:
            style["italic"] = False
        elif c == 24:
            style["underline"] = False
        elif c == 25:
            style["blink"] = False
        elif c == 27:
            style["reverse"] = False
        elif 30 <= c <= 37:
            style["fg"] = c - 30
        elif 40 <= c <= 47:
            style["bg"] = c - 40
        elif 90 <= c <= 97:
            style["fg"] = c - 90 + 8
        elif 100 <= c <= 107:
            style["bg"] = c - 100 + 8
        elif c == 39:
            style["fg"] = None
        elif c == 49:
            style["bg"] = None
        elif c in (38, 48) and i + 1 < len(codes):
            key = "fg" if c == 38 else "bg"
            if codes[i + 1] == 5 and i + 2 < len(codes):
                style[key] = codes[i + 2]
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                style[key] = tuple(codes[i + 2:i + 5])
                i += 4
        i += 1


def parse_styled_lines(text, width, height):
    """The output of `capture-pane -e -p` as rows of width Cells. tmux writes
    a style once and it holds on the following lines until changed."""
    style = {}
    state = {"line_drawing": False}
    rows = [parse_styled_line(line, width, style, state) for line in text.split("\n")[:height]]
    rows.extend([Cell()] * width for _ in range(height - len(rows)))
    return rows


def parse_styled_line(line, width, style, state):
    cells = []
    line_drawing = state["line_drawing"]
    i = 0
    while i < len(line):
        ch = line[i]
        if ch == "\x1b":
            match = re.match(r"\x1b\[([0-9;:]*)([A-Za-z])", line[i:])
            if match:
                if match.group(2) == "m":
                    _parse_sgr(match.group(1).replace(":", ";"), style)
                i += match.end()
                continue
            match = re.match(r"\x1b[()][0-9A-Za-z]", line[i:])
            if match:
                line_drawing = match.group(0)[2] == "0"
                i += match.end()
                continue
            i += 1
            continue
        if ch == "\x0e":
            line_drawing = True
        elif ch == "\x0f":
            line_drawing = False
        else:
            shown = LINE_DRAWING.get(ch, ch) if line_drawing else ch
            cells.append(Cell(shown, line_drawing=line_drawing, **style))
        i += 1
    state["line_drawing"] = line_drawing
    cells = cells[:width]
    cells.extend(Cell() for _ in range(width - len(cells)))
    return cells


def assert_given_back(test, screen, status=0):
    """The program ended with the status and left the terminal as it found
    it: line editing, echo, signals, CR translation, output processing and
    flow control on; no alternate screen, no mouse reporting, the cursor shown."""
    test.assertEqual(screen.wait_exit(), status, screen.text())
    flags = screen.stty_flags()
    for flag in ("icanon", "echo", "isig", "icrnl", "opost", "ixon"):
        test.assertIn(flag, flags)
    test.assertEqual(screen.display("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{cursor_flag}"),
                     "0 0 0 1")


class TmuxScreen:
    def __init__(self, argv, env=None, term="xterm-256color", locale="C.UTF-8",
                 width=80, height=25, program_dir=None):
        self.width, self.height = width, height
        self.temp = tempfile.mkdtemp(prefix="plancraft-tmux-")
        self.socket = "plancraft-%d-%s" % (os.getpid(), os.path.basename(self.temp))
        self.workdir = program_dir or os.path.join(self.temp, "work")
        os.makedirs(self.workdir, exist_ok=True)
        self.config = os.path.join(self.temp, "tmux.conf")
        with open(self.config, "w") as f:
            f.write("set -g remain-on-exit on\n"
                    "set -g escape-time 0\n"
                    "set -g status off\n"
                    "set -g history-limit 100\n")
        self.pid_file = os.path.join(self.temp, "pid")
        self.status_file = os.path.join(self.temp, "status")
        self.stty_file = os.path.join(self.temp, "stty")
        variables = {"TERM": term}
        if locale:
            variables["LC_ALL"] = locale
        variables.update(env or {})
        program = [program_path(argv[0]) if "/" not in argv[0] else argv[0]] + list(argv[1:])
        # The inner shell writes its pid and becomes the program; the outer one
        # records how it ended and the terminal modes it left behind.
        inner = "echo $$ > %s; exec env %s %s" % (
            shlex.quote(self.pid_file),
            " ".join(shlex.quote("%s=%s" % kv) for kv in variables.items()),
            " ".join(shlex.quote(a) for a in program))
        outer = "sh -c %s; echo $? > %s.tmp; stty -a > %s 2>&1; mv %s.tmp %s; exec sleep 3600" % (
            shlex.quote(inner), shlex.quote(self.status_file), shlex.quote(self.stty_file),
            shlex.quote(self.status_file), shlex.quote(self.status_file))
        self._tmux("-f", self.config, "new-session", "-d", "-s", "main", "-x", str(width), "-y", str(height),
                   "-c", self.workdir, "sh", "-c", outer)
        self.pid = int(self._wait_file(self.pid_file).strip())

    # -- plumbing --------------------------------------------------------

    def _tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket] + list(args),
                                capture_output=True, text=True, errors="replace",
                                env=dict(os.environ, LC_ALL="C.UTF-8"))
        if check and result.returncode != 0:
            raise TmuxError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def _wait_file(self, path, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path) as f:
                    text = f.read()
                if text.strip():
                    return text
            time.sleep(POLL_SECONDS)
        raise TmuxError("%s did not appear within %.1f s; screen:\n%s" % (path, timeout, self.text()))

    def close(self):
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.temp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- reading the screen ----------------------------------------------

    def lines(self):
        out = self._tmux("capture-pane", "-p", "-N", "-t", "main")
        rows = out.split("\n")[:self.height]
        return [r.ljust(self.width)[:self.width] for r in rows] + \
            [" " * self.width] * (self.height - len(rows))

    def text(self):
        return "\n".join(self.lines())

    def cells(self):
        """The screen as rows of Cells, with the style tmux holds for each."""
        out = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "main")
        return parse_styled_lines(out, self.width, self.height)

    def row_text(self, row, cells=None):
        return "".join(c.char for c in (cells or self.cells())[row])

    def display(self, fmt):
        return self._tmux("display-message", "-p", "-t", "main", fmt).strip()

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until text shows anywhere on the screen (or matches, given a compiled regex)."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.text()
            found = text.search(screen) if hasattr(text, "search") else text in screen
            if found:
                return screen
            if time.monotonic() > deadline:
                raise TmuxError("%r not on the screen within %.1f s:\n%s" % (text, timeout, screen))
            time.sleep(POLL_SECONDS)

    def wait_gone(self, text, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while text in self.text():
            if time.monotonic() > deadline:
                raise TmuxError("%r still on the screen after %.1f s:\n%s" % (text, timeout, self.text()))
            time.sleep(POLL_SECONDS)

    def wait_stable(self, quiet=0.15, timeout=DEFAULT_TIMEOUT):
        """The screen's lines once they have not changed for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = self.lines()
        since = time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise TmuxError("the screen did not settle within %.1f s" % timeout)
            time.sleep(POLL_SECONDS)
            now = self.lines()
            if now != last:
                last, since = now, time.monotonic()
        return last

    # -- input -----------------------------------------------------------

    def send_keys(self, *keys):
        """tmux key names: F1, NPage, Home, BSpace, Escape, C-c, ..."""
        self._tmux("send-keys", "-t", "main", *keys)

    def send_text(self, text):
        self._tmux("send-keys", "-t", "main", "-l", text)

    def send_bytes(self, data):
        self._tmux("send-keys", "-t", "main", "-H", *("%02x" % b for b in data))

    def mouse(self, column, row, action="press", button="left"):
        """A mouse report as the pane asked for it: action press, release,
        move (no button), drag, wheelup or wheeldown; column and row from 0."""
        sgr = self.display("#{mouse_sgr_flag}") == "1"
        number = {"left": 0, "middle": 1, "right": 2}[button]
        if action == "move":
            code = 35
        elif action == "drag":
            code = 32 + number
        elif action == "wheelup":
            code = 64
        elif action == "wheeldown":
            code = 65
        elif action == "release" and not sgr:
            code = 3
        else:
            code = number
        x, y = column + 1, row + 1
        if sgr:
            final = "m" if action == "release" else "M"
            data = ("\x1b[<%d;%d;%d%s" % (code, x, y, final)).encode()
        else:
            data = b"\x1b[M" + bytes([32 + code, 32 + x, 32 + y])
        self.send_bytes(data)

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # -- the end ---------------------------------------------------------

    def signal(self, number):
        os.kill(self.pid, number)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The program's exit status as the shell reports it (128 + n for signal n)."""
        return int(self._wait_file(self.status_file, timeout).strip())

    def stty(self):
        """`stty -a` run in the pane right after the program ended."""
        self.wait_exit()
        with open(self.stty_file) as f:
            return f.read()

    def stty_flags(self):
        return set(re.split(r"[\s;]+", self.stty()))
