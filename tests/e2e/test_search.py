"""A search sends all six shop views to their shop's address followed by the
words, as typed; Enter and a click on "Search!" search alike; typing alone
searches nothing."""

import os
import urllib.parse

from desktop import SCREENSHOT_DIR
from program_test import ProgramTest, main
from shop_requests import SHOPS
from waiting import wait_until


class SearchTest(ProgramTest):
    def assert_six_requests(self, requests, words):
        """One GET per shop, in proxy form, to exactly that shop's address."""
        for request, (label, host, path, query) in zip(requests, SHOPS):
            with self.subTest(shop=label):
                self.assertEqual(request.method, "GET")
                self.assertEqual(request.host, host)
                self.assertEqual(request.path, path)
                self.assertEqual(request.query, query + words)
                self.assertEqual(request.target, f"http://{host}{path}?{query}{words}")

    def test_enter_and_click_send_the_six_shop_addresses(self):
        # The program appends the words unchanged; the browser then encodes
        # blanks as %20 and cuts the address at "#", whose rest is a fragment
        # it never sends. "&" stays as typed.
        cases = [
            ("enter", "mario kart", "mario%20kart"),
            ("click", "mario kart", "mario%20kart"),
            ("click", "", ""),
            ("enter", "halo & co", "halo%20&%20co"),
            ("enter", "zelda #2", "zelda%20"),
        ]
        for how, typed, sent in cases:
            with self.subTest(how=how, typed=typed):
                self.shops.clear()
                self.window.clear()
                self.window.search(typed, how)
                requests = self.wait_for_pages(sent)
                self.assert_six_requests(requests, sent)
        # A picture of the window after the last search, for a person to see.
        self.wait_for_loads()
        wait_until(lambda: self.window.status_text() == "Done", what='status "Done"')
        self.desktop.screenshot(os.path.join(SCREENSHOT_DIR, "search.png"), self.window.xid)

    def test_typing_alone_starts_no_search(self):
        self.window.type("lego")
        # Every change of the text has reached the program; now search once,
        # and the only page requests are those of this search.
        self.desktop.key("Return")
        self.wait_for_pages("lego")
        # Every shop's page has loaded, so a search started by typing would
        # have been asked for by now.
        self.wait_for_loads()
        pages = self.shops.requests()
        self.assertEqual(sorted(r.host for r in pages), sorted(host for _, host, _, _ in SHOPS),
                         f"requests: {pages}")

    def test_a_search_while_pages_load_sends_every_view_on(self):
        # The shops hold their answers, so the first search's pages are
        # still on their way when the second search starts.
        for _, host, _, _ in SHOPS:
            self.shops.hold(host)
        self.window.search("old", "enter")
        self.wait_for_pages("old")
        self.window.clear()
        self.window.search("new", "enter")
        self.wait_for_pages("new")
        self.shops.clear()  # every answer may come now
        loads = self.wait_for_loads()
        pages = [urllib.parse.parse_qs(load.query)["t"][0] for load in loads]
        self.assertTrue(all(page.endswith("=new") for page in pages), f"pages loaded: {pages}")


if __name__ == "__main__":
    main()
