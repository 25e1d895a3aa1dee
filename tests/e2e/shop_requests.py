"""What the program asks the six shops for, as the fake shops see it."""

from waiting import DEADLINE

# (tab label, host, path, query up to the words) of the six shops, in tab order.
SHOPS = [
    ("EB Games", "www.ebgames.com", "/ebx/categories/products/deptpage.asp",
     "wherefrom=search&searchword="),
    ("Amazon", "www.amazon.com", "/gp/search/ref=br_ss_hs/486-9072846-3398640",
     "search-alias=aps&keywords="),
    ("WalMart", "www.walmart.com", "/catalog/search-ng.gsp", "search_constraint=0&search_query="),
    ("Ebay", "search.ebay.com", "//search/search.dll", "from=R40&satitle="),
    ("PriceGrabber", "www.pricegrabber.com", "/search.php", "form_keyword="),
    ("NexTag", "www.nextag.com", "/serv/main/buyer/OutPDir.jsp", "search="),
]


def wait_for_loads(shops, timeout=DEADLINE):
    """Waits until a page of every shop has run its onload; returns the
    onload beacons so far."""
    return shops.wait_for(
        lambda _r, loads: loads if len({l.host for l in loads}) == len(SHOPS) else None,
        timeout, "a page of every shop to load")


def wait_for_pages(shops, words, timeout=DEADLINE):
    """Waits for one request to each shop for these search words (as the
    browser sends them, already encoded); returns them in shop order."""
    def all_six(requests, _loads):
        found = {}
        for request in requests:
            for _label, host, path, query in SHOPS:
                if request.host == host and request.path_and_query == path + "?" + query + words:
                    found.setdefault(host, request)
        return [found[host] for _, host, _, _ in SHOPS] if len(found) == len(SHOPS) else None
    return shops.wait_for(all_six, timeout, f"the six shop requests for {words!r}")
