"""window.dat as the window is used: the window opens at the rectangle the
file holds (after its checks against the desktop), and both ways out, "Exit"
and closing the window, write back the window's outer rectangle as the X
server has it (a window manager's frame included) as four decimal lines
ended by CR LF: after a move and a resize, run after run without drift,
maximized (the frame as it stands) and minimized (the rectangle it had).

CTest runs this file twice: bare, and under openbox
(SCOUTMERE_E2E_WINDOW_MANAGER)."""

import unittest

from accessible import extents
from desktop import SCREEN
from program_test import ProgramTest, main
from window_file import EXITS, WindowFileTest, file_bytes, read_window_file


class WindowRectTest(WindowFileTest):
    def move_and_resize(self, window, rect):
        """Moves and resizes the window so that its outer rectangle is
        rect, as a user dragging its frame would."""
        x, y, width, height = rect
        outer = window.outer_rect()
        inner = self.desktop.xdotool("getwindowgeometry", "--shell", window.xid)
        fields = dict(line.split("=", 1) for line in inner.splitlines())
        # A frame's own size stays as it is; the window inside it changes.
        frame_width = outer[2] - int(fields["WIDTH"])
        frame_height = outer[3] - int(fields["HEIGHT"])
        self.desktop.xdotool("windowmove", "--sync", window.xid, x, y)
        self.desktop.xdotool("windowsize", "--sync", window.xid, width - frame_width, height - frame_height)
        window.wait_for_outer_rect(rect)

    @staticmethod
    def gadget_span(window):
        """From the field's left edge to the button's right edge, as the
        program has laid them out: the window's inner width less the two
        4-pixel margins."""
        field = extents(window.entry())
        button = extents(window.button())
        return button[0] + button[2] - field[0]

    def test_opens_at_the_saved_rectangle_and_writes_the_moved_one(self):
        cases = [("exit item", b"100\r\n50\r\n700\r\n500\r\n", (100, 50, 700, 500), (220, 140, 660, 410)),
                 # LF ends read alike; a corner past the desktop (1280 x 1024)
                 # goes to 0.
                 ("close window", b"300\n2000\n500\n400", (300, 0, 500, 400), (0, 0, 800, 600))]
        for how, saved, opened, moved in cases:
            with self.subTest(how=how):
                program, window = self.start(saved)
                window.wait_for_outer_rect(opened)
                self.move_and_resize(window, moved)
                self.end(program, window, how)
                self.assertEqual(read_window_file(program.folder), file_bytes(moved))

    def test_three_runs_in_a_row_keep_the_rectangle(self):
        rect = (140, 90, 720, 540)
        saved = file_bytes(rect)
        for run, how in enumerate(EXITS + EXITS[:1], 1):
            with self.subTest(run=run, how=how):
                program, window = self.start(saved)
                window.wait_for_outer_rect(rect)
                self.end(program, window, how)
                saved = read_window_file(program.folder)
                self.assertEqual(saved, file_bytes(rect))

    @unittest.skipUnless(ProgramTest.WINDOW_MANAGER, "only a window manager maximizes a window")
    def test_a_maximized_window_saves_its_frame_as_it_stands(self):
        full = (0, 0) + SCREEN
        for how in EXITS:
            with self.subTest(how=how):
                program, window = self.start(file_bytes((100, 50, 700, 500)))
                window.wait_for_outer_rect((100, 50, 700, 500))
                self.desktop.x.request_maximize(window.xid)
                window.wait(lambda: self.desktop.x.is_maximized(window.xid), "the window to be maximized")
                window.wait_for_outer_rect(full)
                self.end(program, window, how)
                self.assertEqual(read_window_file(program.folder), file_bytes(full))
                # The next start opens a window of that size that is not
                # maximized.
                again, window = self.start(file_bytes(full))
                window.wait_for_outer_rect(full)
                self.assertFalse(self.desktop.x.is_maximized(window.xid))
                self.end(again, window, "close window")
                self.assertEqual(read_window_file(again.folder), file_bytes(full))

    def test_a_minimized_window_saves_the_rectangle_it_had(self):
        moved = (60, 70, 600, 450)
        program, window = self.start(file_bytes((100, 50, 700, 500)))
        window.wait_for_outer_rect((100, 50, 700, 500))
        self.move_and_resize(window, moved)
        # The program has laid its gadgets out for the new size, so it has
        # heard of the move and the resize before the window is minimized.
        # (A minimize that follows before the program has heard of either,
        # on a machine too busy to run it, is outside what this case checks.)
        fields = dict(line.split("=", 1) for line in
                      self.desktop.xdotool("getwindowgeometry", "--shell", window.xid).splitlines())
        window.wait(lambda: self.gadget_span(window) == int(fields["WIDTH"]) - 8,
                    "the field and the button laid out for the new width")
        if self.desktop.window_manager:
            self.desktop.xdotool("windowminimize", "--sync", window.xid)
        else:
            # Without a window manager, do what one does to minimize a window.
            self.desktop.xdotool("windowunmap", "--sync", window.xid)
        window.wait(lambda: not self.desktop.x.is_viewable(window.xid), "the window to be minimized")
        self.end(program, window, "close window")
        self.assertEqual(read_window_file(program.folder), file_bytes(moved))


if __name__ == "__main__":
    main()
