"""Waiting for a condition with a deadline: the end-to-end tests never
sleep for a fixed time to let something happen."""

import time

DEADLINE = 20.0  # seconds; every wait has one
POLL = 0.05  # seconds between two looks at a condition


def wait_until(condition, timeout=DEADLINE, what="a condition", poll=POLL):
    """Calls condition() until it returns a true value, and returns that value.

    At the deadline it raises TimeoutError naming `what` and the last error
    seen. Any other error from condition() counts as "not yet" (the polled
    object may not exist yet, or may vanish while it is looked at), except an
    AssertionError, which ends the wait at once: conditions raise it when
    waiting on is pointless, e.g. when the program has died."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except AssertionError:
            raise
        except Exception as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(poll)
