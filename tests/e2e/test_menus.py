"""The menus: "About..." shows the About box with its caption and text, and
gives the focus back when it closes; "Exit" and closing the window end the
program with exit code 0 after writing window.dat."""

import os

from accessible import find, find_all, has_state, name_of
from program_test import ProgramTest, main
from search_window import TITLE
from waiting import wait_until

CR = "\r"
ABOUT_TEXT = ("Scoutmere Price Grabber!" + CR + CR +
              "This App was created to ease the search for" + CR +
              "video game and software pricing on the net" + CR + CR + CR +
              "See More Software at www.scoutmere.example")


class MenuTest(ProgramTest):
    def about_box(self):
        return find(self.program.app(), "alert")

    def test_about_box_shows_its_caption_and_text_each_time(self):
        for attempt in (1, 2):
            with self.subTest(attempt=attempt):
                # The menus are reached by their mnemonics: Alt+H, then A.
                self.window.choose_menu("h", "a", "About...")
                box = wait_until(self.about_box, what="the About box")
                # Its caption is the title of its own window.
                self.program.xid("About")
                texts = [name_of(label) for label in find_all(box, "label")]
                self.assertIn(ABOUT_TEXT, texts)
                self.assertEqual(len(find_all(box, "push button")), 1)
                self.assertEqual(name_of(find(box, "push button")), "OK")
                # The window keeps its own title.
                self.assertEqual(name_of(self.window.frame), TITLE)
                self.desktop.key("Return")
                wait_until(lambda: self.about_box() is None, what="the About box to close")
                entry = self.window.entry()
                wait_until(lambda: has_state(entry, "focused"), what="the focus back in the field")

    def assert_ended_well(self):
        self.assertEqual(self.program.wait_exit(), 0)
        self.assertTrue(os.path.exists(os.path.join(self.program.folder, "window.dat")),
                        "window.dat was not written beside the program")

    def test_exit_item_ends_with_code_0(self):
        self.window.choose_menu("f", "x", "Exit")
        self.assert_ended_well()

    def test_closing_the_window_ends_with_code_0(self):
        self.desktop.close_window(self.window.xid)
        self.assert_ended_well()


if __name__ == "__main__":
    main()
