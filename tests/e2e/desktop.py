"""The private desktop of one test process: its own Xvfb (1280x1024x24), a
D-Bus session bus with the accessibility bus, and optionally a window
manager; and the ways a user reaches it: keys, the pointer, closing a window,
pictures of the screen.

Desktops of test processes running side by side share nothing."""

import os
import random
import shutil
import subprocess
import tempfile

from accessible import extents, name_of, role_of
from child_process import end_group, read_line_from, spawn
from waiting import DEADLINE, wait_until
from xlib import XConnection

SCREEN = (1280, 1024)

# Where screenshots go: CTest sets <build>/e2e-screenshots.
SCREENSHOT_DIR = os.environ.get(
    "SCOUTMERE_SCREENSHOT_DIR", os.path.join(tempfile.gettempdir(), "scoutmere-e2e-screenshots"))

# The window managers a desktop can run, with their command lines.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
}

# Variables that would make GLib pick a desktop's proxy settings instead of
# http_proxy, or keep GTK's accessibility bridge from running, or point a
# client at some other session.
_SCRUBBED = (
    "http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy",
    "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "NO_PROXY",
    "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
    "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
    "GTK_A11Y", "NO_AT_BRIDGE", "GTK_MODULES", "AT_SPI_BUS_ADDRESS",
    "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY",
    "GDK_BACKEND", "GIO_USE_PROXY_RESOLVER", "GSETTINGS_BACKEND",
)


class Desktop:
    """A context manager; one per test process. On exit it tears everything
    down, even after a failure.

    display         the X display, e.g. ":7"
    env             environment for X and D-Bus clients of this desktop
    runtime         a folder of this desktop's own (its XDG_RUNTIME_DIR)
    x               an XConnection to the display
    window_manager  the name of the running window manager, or None
    """

    def __init__(self, window_manager=None):
        if window_manager is not None and window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {window_manager!r}")
        self.window_manager = window_manager
        self._xvfb = None
        self._dbus = None
        self._manager = None
        self.runtime = None
        self.display = None
        self.env = None
        self.x = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start_xvfb(self, env):
        """Starts Xvfb on a display number drawn at random from a wide range
        rather than the lowest free one, which Xvfb would take: a server that
        is stopping may still remove its socket file after a new server has
        taken its number, and the new server then takes no clients. A number
        in use is tried again with another, up to five times."""
        width, height = SCREEN
        for attempt in range(5):
            read_fd, write_fd = os.pipe()
            self._xvfb = spawn(["Xvfb", f":{random.randrange(1000, 31000)}", "-displayfd", str(write_fd),
                                "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                               env, pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_fd)
            try:
                self.display = ":" + read_line_from(read_fd, DEADLINE, "Xvfb's display number")
                return
            except RuntimeError:
                end_group(self._xvfb)
                if attempt == 4:
                    raise

    def _start(self):
        # The accessibility bus puts its socket in the runtime folder, and
        # desktops running side by side must not share one.
        self.runtime = tempfile.mkdtemp(prefix="scoutmere-e2e-desktop-")
        base = {k: v for k, v in os.environ.items() if k not in _SCRUBBED}
        base["XDG_RUNTIME_DIR"] = self.runtime

        self._start_xvfb(base)
        self.x = XConnection(self.display)

        read_fd, write_fd = os.pipe()
        self._dbus = spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
                           base, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        os.close(write_fd)
        bus = read_line_from(read_fd, DEADLINE, "the D-Bus session address")

        self.env = dict(base, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=bus)
        # The accessibility bus: asking for its address has the session bus
        # start at-spi-bus-launcher, which brings the bus up. The launcher
        # and everything it starts stay in the session bus's process group.
        wait_until(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, timeout=DEADLINE).returncode == 0,
            what="the accessibility bus")
        # This process reads the tree through the same buses.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        for key in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y"):
            os.environ.pop(key, None)

        if self.window_manager:
            self._start_window_manager()

    def _start_window_manager(self):
        # Its settings and caches in a home of its own: the defaults, not
        # those of whoever runs the tests.
        home = os.path.join(self.runtime, "window-manager")
        os.makedirs(home)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self._manager = spawn(WINDOW_MANAGERS[self.window_manager], env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def running():
            if self._manager.poll() is not None:
                raise AssertionError(f"{self.window_manager} ended with {self._manager.returncode}")
            return self.x.window_manager_running()
        wait_until(running, what=f"{self.window_manager} to manage the screen")

    def close(self):
        end_group(self._manager)
        end_group(self._dbus)
        if self.x:
            self.x.close()
        end_group(self._xvfb)
        self._manager = self._dbus = self._xvfb = self.x = None
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None

    # -- input --------------------------------------------------------------
    def xdotool(self, *args):
        """Runs xdotool on this display; returns what it printed."""
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                capture_output=True, text=True, timeout=DEADLINE)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {args} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def type_text(self, text):
        """Types text into the focused window."""
        self.xdotool("type", "--delay", "30", "--", text)

    def key(self, *keys):
        """Presses keys, e.g. key("alt+f"), key("Return")."""
        self.xdotool("key", "--delay", "60", "--", *keys)

    def click(self, acc):
        """Moves the pointer to the middle of the part of an accessible's
        box that is on the screen (a gadget of a window larger than the
        screen reaches past it) and clicks it. A gadget that is not laid out
        yet has no box; this waits for one."""
        def on_screen():
            x, y, w, h = extents(acc)
            left, top = max(x, 0), max(y, 0)
            right, bottom = min(x + w, SCREEN[0]), min(y + h, SCREEN[1])
            if right <= left or bottom <= top:
                raise RuntimeError(f"{role_of(acc)} {name_of(acc)!r} has no box on the screen: {(x, y, w, h)}")
            return (left + right) // 2, (top + bottom) // 2

        middle = wait_until(on_screen, DEADLINE, "a box on the screen to click")
        self.xdotool("mousemove", "--sync", *middle)
        self.xdotool("click", "1")

    def focus_window(self, xid):
        """Gives an X window the input focus."""
        self.xdotool("windowfocus", "--sync", xid)

    def close_window(self, xid):
        """Asks a window to close (WM_DELETE_WINDOW), as a window manager's
        close box does."""
        self.x.send_wm_delete(xid)

    # -- output -------------------------------------------------------------
    def screenshot(self, path, xid=None):
        """A PNG of one window, or of the whole screen; returns path."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        window = "root" if xid is None else str(xid)
        subprocess.run(["import", "-display", self.display, "-window", window, path],
                       env=self.env, check=True, capture_output=True, timeout=DEADLINE)
        return path

    def colour_at(self, x, y):
        """(red, green, blue) of one pixel on the screen."""
        result = subprocess.run(["import", "-display", self.display, "-window", "root",
                                 "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                                env=self.env, check=True, capture_output=True, timeout=DEADLINE)
        return tuple(result.stdout[:3])
