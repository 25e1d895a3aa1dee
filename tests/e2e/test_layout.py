"""The program's own window as it is laid out, read from the accessibility
tree: in the area between the menu bar and the status bar, a top row 24
pixels high 4 pixels below its top, the search field from x 4 to 148 pixels
short of the right edge, the "Search!" button 140 by 24 ending 4 pixels
short of it, the tab strip across the full width from y 28 to the bottom,
and the shown web view filling the tab strip's page area. Making the window
bigger stretches the field and moves the button by the added width, and
stretches the tab strip and the view by the added width and height."""

from program_test import main
from window_file import DEFAULT_RECT, WindowFileTest, file_bytes

GROWTH = (200, 100)


def relative(box, origin):
    """box with its x and y taken from the top-left corner of origin."""
    return (box[0] - origin[0], box[1] - origin[1], box[2], box[3])


def bottom(box):
    return box[1] + box[3]


def layout_faults(boxes, outer):
    """What is out of place in the window's boxes (SearchWindow.boxes) for
    a window whose outer rectangle is outer; [] when all is in place."""
    faults = []

    def expect(what, seen, wanted):
        if seen != wanted:
            faults.append(f"{what}: {seen}, not {wanted}")

    client = boxes["client"]
    width, height = client[2], client[3]
    at = {name: relative(box, client) for name, box in boxes.items()}
    # Without a window manager the window is its own outer rectangle.
    expect("the window", boxes["frame"], tuple(outer))
    expect("the client area's x and width", (client[0], width), (outer[0], outer[2]))
    expect("the client area's top", client[1], bottom(boxes["menu bar"]))
    if bottom(client) > boxes["status bar"][1]:
        faults.append(f"the client area {client} reaches into the status bar {boxes['status bar']}")

    expect("the field", at["field"], (4, 4, width - 152, 24))
    expect("the button", at["button"], (width - 144, 4, 140, 24))
    expect("the tab strip", at["tab strip"], (0, 28, width, height - 28))
    # The view fills the page area, which lies inside the tab strip below
    # its row of tabs.
    expect("the view", at["view"], at["page area"])
    x, y, w, h = at["view"]
    if not (0 <= x and 28 < y and x + w <= width and y + h <= height and w > 0 and h > 0):
        faults.append(f"the view {at['view']} lies outside the tab strip {at['tab strip']}")
    return faults


def grown_by(boxes, dx, dy):
    """The boxes as the anchoring places them once the window is dx wider
    and dy higher."""
    def stretched(box, wider=0, higher=0, right=0, down=0):
        x, y, w, h = box
        return (x + right, y + down, w + wider, h + higher)
    both = dict(wider=dx, higher=dy)
    return {
        "frame": stretched(boxes["frame"], **both),
        "menu bar": stretched(boxes["menu bar"], wider=dx),
        "client": stretched(boxes["client"], **both),
        "status bar": stretched(boxes["status bar"], wider=dx, down=dy),
        # The field's right edge keeps its distance from the right; its
        # height stays.
        "field": stretched(boxes["field"], wider=dx),
        # The button's left edge is free: it keeps its size and moves.
        "button": stretched(boxes["button"], right=dx),
        "tab strip": stretched(boxes["tab strip"], **both),
        "page area": stretched(boxes["page area"], **both),
        "view": stretched(boxes["view"], **both),
    }


class LayoutTest(WindowFileTest):
    def wait_for_layout(self, window, outer, expected=None):
        """Waits until the window's boxes are in place for outer (and equal
        expected, if given); returns them."""
        seen = {}

        def faults():
            seen.clear()
            seen.update(window.boxes())
            found = layout_faults(seen, outer)
            if expected is not None:
                found += [f"{name}: {seen[name]}, not {box}" for name, box in expected.items()
                          if seen[name] != box]
            return found
        try:
            window.wait(lambda: not faults(), f"the window laid out at {outer}")
        except TimeoutError as error:
            self.fail(f"{error}: {faults()}")
        return dict(seen)

    def test_gadgets_take_their_places_and_follow_a_resize(self):
        for rect in (None, (100, 50, 900, 700)):
            with self.subTest(window_dat=rect):
                program, window = self.start(file_bytes(rect) if rect else None)
                rect = rect or DEFAULT_RECT
                window.wait_for_outer_rect(rect)
                before = self.wait_for_layout(window, rect)

                dx, dy = GROWTH
                grown = rect[:2] + (rect[2] + dx, rect[3] + dy)
                self.desktop.xdotool("windowsize", "--sync", window.xid, grown[2], grown[3])
                window.wait_for_outer_rect(grown)
                self.wait_for_layout(window, grown, grown_by(before, dx, dy))


if __name__ == "__main__":
    main()
