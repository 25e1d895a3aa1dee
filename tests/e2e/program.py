"""Starting programs on the private desktop: the built program (its path in
SCOUTMERE_PROGRAM, which CTest sets) or any other client, each in a scratch
folder of its own, with a home, caches and web storage of its own, its
output in a log, and optionally as an unprivileged user."""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from accessible import atspi, children, find
from child_process import describe_exit, end_group, spawn
from waiting import DEADLINE, wait_until

# Who runs a program that must not be root (a read-only file stops only
# users other than root).
UNPRIVILEGED_USER = "nobody"
UNPRIVILEGED_GROUP = "nogroup"


def program_path():
    """The built program, from SCOUTMERE_PROGRAM; ends the test process when
    that is not set to an existing file."""
    path = os.environ.get("SCOUTMERE_PROGRAM")
    if not path or not os.path.exists(path):
        sys.exit(f"SCOUTMERE_PROGRAM must name the built program (got {path!r})")
    return path


def _setpriv(user, group):
    """The command prefix that runs a command as user and group."""
    return ["setpriv", f"--reuid={user}", f"--regid={group}", "--clear-groups",
            # The change of user clears the parent-death signal; set it again.
            "--pdeathsig=SIGKILL", "--"]


def _check_runs_as(prefix, user, program):
    """Raises AssertionError, not a skip, unless prefix runs commands as
    user (this process may drop to it) and the user may reach and run
    program."""
    uid = pwd.getpwnam(user).pw_uid
    try:
        check = subprocess.run(prefix + ["sh", "-c", 'id -u && test -x "$1"', "check", program],
                               capture_output=True, text=True, timeout=DEADLINE)
    except OSError as error:
        raise AssertionError(f"cannot run the program as {user!r}: {error}") from None
    if check.stdout.strip() != str(uid):
        said = check.stderr.strip() or f"exit code {check.returncode}"
        raise AssertionError(f"cannot run commands as {user!r}: {said}")
    if check.returncode != 0:
        raise AssertionError(f"{user!r} cannot reach or run {program}: a folder above it is closed to that user")


def _chown_tree(path, uid, gid):
    os.lchown(path, uid, gid)
    for root, dirs, files in os.walk(path):
        for name in dirs + files:
            os.lchown(os.path.join(root, name), uid, gid)


class Client:
    """One process started on a desktop.

    desktop     the Desktop
    argv        its command line; with copy_program, argv[0] is first copied
                into the folder (the built program writes files beside itself)
    shops       a FakeShops: every web request goes to that server as the proxy
    prepare     prepare(folder) is called once the folder (and the copy) is
                there, before the start: it makes the files the run needs
    user        runs the client as that user (through setpriv; this process
                must be root); the folder and the home then belong to the
                user, and the client is not on the accessibility bus

    pid, folder, log_path; accessible (whether its tree can be read)
    """

    def __init__(self, desktop, argv, shops=None, extra_env=None, prepare=None,
                 copy_program=False, user=None):
        self.desktop = desktop
        self.popen = None
        self._log = None
        self._app = None
        self.scratch = tempfile.mkdtemp(prefix="scoutmere-e2e-")
        try:
            self._start(list(argv), shops, extra_env or {}, prepare, copy_program, user)
        except BaseException:
            self.stop()
            raise

    def _start(self, argv, shops, extra_env, prepare, copy_program, user):
        self.folder = os.path.join(self.scratch, "program")
        os.mkdir(self.folder)
        home = os.path.join(self.scratch, "home")
        os.makedirs(home, mode=0o700)
        if copy_program:
            copy = os.path.join(self.folder, os.path.basename(argv[0]))
            shutil.copy2(argv[0], copy)
            argv[0] = copy
        if prepare:
            prepare(self.folder)

        env = dict(self.desktop.env)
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
        self.accessible = user is None
        if user is not None:
            try:
                entry = pwd.getpwnam(user)
            except KeyError:
                raise AssertionError(f"cannot run the program as {user!r}: there is no such user") from None
            uid, gid = entry.pw_uid, entry.pw_gid
            # The user may pass through the scratch folder but not list it,
            # and owns the program's folder and its home: only the files'
            # own modes stand in its way.
            os.chmod(self.scratch, 0o711)
            _chown_tree(self.folder, uid, gid)
            _chown_tree(home, uid, gid)
            prefix = _setpriv(user, UNPRIVILEGED_GROUP)
            _check_runs_as(prefix, user, argv[0])
            argv = prefix + argv
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            os.chown(runtime, uid, gid)
            env["XDG_RUNTIME_DIR"] = runtime
            # The accessibility bus lets in only its own user, so the bridge
            # stays off. The session bus address stays: that bus refuses the
            # user quietly, where a missing address would have GLib start a
            # bus of its own.
            env["NO_AT_BRIDGE"] = "1"
        env.update(extra_env)

        self.log_path = os.path.join(self.scratch, "output.log")
        self._log = open(self.log_path, "wb")
        self.popen = spawn(argv, env, cwd=self.folder, stdout=self._log, stderr=subprocess.STDOUT)
        self.pid = self.popen.pid

    def stop(self):
        """Ends it and its web processes, and removes its scratch folder."""
        end_group(self.popen)
        if self._log:
            self._log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def log(self):
        """What it printed so far."""
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")
        except (OSError, AttributeError):
            return ""

    def check_running(self):
        """Raises AssertionError, which ends any wait, once it has ended."""
        if self.popen.poll() is not None:
            raise AssertionError(f"process {self.pid} ended with {describe_exit(self.popen.returncode)}; "
                                 f"its output:\n{self.log()}")
        return True

    def wait_exit(self, timeout=DEADLINE):
        """Waits for it to end; returns its exit code."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"process {self.pid} did not exit within {timeout} s") from None

    def app(self, timeout=DEADLINE):
        """Its accessible application, found by its process id."""
        if not self.accessible:
            raise RuntimeError(f"process {self.pid} is not on the accessibility bus")
        if self._app is None:
            def lookup():
                self.check_running()
                for app in children(atspi().Registry.getDesktop(0)):
                    if app is not None and app.get_process_id() == self.pid:
                        return app
                return None
            self._app = wait_until(lookup, timeout, f"the accessible application of pid {self.pid}")
        return self._app

    def frame(self, title, timeout=DEADLINE):
        """Its accessible top-level frame with that title."""
        app = self.app(timeout)
        return wait_until(lambda: self.check_running() and find(app, "frame", title), timeout,
                          f"a frame titled {title!r}")

    def windows(self, title=None):
        """Ids of its viewable X windows, with that title if given."""
        args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid)]
        if title is not None:
            args += ["--name", f"^{title}$"]
        out = subprocess.run(args, env=self.desktop.env, capture_output=True, text=True,
                             timeout=DEADLINE).stdout.split()
        return [int(xid) for xid in out]

    def xid(self, title, timeout=DEADLINE):
        """The id of its viewable X window with that title."""
        return wait_until(lambda: self.check_running() and self.windows(title)[:1], timeout,
                          f"the X window titled {title!r}")[0]


def start_program(desktop, shops=None, prepare=None, unprivileged=False, extra_env=None):
    """Starts the built program from a copy in a scratch folder, which
    prepare(folder) may fill first. With unprivileged, a test process that
    is root runs it as UNPRIVILEGED_USER (others run it as themselves)."""
    user = UNPRIVILEGED_USER if unprivileged and os.geteuid() == 0 else None
    return Client(desktop, [program_path()], shops=shops, extra_env=extra_env, prepare=prepare,
                  copy_program=True, user=user)
