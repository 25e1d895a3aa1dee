"""window.dat as a user's disk may hold it: missing, not a file that can be
written, read-only or unreadable (as a user other than root, whom the modes
would not stop), a named pipe, or holding sizes far past what the screen
can show. None of them shows anything, holds the program up or ends it
early: the window opens, the program ends with exit code 0 and the file is
either written in full or left as it was."""

import os
import stat

from program_test import main
from window_file import DEFAULT_RECT, EXITS, WindowFileTest, file_bytes, read_window_file

HUGE = 2147483647  # the largest value the file can hold


class WindowFileFaultTest(WindowFileTest):
    def test_a_missing_file_gives_the_default_rectangle_and_is_written(self):
        program, window = self.start()
        window.wait_for_outer_rect(DEFAULT_RECT)
        self.end(program, window, "exit item")
        self.assertEqual(read_window_file(program.folder), file_bytes(DEFAULT_RECT))

    def test_a_file_that_cannot_be_written_still_ends_with_code_0(self):
        saved = b"10\r\n20\r\n600\r\n400\r\n"

        def directory(path):
            os.mkdir(path)

        def full_device(path):
            os.symlink("/dev/full", path)

        def read_only(path):
            with open(path, "wb") as f:
                f.write(saved)
            os.chmod(path, 0o444)

        def unreadable(path):
            read_only(path)
            os.chmod(path, 0)

        # (what, prepare, unprivileged, rectangle it opens at, check of what is left)
        faults = [
            ("a directory", directory, False, DEFAULT_RECT, lambda path: os.listdir(path) == []),
            ("a link to /dev/full", full_device, False, DEFAULT_RECT,
             lambda path: os.readlink(path) == "/dev/full"),
            # Run as a user other than root, whom the modes stop.
            ("a read-only file", read_only, True, (10, 20, 600, 400), None),
            ("an unreadable file", unreadable, True, DEFAULT_RECT, None),
        ]
        for what, prepare, unprivileged, opened, left_as_it_was in faults:
            for how in EXITS:
                with self.subTest(window_dat=what, how=how):
                    program, window = self.start(prepare=prepare, unprivileged=unprivileged)
                    window.wait_for_outer_rect(opened)
                    self.end(program, window, how)
                    path = os.path.join(program.folder, "window.dat")
                    if left_as_it_was:
                        self.assertTrue(left_as_it_was(path))
                    else:
                        os.chmod(path, 0o444)  # so that a test run by its owner may read it
                        self.assertEqual(read_window_file(program.folder), saved)

    def test_a_named_pipe_holds_nothing_up_and_stays_a_pipe(self):
        for how in EXITS:
            with self.subTest(how=how):
                # No one writes to the pipe or reads from it.
                program, window = self.start(prepare=os.mkfifo)
                window.wait_for_outer_rect(DEFAULT_RECT)
                self.end(program, window, how)
                path = os.path.join(program.folder, "window.dat")
                self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode), "window.dat is no longer a pipe")

    def test_huge_sizes_open_run_end_and_open_again(self):
        cases = [
            ("a huge width", file_bytes((0, 0, HUGE, 480))),
            ("a huge height", file_bytes((0, 0, 640, HUGE))),
            ("both huge", file_bytes((0, 0, HUGE, HUGE))),
            ("both huge, in hexadecimal", b"0\r\n0\r\n$7FFFFFFF\r\n$7FFFFFFF\r\n"),
        ]
        for what, saved in cases:
            with self.subTest(window_dat=what):
                program, window = self.start(saved)
                window.focus()
                # The web views draw pages at that size: the search's six
                # pages load and the status bar follows the shown one.
                window.search("huge", "enter")
                self.wait_for_pages("huge")
                self.wait_for_loads()
                window.wait(lambda: window.status_text() == "Done", 'the status bar to read "Done"')
                program.check_running()
                shown = window.outer_rect()
                self.end(program, window, "close window")
                written = read_window_file(program.folder)
                self.assertRegex(written, rb"\A0\r\n0\r\n[1-9][0-9]*\r\n[1-9][0-9]*\r\n\Z")
                # What it wrote opens the same window again, and comes back
                # unchanged.
                again, window = self.start(written)
                window.wait_for_outer_rect(shown)
                self.end(again, window, "exit item")
                self.assertEqual(read_window_file(again.folder), written)
                self.shops.clear()


if __name__ == "__main__":
    main()
