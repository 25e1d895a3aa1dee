"""A fake web for the end-to-end tests: one HTTP server on loopback that the
program reaches as its proxy (http_proxy), so it receives every shop request
in proxy form ("GET http://www.amazon.com/gp/... HTTP/1.1") and answers each
with a small HTML page.

Every request is recorded (method, full target, Host header, monotonic time).
Each page reports its onload by requesting LOADED_PATH on its own host, and
every key pressed while it has the keyboard focus by requesting KEY_PATH;
those beacon requests are recorded apart, in `loads` and `keys`, so
`requests` holds only what the browser itself asked for. Each host's pages
fill the view with that host's own colour, page_colour(host), so a look at
the screen tells which shop's page is shown.

Answers can be slowed: `delay` holds every page answer for that many seconds,
and `hold(host)` keeps the answers for one host back until the returned gate
is released.
"""

import hashlib
import html
import http.server
import threading
import time
import urllib.parse

LOADED_PATH = "/__loaded"
KEY_PATH = "/__key"


def page_colour(host):
    """The (red, green, blue) background of every page of this host."""
    digest = hashlib.sha256(host.encode()).digest()
    # Kept away from black and white, which the window itself is drawn in.
    return tuple(48 + value % 160 for value in digest[:3])


class Request:
    """One request as the server saw it."""

    def __init__(self, method, target, host, when):
        self.method = method
        self.target = target  # the request line's target, as sent
        self.host = host  # the Host header
        self.time = when  # time.monotonic() at arrival
        parts = urllib.parse.urlsplit(target)
        # A proxy request carries an absolute address; keep its path and
        # query exactly as sent (no decoding, no normalising of "//").
        self.path = parts.path
        self.query = parts.query
        self.path_and_query = parts.path + ("?" + parts.query if parts.query else "")

    def __repr__(self):
        return f"Request({self.method} {self.target!r} Host={self.host!r})"


class Gate:
    """Holds back the answers for one host until released."""

    def __init__(self):
        self._open = threading.Event()

    def release(self):
        self._open.set()

    def wait(self, timeout):
        self._open.wait(timeout)


class FakeShops:
    """The server. Use as a context manager or call start() and stop()."""

    # Longest time a held or delayed answer waits: a stuck test must still
    # be able to shut the server down.
    MAX_HOLD = 120.0

    def __init__(self, delay=0.0):
        self.delay = delay
        # Reentrant, so that a wait_for condition may call keys() and the like.
        self._lock = threading.RLock()
        self._changed = threading.Condition(self._lock)
        self._requests = []
        self._loads = []
        self._keys = []
        self._gates = {}
        self._stopping = threading.Event()
        self._server = None
        self._thread = None

    # -- life cycle ---------------------------------------------------------
    def start(self):
        shops = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                shops._answer(self)

            do_POST = do_GET
            do_HEAD = do_GET

            def do_CONNECT(self):
                # Encrypted tunnels are not served: the shops are plain HTTP.
                shops._record(self)
                self.send_error(405, "no tunnels here")

            def handle(self):
                try:
                    super().handle()
                except ConnectionError:
                    pass  # the browser dropped the connection; nothing to answer

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stopping.set()
        with self._lock:
            gates = list(self._gates.values())
        for gate in gates:
            gate.release()
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def port(self):
        return self._server.server_address[1]

    @property
    def proxy_url(self):
        return f"http://127.0.0.1:{self.port}"

    # -- control and inspection --------------------------------------------
    def hold(self, host):
        """Answers for `host` wait until the returned gate is released."""
        gate = Gate()
        with self._lock:
            self._gates[host] = gate
        return gate

    def requests(self):
        """Every page request so far, in arrival order (beacons excluded)."""
        with self._lock:
            return list(self._requests)

    def loads(self):
        """Every onload beacon so far, in arrival order."""
        with self._lock:
            return list(self._loads)

    def keys(self):
        """Every key beacon so far: the key is in the query ("k=...")."""
        with self._lock:
            return list(self._keys)

    def clear(self):
        """Forgets every request and beacon, and releases every hold."""
        with self._lock:
            self._requests.clear()
            self._loads.clear()
            self._keys.clear()
            gates, self._gates = list(self._gates.values()), {}
        for gate in gates:
            gate.release()

    def wait_for(self, condition, timeout, what="the fake shops' condition"):
        """Waits until condition(requests, loads) is true; returns its value."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                value = condition(list(self._requests), list(self._loads))
                if value:
                    return value
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(
                        f"timed out after {timeout} s waiting for {what}; "
                        f"requests: {self._requests}; loads: {self._loads}")
                self._changed.wait(left)

    # -- serving ------------------------------------------------------------
    def _record(self, handler):
        request = Request(handler.command, handler.path,
                          handler.headers.get("Host", ""), time.monotonic())
        with self._lock:
            if request.path == LOADED_PATH:
                self._loads.append(request)
            elif request.path == KEY_PATH:
                self._keys.append(request)
            else:
                self._requests.append(request)
            self._changed.notify_all()
        return request

    def _answer(self, handler):
        length = int(handler.headers.get("Content-Length") or 0)
        if length:
            handler.rfile.read(length)
        request = self._record(handler)
        if request.path in (LOADED_PATH, KEY_PATH):
            self._send(handler, 204, b"", "text/plain")
            return
        with self._lock:
            gate = self._gates.get(request.host)
        if gate:
            gate.wait(self.MAX_HOLD)
        if self.delay:
            self._stopping.wait(self.delay)
        self._send(handler, 200, self._page(request), "text/html; charset=utf-8")

    @staticmethod
    def _page(request):
        title = html.escape(f"{request.host} {request.path_and_query}")
        beacon = f"{LOADED_PATH}?t={urllib.parse.quote(request.path_and_query, safe='')}"
        colour = "#%02x%02x%02x" % page_colour(request.host)
        return (
            "<!DOCTYPE html><html><head><meta charset='utf-8'>"
            f"<title>{title}</title>"
            f"<style>html, body {{ background: {colour}; margin: 0; height: 100%; }}</style>"
            "<script>document.addEventListener('keydown', function (e) {"
            f" new Image().src = '{KEY_PATH}?k=' + encodeURIComponent(e.key) + '&n=' + Math.random(); }});"
            "</script>"
            "</head>"
            f"<body onload=\"new Image().src='{beacon}'\">"
            f"<h1>{html.escape(request.host)}</h1>"
            f"<p>{html.escape(request.path_and_query)}</p>"
            "</body></html>").encode("utf-8")

    @staticmethod
    def _send(handler, status, body, content_type):
        try:
            handler.send_response(status)
            handler.send_header("Content-Type", content_type)
            handler.send_header("Content-Length", str(len(body)))
            handler.send_header("Cache-Control", "no-store")
            handler.end_headers()
            if handler.command != "HEAD":
                handler.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away (a new search replaced the page)
