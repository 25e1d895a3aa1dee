"""The window as it opens: title, menus, the empty and focused search field,
the "Search!" button, the six shop tabs with the first one's view shown, and
the status bar reading "Done"."""

from accessible import children, find, find_all, has_state, name_of
from program_test import ProgramTest, main
from shop_requests import SHOPS
from waiting import wait_until


class WindowTest(ProgramTest):
    def test_the_window_opens_ready_to_search(self):
        window = self.window
        self.assertEqual(name_of(window.frame), "Scoutmere Price Search")

        entry = window.entry()
        self.assertEqual(window.entry_text(), "")
        wait_until(lambda: has_state(entry, "focused"), what="the search field's focus")
        self.assertEqual(name_of(window.button()), "Search!")

        self.assertEqual([name_of(tab) for tab in window.tabs()], [label for label, *_ in SHOPS])
        self.assertEqual(window.selected_tab(), "EB Games")
        # Six views, each on the blank page (their documents have no title).
        # Which one is shown is seen once they hold pages (test_tabs_status).
        wait_until(lambda: len(window.views()) == len(SHOPS), what="six web views")
        self.assertEqual([name_of(view) for view in window.views()], [""] * len(SHOPS))

        wait_until(lambda: window.status_text() == "Done", what='the status bar to read "Done"')

    def test_the_menus_hold_one_item_each(self):
        bar = find(self.window.frame, "menu bar")
        menus = children(bar)
        self.assertEqual([name_of(menu) for menu in menus], ["File", "Help"])
        items = [[name_of(item) for item in find_all(menu, "menu item")] for menu in menus]
        self.assertEqual(items, [["Exit"], ["About..."]])

    def test_typed_characters_go_into_the_field_without_a_click(self):
        self.desktop.type_text("abc")
        wait_until(lambda: self.window.entry_text() == "abc", what='the field to read "abc"')


if __name__ == "__main__":
    main()
