"""What the window.dat tests share: the file as the program writes it, and
a test class whose tests each start their own programs, each with a
window.dat of its own."""

import os

from program_test import ProgramTest

WINDOW_FILE = "window.dat"
DEFAULT_RECT = (0, 0, 640, 480)
# The two ways out, both of which write the file.
EXITS = ("exit item", "close window")


def file_bytes(rect):
    """The file as the program writes it for rect."""
    return b"".join(b"%d\r\n" % value for value in rect)


def read_window_file(folder):
    with open(os.path.join(folder, WINDOW_FILE), "rb") as f:
        return f.read()


class WindowFileTest(ProgramTest):
    OPENS_WINDOW = False

    def start(self, saved=None, prepare=None, unprivileged=False):
        """Starts the program with window.dat holding `saved` (bytes), or
        made by prepare(path), or missing, and waits for its window."""
        def make(folder):
            path = os.path.join(folder, WINDOW_FILE)
            if saved is not None:
                with open(path, "wb") as f:
                    f.write(saved)
            if prepare is not None:
                prepare(path)
        program = self.start_program(make, unprivileged=unprivileged)
        return program, self.open_window(program)

    def end(self, program, window, how):
        """Ends the program by "Exit" or by closing its window; it must end
        with exit code 0."""
        if how == "exit item":
            window.focus()
            window.choose_menu("f", "x", "Exit")
        else:
            self.desktop.close_window(window.xid)
        self.assertEqual(program.wait_exit(), 0, program.log())
