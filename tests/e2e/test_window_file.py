"""window.dat when it is missing or cannot be written: nothing is shown
and the program still ends with exit code 0."""

import os

from program_test import main
from window_file import DEFAULT_RECT, EXITS, WindowFileTest, file_bytes, read_window_file


class WindowFileFaultTest(WindowFileTest):
    def test_a_missing_file_gives_the_default_rectangle_and_is_written(self):
        program, window = self.start()
        window.wait_for_outer_rect(DEFAULT_RECT)
        self.end(program, window, "exit item")
        self.assertEqual(read_window_file(program.folder), file_bytes(DEFAULT_RECT))

    def test_a_file_that_cannot_be_written_still_ends_with_code_0(self):
        def directory(path):
            os.mkdir(path)

        def full_device(path):
            os.symlink("/dev/full", path)

        def read_only(path):
            with open(path, "wb") as f:
                f.write(b"10\r\n20\r\n600\r\n400\r\n")
            os.chmod(path, 0o444)

        faults = [("a directory", directory, DEFAULT_RECT),
                  ("a link to /dev/full", full_device, DEFAULT_RECT)]
        if os.geteuid() != 0:  # root writes read-only files
            faults.append(("a read-only file", read_only, (10, 20, 600, 400)))
        for what, prepare, opened in faults:
            for how in EXITS:
                with self.subTest(window_dat=what, how=how):
                    program, window = self.start(prepare=prepare)
                    window.wait_for_outer_rect(opened)
                    self.end(program, window, how)
                    window_dat = os.path.join(program.folder, "window.dat")
                    if prepare is directory:
                        self.assertEqual(os.listdir(window_dat), [])
                    elif prepare is read_only:
                        with open(window_dat, "rb") as f:
                            self.assertEqual(f.read(), b"10\r\n20\r\n600\r\n400\r\n")
                    else:
                        self.assertEqual(os.readlink(window_dat), "/dev/full")


if __name__ == "__main__":
    main()
