"""window.dat end to end: the window opens at the rectangle the file holds
(after its checks against the desktop), and both ways out, "Exit" and closing
the window, write back the rectangle the window has on the X server after it
was moved and resized, as four decimal lines ended by CR LF. Faults with the
file show nothing and the program still ends with exit code 0."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402

DEFAULT_RECT = (0, 0, 640, 480)
EXITS = ("exit item", "close window")


def file_bytes(rect):
    return b"".join(b"%d\r\n" % value for value in rect)


class WindowRectTest(harness.ProgramTest):
    def setUp(self):
        # Each test starts its own programs, each with a prepared window.dat.
        self.shops.clear()

    def start(self, prepare):
        """Copies the program into a fresh directory, lets prepare(path) make
        window.dat there, starts the program and waits for its window."""
        directory = tempfile.mkdtemp(prefix="scoutmere-e2e-rect-")
        self.addCleanup(shutil.rmtree, directory, True)
        program = os.path.join(directory, "scoutmere")
        shutil.copy2(harness.program_path(), program)
        window_dat = os.path.join(directory, "window.dat")
        prepare(window_dat)
        process = self.desktop.start([program], shops=self.shops)
        self.addCleanup(process.stop)
        window = harness.SearchWindow(self.desktop, process)
        return process, window, window_dat

    def geometry(self, window):
        """The window's rectangle as the X server has it (no window manager
        runs, so it is the outer rectangle)."""
        fields = dict(line.split("=", 1) for line in
                      self.desktop.xdotool("getwindowgeometry", "--shell", window.xid).splitlines())
        return tuple(int(fields[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_for_geometry(self, window, rect):
        wait_until(lambda: self.geometry(window) == rect,
                   what=f"the window at {rect} (last seen at {self.geometry(window)})")

    def end(self, process, window, how):
        if how == "exit item":
            window.focus()
            window.choose_menu("f", "x", "Exit")
        else:
            self.desktop.close_window(window.xid)
        self.assertEqual(process.wait_exit(), 0, process.log())

    def test_opens_at_the_saved_rectangle_and_writes_the_moved_one(self):
        cases = [("exit item", b"100\r\n50\r\n700\r\n500\r\n", (100, 50, 700, 500), (220, 140, 660, 410)),
                 # LF ends read alike; a corner past the desktop (1280 x 1024)
                 # goes to 0.
                 ("close window", b"300\n2000\n500\n400", (300, 0, 500, 400), (0, 0, 800, 600))]
        for how, saved, opened, moved in cases:
            with self.subTest(how=how):
                def prepare(path):
                    with open(path, "wb") as f:
                        f.write(saved)
                process, window, window_dat = self.start(prepare)
                self.wait_for_geometry(window, opened)
                self.desktop.xdotool("windowmove", "--sync", window.xid, moved[0], moved[1])
                self.desktop.xdotool("windowsize", "--sync", window.xid, moved[2], moved[3])
                self.wait_for_geometry(window, moved)
                self.end(process, window, how)
                with open(window_dat, "rb") as f:
                    self.assertEqual(f.read(), file_bytes(moved))

    def test_a_missing_file_gives_the_default_rectangle_and_is_written(self):
        process, window, window_dat = self.start(lambda path: None)
        self.wait_for_geometry(window, DEFAULT_RECT)
        self.end(process, window, "exit item")
        with open(window_dat, "rb") as f:
            self.assertEqual(f.read(), file_bytes(DEFAULT_RECT))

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
                    process, window, window_dat = self.start(prepare)
                    self.wait_for_geometry(window, opened)
                    self.end(process, window, how)
                    if prepare is directory:
                        self.assertEqual(os.listdir(window_dat), [])
                    elif prepare is read_only:
                        with open(window_dat, "rb") as f:
                            self.assertEqual(f.read(), b"10\r\n20\r\n600\r\n400\r\n")
                    else:
                        self.assertEqual(os.readlink(window_dat), "/dev/full")


if __name__ == "__main__":
    harness.main()
