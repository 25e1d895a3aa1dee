"""Starting and ending the child processes of a test: servers of the private
desktop and the programs under test. Each child leads a process group of its
own, so that ending it ends whatever it started, and dies with the test
process if that is killed outright."""

import ctypes
import os
import signal
import subprocess
import time

from waiting import POLL


def _die_with_parent():
    # A child must not outlive a test process that was killed outright.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(argv, env, **kwargs):
    """subprocess.Popen of argv in a new process group that dies with this
    process."""
    return subprocess.Popen(argv, env=env, start_new_session=True,
                            preexec_fn=_die_with_parent, **kwargs)


def end_group(popen, timeout=5.0):
    """Ends a child started by spawn together with everything in its group:
    SIGTERM first, SIGKILL if it does not go within `timeout`."""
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


def read_line_from(fd, timeout, what):
    """The first line a child prints on the pipe fd, which is closed then.
    Raises TimeoutError after `timeout` seconds and RuntimeError when the
    child printed nothing."""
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


def describe_exit(returncode):
    """'exit code 3' or 'signal SIGILL' for a Popen return code."""
    if returncode is None:
        return "still running"
    if returncode < 0:
        try:
            return f"signal {signal.Signals(-returncode).name}"
        except ValueError:
            return f"signal {-returncode}"
    return f"exit code {returncode}"
