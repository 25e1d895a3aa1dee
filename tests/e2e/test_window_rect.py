"""window.dat as the window is used: the window opens at the rectangle the
file holds (after its checks against the desktop), and both ways out, "Exit"
and closing the window, write back the window's outer rectangle as the X
server has it as four decimal lines ended by CR LF."""

from program_test import main
from window_file import WindowFileTest, file_bytes, read_window_file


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


if __name__ == "__main__":
    main()
