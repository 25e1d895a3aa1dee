"""End-to-end harness: runs the real program on a private desktop and reads
and drives its window through the accessibility tree and X input.

Run with /usr/bin/python3 (Debian's pyatspi lives there).

API
---
Desktop()                      context manager; one per test process. Starts
                               its own Xvfb (1280x1024x24), D-Bus session bus
                               and accessibility bus; tears all of it down on
                               exit, even after a failure.
  .display                     the X display, e.g. ":7"
  .env                         environment for X/D-Bus clients of this desktop
  .xdotool(*args)              runs xdotool on this display
  .type_text(text)             types text into the focused window
  .key(*keys)                  presses keys, e.g. key("alt+f"), key("Return")
  .click(accessible)           moves the pointer to the middle of an
                               accessible's on-screen box and clicks it
  .focus_window(xid)           gives an X window the input focus
  .close_window(xid)           asks a window to close (WM_DELETE_WINDOW), as
                               a window manager's close box does
  .screenshot(path, xid=None)  PNG of one window, or of the whole screen
  .colour_at(x, y)             (red, green, blue) of one pixel on the screen
  .start(argv, shops=None, copy_program=False, extra_env=None) -> Process
                               starts a client on this desktop. With `shops`
                               (a FakeShops) every web request goes to that
                               server as the proxy. With copy_program, argv[0]
                               is first copied into a fresh directory
                               (Process.dir), since the program writes files
                               beside itself.

Process                        one started client
  .pid, .dir, .log_path
  .wait_exit(timeout) -> int   waits for the exit code
  .app(timeout) -> accessible  the client's accessible application (by pid)
  .frame(title, timeout)       its top-level frame with that title
  .xid(title, timeout)         the X window id of its top-level window
  .stop()                      ends it (and its web processes)

start_program(desktop, shops)  starts the built program (path from the
                               SCOUTMERE_PROGRAM environment variable).

SearchWindow(desktop, process) the program's window, found by its title
  .frame, .xid                 its accessible frame and X window id
  .entry(), .button(), .tabs(), .status_bar(), .views()
  .page_area_colour()          colour in the middle of the tab strip's page
                               area, where the shown view draws its page
  .entry_text(), .status_text(), .selected_tab()
  .focus()                     gives the window the input focus
  .clear()                     empties the field (select all, delete)
  .type(words)                 types into the field, waits until it shows them
  .search(words, how)          types words and searches by "enter" or "click"
  .choose_menu(menu_key, item_key, item_name)
                               opens a menu by its mnemonic (Alt+menu_key),
                               waits for item_name to show, presses item_key
SHOPS                          (tab label, host, path, query up to the words)
                               for the six shops, in tab order
TITLE                          the window's title
wait_for_loads(shops, timeout) waits until a page of every shop has run its
                               onload; returns the onload beacons

ProgramTest                    unittest.TestCase base: one Desktop and one
                               FakeShops (self.desktop, self.shops) for the
                               class; each test gets a fresh program
                               (self.program) and its focused window
                               (self.window). SHOP_DELAY sets the shops'
                               answer delay. wait_for_pages(words) waits for
                               the six requests of a search, wait_for_loads()
                               for six loaded pages. A failed test prints the
                               program's output and window tree and leaves
                               SCREENSHOT_DIR/failed-<test>.png. main() runs
                               the tests.

Accessibility helpers (all take and return pyatspi accessibles):
  find(root, role=None, name=None, where=None)   first match, depth first
  find_all(root, role=None, name=None, where=None)
                               web page content is not searched unless
                               below_documents=True
  children(acc), name_of(acc), role_of(acc), text_of(acc)
  has_state(acc, state), extents(acc) -> (x, y, w, h) on the screen
  dump(acc)                    the tree below acc as text
  role and state names are pyatspi's: find(app, "push button", "Search!"),
  has_state(entry, "focused").

XConnection(display)           plain Xlib connection: .mapped_windows(pid),
                               .send_wm_delete(xid)

The fake shops themselves are fake_shops.FakeShops (see there).

wait_until(condition, timeout=DEADLINE, what="...", poll=POLL)
                               polls condition() until it returns a true
                               value and returns it; raises TimeoutError with
                               `what` (and the last error seen) at the
                               deadline. Errors from objects that vanish
                               while polled count as "not yet"; an
                               AssertionError ends the wait at once.

SCREENSHOT_DIR                 where screenshots go (SCOUTMERE_SCREENSHOT_DIR,
                               set by CTest to <build>/e2e-screenshots)
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

from fake_shops import FakeShops

DEADLINE = 20.0  # seconds; every wait has one
POLL = 0.05

SCREENSHOT_DIR = os.environ.get(
    "SCOUTMERE_SCREENSHOT_DIR", os.path.join(tempfile.gettempdir(), "scoutmere-e2e-screenshots"))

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


def wait_until(condition, timeout=DEADLINE, what="a condition", poll=POLL):
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except AssertionError:
            raise
        except Exception as error:  # the polled object may not exist yet
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(poll)


def _die_with_parent():
    # A child must not outlive a test process that was killed outright.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _spawn(argv, env, **kwargs):
    return subprocess.Popen(argv, env=env, start_new_session=True,
                            preexec_fn=_die_with_parent, **kwargs)


def _end_group(popen, timeout=5.0):
    """Ends a child started by _spawn together with everything in its group."""
    if popen is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(popen.pid, sig)
        except ProcessLookupError:
            pass
        try:
            popen.wait(timeout)
            break
        except subprocess.TimeoutExpired:
            continue
    # Members of the group may still be winding down after their leader.
    try:
        os.killpg(popen.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _read_line_from(fd, timeout, what):
    """The first line a child prints on the pipe fd (which is closed)."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    try:
        while b"\n" not in data:
            try:
                chunk = os.read(fd, 4096)
                if not chunk:
                    break
                data += chunk
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise TimeoutError(f"timed out waiting for {what}") from None
                time.sleep(POLL)
    finally:
        os.close(fd)
    line = data.decode().strip()
    if not line:
        raise RuntimeError(f"{what}: nothing was printed")
    return line


# -- accessibility helpers ---------------------------------------------------
def _atspi():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)  # pyatspi's importer is old-style
        import pyatspi  # imported late: the session's bus address must be set first
    return pyatspi


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def name_of(acc):
    return acc.get_name() or ""


def role_of(acc):
    return acc.get_role_name()


def has_state(acc, state):
    pyatspi = _atspi()
    value = getattr(pyatspi, "STATE_" + state.upper().replace(" ", "_"))
    return acc.get_state_set().contains(value)


def text_of(acc):
    text = acc.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else None


def extents(acc):
    pyatspi = _atspi()
    box = acc.get_extents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def find_all(root, role=None, name=None, where=None, below_documents=False):
    """Every accessible under root (root included) that matches. Web page
    content is not searched unless below_documents is set."""
    found = []
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        acc_role = role_of(acc)
        if ((role is None or acc_role == role) and (name is None or name_of(acc) == name)
                and (where is None or where(acc))):
            found.append(acc)
        if acc_role == "document web" and not below_documents and acc is not root:
            continue
        stack.extend(reversed(children(acc)))
    return found


def find(root, role=None, name=None, where=None, below_documents=False):
    matches = find_all(root, role, name, where, below_documents)
    return matches[0] if matches else None


def dump(root, depth=0, max_depth=12, out=None):
    """The tree under root as indented text, for failure messages."""
    out = [] if out is None else out
    try:
        states = root.get_state_set().get_states()
        flags = ",".join(s.value_nick for s in states if s.value_nick in (
            "showing", "visible", "focused", "selected", "active"))
        out.append(f"{'  ' * depth}{role_of(root)} {name_of(root)!r} [{flags}]")
        if depth < max_depth:
            for child in children(root):
                dump(child, depth + 1, max_depth, out)
    except Exception as error:
        out.append(f"{'  ' * depth}<gone: {error}>")
    return "\n".join(out)


# -- X helpers ---------------------------------------------------------------
class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_x_errors = _X_ERROR_HANDLER(lambda _display, _error: 0)


def _libx11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    p, ul = ctypes.c_void_p, ctypes.c_ulong
    signatures = {
        "XOpenDisplay": ([ctypes.c_char_p], p),
        "XCloseDisplay": ([p], ctypes.c_int),
        "XDefaultRootWindow": ([p], ul),
        "XInternAtom": ([p, ctypes.c_char_p, ctypes.c_int], ul),
        "XSendEvent": ([p, ul, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)], ctypes.c_int),
        "XFlush": ([p], ctypes.c_int),
        "XFree": ([p], ctypes.c_int),
        "XQueryTree": ([p, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                        ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ctypes.c_uint)], ctypes.c_int),
        "XGetWindowAttributes": ([p, ul, ctypes.POINTER(_XWindowAttributes)], ctypes.c_int),
        "XGetWindowProperty": ([p, ul, ul, ctypes.c_long, ctypes.c_long, ctypes.c_int, ul,
                                ctypes.POINTER(ul), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ul),
                                ctypes.POINTER(ul), ctypes.POINTER(ctypes.c_void_p)], ctypes.c_int),
    }
    for name, (args, result) in signatures.items():
        getattr(x11, name).argtypes = args
        getattr(x11, name).restype = result
    # A window can go away between listing it and asking about it; Xlib's
    # default handler would end this process for that. Calls then just fail.
    x11.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    x11.XSetErrorHandler(_ignore_x_errors)
    return x11


class XConnection:
    """A plain Xlib connection to one display, for what xdotool cannot do
    cheaply: a close request as a window manager sends it, and a fast look at
    which top-level windows a process has mapped."""

    def __init__(self, display):
        self._x = _libx11()
        self._dpy = self._x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {display}")
        self._pid_atom = self._x.XInternAtom(self._dpy, b"_NET_WM_PID", 0)

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send_wm_delete(self, xid):
        x = self._x
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = xid
        event.xclient.message_type = x.XInternAtom(self._dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(self._dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not x.XSendEvent(self._dpy, xid, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x.XFlush(self._dpy)

    def _pid_of(self, xid):
        x = self._x
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        XA_CARDINAL = 6
        if x.XGetWindowProperty(self._dpy, xid, self._pid_atom, 0, 1, 0, XA_CARDINAL, ctypes.byref(kind),
                                ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value else None
        finally:
            x.XFree(data)

    def mapped_windows(self, pid):
        """Ids of the viewable top-level windows that carry this process id."""
        x = self._x
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(self._dpy, x.XDefaultRootWindow(self._dpy), ctypes.byref(root),
                            ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(count)):
            return []
        try:
            windows = [kids[i] for i in range(count.value)]
        finally:
            if kids:
                x.XFree(kids)
        found = []
        attributes = _XWindowAttributes()
        IS_VIEWABLE = 2
        for xid in windows:
            if (x.XGetWindowAttributes(self._dpy, xid, ctypes.byref(attributes))
                    and attributes.map_state == IS_VIEWABLE and self._pid_of(xid) == pid):
                found.append(xid)
        return found


# -- the desktop -------------------------------------------------------------
class Desktop:
    def __init__(self):
        self._xvfb = None
        self._dbus = None
        self._processes = []
        self._runtime = None
        self.display = None
        self.env = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        # A runtime directory of this desktop's own: the accessibility bus
        # puts its socket there, and desktops running side by side must not
        # share one.
        self._runtime = tempfile.mkdtemp(prefix="scoutmere-e2e-desktop-")
        base = {k: v for k, v in os.environ.items() if k not in _SCRUBBED}
        base["XDG_RUNTIME_DIR"] = self._runtime

        read_fd, write_fd = os.pipe()
        self._xvfb = _spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], base, pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.display = ":" + _read_line_from(read_fd, DEADLINE, "Xvfb's display number")

        read_fd, write_fd = os.pipe()
        self._dbus = _spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
                            base, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        bus = _read_line_from(read_fd, DEADLINE, "the D-Bus session address")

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
        os.environ["XDG_RUNTIME_DIR"] = self._runtime
        for key in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y"):
            os.environ.pop(key, None)

    def close(self):
        for process in reversed(self._processes):
            process.stop()
        self._processes.clear()
        _end_group(self._dbus)
        _end_group(self._xvfb)
        self._dbus = self._xvfb = None
        if self._runtime:
            shutil.rmtree(self._runtime, ignore_errors=True)
            self._runtime = None

    # -- input and output ---------------------------------------------------
    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                capture_output=True, text=True, timeout=DEADLINE)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {args} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def type_text(self, text):
        self.xdotool("type", "--delay", "30", "--", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "60", "--", *keys)

    def click(self, acc):
        x, y, w, h = extents(acc)
        if w <= 0 or h <= 0:
            raise RuntimeError(f"{role_of(acc)} {name_of(acc)!r} has no box on the screen")
        self.xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
        self.xdotool("click", "1")

    def focus_window(self, xid):
        self.xdotool("windowfocus", "--sync", xid)

    def close_window(self, xid):
        with XConnection(self.display) as x:
            x.send_wm_delete(xid)

    def screenshot(self, path, xid=None):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        window = "root" if xid is None else str(xid)
        subprocess.run(["import", "-display", self.display, "-window", window, path],
                       env=self.env, check=True, capture_output=True, timeout=DEADLINE)
        return path

    def colour_at(self, x, y):
        result = subprocess.run(["import", "-display", self.display, "-window", "root",
                                 "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                                env=self.env, check=True, capture_output=True, timeout=DEADLINE)
        return tuple(result.stdout[:3])

    # -- clients ------------------------------------------------------------
    def start(self, argv, shops=None, copy_program=False, extra_env=None):
        process = Process(self, argv, shops, copy_program, extra_env or {})
        self._processes.append(process)
        return process


class Process:
    def __init__(self, desktop, argv, shops, copy_program, extra_env):
        self.desktop = desktop
        self.dir = tempfile.mkdtemp(prefix="scoutmere-e2e-")
        argv = list(argv)
        if copy_program:
            copy = os.path.join(self.dir, os.path.basename(argv[0]))
            shutil.copy2(argv[0], copy)
            argv[0] = copy
        home = os.path.join(self.dir, "home")
        os.makedirs(home, mode=0o700)
        env = dict(desktop.env)
        env.update({
            # Caches and web storage of this run only, so parallel runs share
            # nothing.
            "HOME": home,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "GDK_BACKEND": "x11",
            # GLib's proxy resolver pinned to libproxy, which (with no
            # desktop named in the environment) takes the proxy from
            # http_proxy; the GNOME resolver would read GSettings instead.
            "GSETTINGS_BACKEND": "memory",
            "GIO_USE_PROXY_RESOLVER": "libproxy",
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
            "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
        })
        if shops is not None:
            # The shop hosts go to the fake server; only loopback is direct.
            env["http_proxy"] = shops.proxy_url
            env["no_proxy"] = "127.0.0.1,localhost,::1"
        env.update(extra_env)
        self.log_path = os.path.join(self.dir, "output.log")
        self._log = open(self.log_path, "wb")
        self.popen = _spawn(argv, env, cwd=self.dir, stdout=self._log, stderr=subprocess.STDOUT)
        self.pid = self.popen.pid
        self._app = None

    def stop(self):
        _end_group(self.popen)
        self._log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"process {self.pid} did not exit within {timeout} s") from None

    def app(self, timeout=DEADLINE):
        if self._app is None:
            pyatspi = _atspi()

            def lookup():
                if self.popen.poll() is not None:
                    raise AssertionError(f"process exited with {self.popen.returncode}:\n{self.log()}")
                desktop = pyatspi.Registry.getDesktop(0)
                for app in children(desktop):
                    if app is not None and app.get_process_id() == self.pid:
                        return app
                return None

            self._app = wait_until(lookup, timeout, f"the accessible application of pid {self.pid}")
        return self._app

    def frame(self, title, timeout=DEADLINE):
        app = self.app(timeout)
        return wait_until(lambda: find(app, "frame", title), timeout, f"a frame titled {title!r}")

    def xid(self, title, timeout=DEADLINE):
        def search():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid),
                                  "--name", f"^{title}$"], env=self.desktop.env,
                                 capture_output=True, text=True, timeout=DEADLINE).stdout.split()
            return int(out[0]) if out else None
        return wait_until(search, timeout, f"the X window titled {title!r}")


def program_path():
    path = os.environ.get("SCOUTMERE_PROGRAM")
    if not path or not os.path.exists(path):
        sys.exit(f"SCOUTMERE_PROGRAM must name the built program (got {path!r})")
    return path


def start_program(desktop, shops, extra_env=None):
    return desktop.start([program_path()], shops=shops, copy_program=True, extra_env=extra_env)


# -- the program's window ----------------------------------------------------
TITLE = "Scoutmere Price Search"

SHOPS = [
    ("EB Games", "www.ebgames.com", "/ebx/categories/products/deptpage.asp",
     "wherefrom=search&searchword="),
    ("Amazon", "www.amazon.com", "/gp/search/ref=br_ss_hs/486-9072846-3398640",
     "search-alias=aps&keywords="),
    ("WalMart", "www.walmart.com", "/catalog/search-ng.gsp", "search_constraint=0&search_query="),
    ("Ebay", "search.ebay.com", "//search/search.dll", "from=R40&satitle="),
    ("PriceGrabber", "www.pricegrabber.com", "/search.php", "form_keyword="),
    ("NexTag", "www.nextag.com", "/serv/main/buyer/OutPDir.jsp", "search="),
]


class SearchWindow:
    def __init__(self, desktop, process, timeout=DEADLINE):
        self.desktop = desktop
        self.process = process
        self.frame = process.frame(TITLE, timeout)
        self.xid = process.xid(TITLE, timeout)

    def _one(self, role, name=None):
        return wait_until(lambda: find(self.frame, role, name), what=f"the window's {role} {name or ''}")

    def entry(self):
        return self._one("text")

    def button(self):
        return self._one("push button", "Search!")

    def tabs(self):
        return find_all(self.frame, "page tab")

    def status_bar(self):
        return self._one("status bar")

    def views(self):
        """The six web views' documents, in tab order."""
        return find_all(self.frame, "document web")

    def page_area_colour(self):
        x, y, w, h = extents(self._one("page tab list"))
        return self.desktop.colour_at(x + w // 2, y + h // 2)

    def entry_text(self):
        return text_of(self.entry())

    def status_text(self):
        bar = self.status_bar()
        labels = find_all(bar, "label")
        return name_of(labels[0]) if labels else name_of(bar)

    def selected_tab(self):
        selected = [name_of(tab) for tab in self.tabs() if has_state(tab, "selected")]
        return selected[0] if len(selected) == 1 else None

    def focus(self):
        self.desktop.focus_window(self.xid)
        wait_until(lambda: has_state(self.frame, "active"), what="the window to become active")

    def _focus_entry(self):
        # A click on "Search!" leaves the focus on the button.
        entry = self.entry()
        if not has_state(entry, "focused"):
            self.desktop.click(entry)
            wait_until(lambda: has_state(entry, "focused"), what="the search field's focus")

    def clear(self):
        """Empties the field as a user would: select all, delete."""
        self._focus_entry()
        if self.entry_text():
            self.desktop.key("ctrl+a", "BackSpace")
            wait_until(lambda: self.entry_text() == "", what="an empty search field")

    def type(self, words):
        """Types at the end of the field's text; clicks into the field first
        when it does not have the keyboard focus."""
        self._focus_entry()
        self.desktop.key("End")
        before = self.entry_text()
        self.desktop.type_text(words)
        wait_until(lambda: self.entry_text() == before + words,
                   what=f"the search field to read {before + words!r}")

    def choose_menu(self, menu_key, item_key, item_name):
        self.desktop.key("alt+" + menu_key)
        app = self.process.app()
        wait_until(lambda: find(app, "menu item", item_name, lambda a: has_state(a, "showing")),
                   what=f"the menu item {item_name!r} to show")
        self.desktop.key(item_key)

    def search(self, words, how):
        self.type(words)
        if how == "enter":
            self.desktop.key("Return")
        elif how == "click":
            self.desktop.click(self.button())
        else:
            raise ValueError(how)


def wait_for_loads(shops, timeout=DEADLINE):
    """Waits until a page of every shop has run its onload; returns the
    onload beacons so far."""
    return shops.wait_for(
        lambda _r, loads: loads if len({l.host for l in loads}) == len(SHOPS) else None,
        timeout, "a page of every shop to load")


class ProgramTest(unittest.TestCase):
    SHOP_DELAY = 0.0

    @classmethod
    def setUpClass(cls):
        cls._stack = contextlib.ExitStack()
        try:
            cls.desktop = cls._stack.enter_context(Desktop())
            cls.shops = cls._stack.enter_context(FakeShops(delay=cls.SHOP_DELAY))
        except BaseException:
            cls._stack.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls._stack.close()

    def setUp(self):
        self.shops.clear()
        self.program = start_program(self.desktop, self.shops)
        self.addCleanup(self.program.stop)
        self.addCleanup(self._show_log_on_failure)
        self.window = SearchWindow(self.desktop, self.program)
        self.window.focus()

    def _show_log_on_failure(self):
        # Cleanups run after the test's outcome is in the result; a sub-test's
        # entry names its test case.
        result = self._outcome.result if getattr(self, "_outcome", None) else None
        failed = result is not None and any(
            getattr(test, "test_case", test) is self for test, _ in result.errors + result.failures)
        if failed:
            print(f"--- program output ({self.id()}) ---\n{self.program.log()}", file=sys.stderr)
            window = getattr(self, "window", None)
            if window:
                print(f"--- window ---\n{dump(window.frame)}", file=sys.stderr)
            self.desktop.screenshot(os.path.join(SCREENSHOT_DIR, f"failed-{self.id()}.png"))

    def wait_for_loads(self, timeout=DEADLINE):
        return wait_for_loads(self.shops, timeout)

    def wait_for_pages(self, words, timeout=DEADLINE):
        """Waits for one request to each shop for these search words (as the
        browser sends them, already encoded) and returns them in shop order."""
        def all_six(requests, _loads):
            found = {}
            for request in requests:
                for label, host, path, query in SHOPS:
                    if request.host == host and request.path_and_query == path + "?" + query + words:
                        found.setdefault(host, request)
            return [found[host] for _, host, _, _ in SHOPS] if len(found) == len(SHOPS) else None
        return self.shops.wait_for(all_six, timeout, f"the six shop requests for {words!r}")


def main():
    unittest.main(verbosity=2)
