"""The base of every end-to-end test class, and main() to run a test file.

Run a test file with Debian's /usr/bin/python3 (pyatspi lives there) and
this folder on PYTHONPATH, as CTest does. SCOUTMERE_E2E_WINDOW_MANAGER
(e.g. "openbox") runs the file's desktop under that window manager."""

import contextlib
import os
import re
import sys
import unittest

from accessible import dump
from child_process import describe_exit
from desktop import SCREENSHOT_DIR, Desktop
from fake_shops import FakeShops
from program import start_program
from search_window import SearchWindow
from shop_requests import wait_for_loads, wait_for_pages
from waiting import DEADLINE


class ProgramTest(unittest.TestCase):
    """One Desktop and one FakeShops (self.desktop, self.shops) for the
    class. Every test class's setUp calls this setUp first; it forgets what
    the shops saw and, unless OPENS_WINDOW is false, starts the program and
    waits for its focused window (self.program, self.window). Tests start
    further programs with start_program(prepare), which lets them fill the
    program's folder first.

    When a test fails, the output of its programs, their window trees and a
    picture of the screen (SCREENSHOT_DIR/failed-<test>.png) are left for
    whoever reads the failure (when the file runs through main())."""

    SHOP_DELAY = 0.0  # the shops' answer delay, s
    OPENS_WINDOW = True
    WINDOW_MANAGER = os.environ.get("SCOUTMERE_E2E_WINDOW_MANAGER") or None

    @classmethod
    def setUpClass(cls):
        cls._stack = contextlib.ExitStack()
        try:
            cls.desktop = cls._stack.enter_context(Desktop(cls.WINDOW_MANAGER))
            cls.shops = cls._stack.enter_context(FakeShops(delay=cls.SHOP_DELAY))
        except BaseException:
            cls._stack.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls._stack.close()

    def setUp(self):
        self.shops.clear()
        self._started = []  # (program, its windows)
        self._reported = set()  # pids whose output a failure report showed
        if self.OPENS_WINDOW:
            self.program = self.start_program()
            self.window = self.open_window(self.program)
            self.window.focus()

    def start_program(self, prepare=None, unprivileged=False):
        """Starts the program from a folder of its own, which prepare(folder)
        fills first; it is ended when the test is over."""
        program = start_program(self.desktop, self.shops, prepare=prepare, unprivileged=unprivileged)
        self.addCleanup(program.stop)
        self._started.append((program, []))
        return program

    def open_window(self, program, timeout=DEADLINE):
        """Waits for the program's search window."""
        window = SearchWindow(self.desktop, program, timeout)
        for started, windows in self._started:
            if started is program:
                windows.append(window)
        return window

    def wait_for_loads(self, timeout=DEADLINE):
        return wait_for_loads(self.shops, timeout)

    def wait_for_pages(self, words, timeout=DEADLINE):
        return wait_for_pages(self.shops, words, timeout)

    def report_failure(self, name):
        """Leaves what helps to see why the test `name` failed: the output
        of each program not reported yet that did not end well, the window
        tree of each one still running, and a picture of the screen."""
        for program, windows in self._started:
            ended = program.popen.poll()
            if ended == 0 or program.pid in self._reported:
                continue
            self._reported.add(program.pid)
            print(f"--- output of process {program.pid} ({describe_exit(ended)}) ---\n{program.log()}",
                  file=sys.stderr)
            if ended is None:
                for window in windows:
                    if window.frame is not None:
                        print(f"--- its window ---\n{dump(window.frame)}", file=sys.stderr)
        picture = os.path.join(SCREENSHOT_DIR, "failed-" + re.sub(r"[^\w.=-]+", "_", name) + ".png")
        try:
            self.desktop.screenshot(picture)
            print(f"--- the screen: {picture}", file=sys.stderr)
        except Exception as error:  # the report must not hide the failure
            print(f"--- no picture of the screen: {error}", file=sys.stderr)


class _ReportingResult(unittest.TextTestResult):
    """Has a failed test report while its programs still run: unittest
    hands a failure to the result before the test's cleanups."""

    def _report(self, test):
        case = getattr(test, "test_case", test)  # a sub-test names its test case
        if isinstance(case, ProgramTest):
            case.report_failure(test.id().removeprefix("__main__."))

    def addError(self, test, err):
        self._report(test)
        super().addError(test, err)

    def addFailure(self, test, err):
        self._report(test)
        super().addFailure(test, err)

    def addSubTest(self, test, subtest, err):
        if err is not None:
            self._report(subtest)
        super().addSubTest(test, subtest, err)


def main():
    """Runs the tests of the calling file."""
    unittest.main(testRunner=unittest.TextTestRunner(resultclass=_ReportingResult, verbosity=2))
