"""A plain Xlib connection (through ctypes) for what xdotool cannot do: the
requests a window manager's buttons send (close, maximize), the rectangle of
a window's outer frame as the X server has it, its map state, and its
properties."""

import ctypes
import ctypes.util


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

_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
_IS_VIEWABLE = 2
_NET_WM_STATE_ADD = 1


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
        "XSync": ([p, ctypes.c_int], ctypes.c_int),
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
    """One connection to a display; a context manager."""

    def __init__(self, display):
        self._x = _libx11()
        self._dpy = self._x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self._x.XDefaultRootWindow(self._dpy)

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def atom(self, name):
        return self._x.XInternAtom(self._dpy, name.encode(), 0)

    # -- requests -----------------------------------------------------------
    def _send_client_message(self, to, window, message_type, data, mask):
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.atom(message_type)
        event.xclient.format = 32
        for i, value in enumerate(data):
            event.xclient.data[i] = value
        if not self._x.XSendEvent(self._dpy, to, 0, mask, ctypes.byref(event)):
            raise RuntimeError(f"XSendEvent of {message_type} failed")
        self._x.XFlush(self._dpy)

    def send_wm_delete(self, xid):
        """Asks a window to close, as a window manager's close box does."""
        self._send_client_message(xid, xid, "WM_PROTOCOLS",
                                  [self.atom("WM_DELETE_WINDOW"), 0], 0)  # 0: CurrentTime

    def request_maximize(self, xid):
        """Asks the window manager to maximize a window, as its maximize box
        does. Without a window manager nothing happens."""
        self._send_client_message(
            self.root, xid, "_NET_WM_STATE",
            [_NET_WM_STATE_ADD, self.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
             self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1],  # 1: sent by an application
            _SUBSTRUCTURE_REDIRECT_MASK | _SUBSTRUCTURE_NOTIFY_MASK)

    # -- reading ------------------------------------------------------------
    def children(self, xid):
        """(parent, [children in stacking order]) of a window, or (None, [])
        for one that is gone."""
        x = self._x
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(self._dpy, xid, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(kids), ctypes.byref(count)):
            return None, []
        try:
            return parent.value, [kids[i] for i in range(count.value)]
        finally:
            if kids:
                x.XFree(kids)

    def attributes(self, xid):
        """The window's XWindowAttributes, or None for one that is gone."""
        attributes = _XWindowAttributes()
        if not self._x.XGetWindowAttributes(self._dpy, xid, ctypes.byref(attributes)):
            return None
        return attributes

    def is_viewable(self, xid):
        attributes = self.attributes(xid)
        return attributes is not None and attributes.map_state == _IS_VIEWABLE

    def outer_rect(self, xid):
        """(x, y, width, height) on the screen of the top-level window that
        holds xid: a window manager's frame round it, or xid itself where no
        window manager reparents it."""
        window = xid
        while True:
            parent, _ = self.children(window)
            if parent is None:
                raise RuntimeError(f"window {xid:#x} is gone")
            if parent == self.root:
                break
            window = parent
        attributes = self.attributes(window)
        if attributes is None:
            raise RuntimeError(f"window {xid:#x} is gone")
        border = attributes.border_width
        return (attributes.x, attributes.y, attributes.width + 2 * border,
                attributes.height + 2 * border)

    def property_values(self, xid, name, kind="CARDINAL"):
        """The values of a 32-bit property (CARDINAL, ATOM, WINDOW) as a
        list; [] when the window does not have it."""
        x = self._x
        actual, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(self._dpy, xid, self.atom(name), 0, 1024, 0, self.atom(kind),
                                ctypes.byref(actual), ctypes.byref(fmt), ctypes.byref(count),
                                ctypes.byref(after), ctypes.byref(data)) != 0 or not data.value:
            return []
        try:
            if fmt.value != 32:
                return []
            values = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))  # format 32 comes as longs
            return [values[i] for i in range(count.value)]
        finally:
            x.XFree(data)

    def is_maximized(self, xid):
        """The window manager has the window maximized both ways."""
        state = self.property_values(xid, "_NET_WM_STATE", "ATOM")
        return (self.atom("_NET_WM_STATE_MAXIMIZED_VERT") in state
                and self.atom("_NET_WM_STATE_MAXIMIZED_HORZ") in state)

    def window_manager_running(self):
        """A window manager has announced itself on the root window."""
        return bool(self.property_values(self.root, "_NET_SUPPORTING_WM_CHECK", "WINDOW"))
