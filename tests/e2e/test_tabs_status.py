"""Choosing a tab shows that shop's view and gives it the focus; the status
bar reads "Loading..." while the selected tab's page loads and "Done" once it
has."""

from accessible import name_of
from fake_shops import page_colour
from program_test import ProgramTest, main
from shop_requests import SHOPS
from waiting import DEADLINE, wait_until

HOST = {label: host for label, host, _, _ in SHOPS}


class TabsAndStatusTest(ProgramTest):
    def choose_tab(self, label):
        tab = next(tab for tab in self.window.tabs() if name_of(tab) == label)
        self.desktop.click(tab)
        wait_until(lambda: self.window.selected_tab() == label, what=f"tab {label!r} selected")

    def wait_status(self, text):
        wait_until(lambda: self.window.status_text() == text, what=f"the status bar to read {text!r}")

    def test_a_tab_shows_its_own_view_and_focuses_it(self):
        self.window.search("dvd", "enter")
        self.wait_for_pages("dvd")
        self.wait_for_loads()
        # Every shop's pages have their own colour: the page area shows
        # which view is shown. A search leaves the first tab's view there.
        wait_until(lambda: self.window.page_area_colour() == page_colour(HOST["EB Games"]),
                   what="the EB Games page in the page area")
        for label in ("Amazon", "NexTag", "WalMart", "EB Games", "PriceGrabber", "Ebay"):
            with self.subTest(tab=label):
                self.choose_tab(label)
                colour = page_colour(HOST[label])
                wait_until(lambda: self.window.page_area_colour() == colour,
                           what=f"the {label} page in the page area, not "
                                f"{self.window.page_area_colour()}")
                # The chosen view has the keyboard focus: a key pressed now
                # reaches its page, and no other.
                self.shops.clear()
                self.desktop.key("q")
                keys = self.shops.wait_for(lambda _r, _l: self.shops.keys(), DEADLINE,
                                           f"a key to reach the {label} page")
                self.assertEqual([k.host for k in keys], [HOST[label]])
        # A search leaves the chosen tab and its view where they are.
        self.window.clear()
        self.window.search("cd", "enter")
        self.wait_for_pages("cd")
        self.wait_for_loads()
        self.assertEqual(self.window.selected_tab(), "Ebay")
        self.assertEqual(self.window.page_area_colour(), page_colour(HOST["Ebay"]))

    def test_status_follows_the_loading_page_of_the_selected_tab(self):
        self.wait_status("Done")
        first = self.shops.hold(HOST["EB Games"])
        second = self.shops.hold(HOST["Amazon"])
        self.window.search("wii", "enter")
        self.wait_for_pages("wii")
        # The selected tab's page is held back by its shop.
        self.wait_status("Loading...")
        first.release()
        self.wait_status("Done")
        # Another tab whose page is still on its way reads "Loading..." too,
        # until its page has come.
        self.choose_tab("Amazon")
        self.wait_status("Loading...")
        second.release()
        self.wait_status("Done")


if __name__ == "__main__":
    main()
