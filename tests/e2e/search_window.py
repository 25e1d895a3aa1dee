"""The program's search window, found by its title, read through the
accessibility tree and the X server and driven with X input.

A window of a program that is not on the accessibility bus (one run as
another user) is reached through X alone: focus(), choose_menu() and
outer_rect() work, the readers of its gadgets do not."""

from accessible import children, extents, find, find_all, has_state, name_of, role_of, text_of
from waiting import DEADLINE, wait_until

TITLE = "Scoutmere Price Search"


class SearchWindow:
    """frame (its accessible frame, or None) and xid (its X window id)."""

    def __init__(self, desktop, program, timeout=DEADLINE):
        self.desktop = desktop
        self.program = program
        self.frame = program.frame(TITLE, timeout) if program.accessible else None
        self.xid = program.xid(TITLE, timeout)

    def wait(self, condition, what, timeout=DEADLINE):
        """wait_until that gives up at once when the program has ended."""
        return wait_until(lambda: self.program.check_running() and condition(), timeout, what)

    def _one(self, role, name=None):
        return self.wait(lambda: find(self.frame, role, name), f"the window's {role} {name or ''}")

    # -- its gadgets --------------------------------------------------------
    def entry(self):
        return self._one("text")

    def button(self):
        return self._one("push button", "Search!")

    def tab_strip(self):
        return self._one("page tab list")

    def tabs(self):
        return find_all(self.frame, "page tab")

    def status_bar(self):
        return self._one("status bar")

    def views(self):
        """The six web views' documents, in tab order."""
        return find_all(self.frame, "document web")

    def boxes(self):
        """Screen boxes (x, y, width, height) of what makes up the window:
        "frame", "menu bar", "client" (the area the gadgets are placed in,
        between the menu bar and the status bar), "status bar", "field",
        "button", "tab strip", "page area" (the selected tab's page, below
        the row of tabs) and "view" (the web view of the selected tab)."""
        entry = self.entry()
        client = entry.get_parent()
        tab_strip = self.tab_strip()
        tabs = children(tab_strip)
        selected = [i for i, tab in enumerate(tabs) if has_state(tab, "selected")]
        if len(selected) != 1:
            raise RuntimeError(f"{len(selected)} tabs are selected")
        page = children(tabs[selected[0]])
        if len(page) != 1:
            raise RuntimeError(f"the selected tab holds {len(page)} pages")
        # The panel beside the tab strip, over its page area, holds the six
        # views in tab order; the selected tab's view is the one shown.
        panels = [acc for acc in children(client) if role_of(acc) == "panel"]
        if len(panels) != 1:
            raise RuntimeError(f"the client area holds {len(panels)} panels")
        views = children(panels[0])
        if len(views) != len(tabs):
            raise RuntimeError(f"{len(views)} web views for {len(tabs)} tabs")
        return {
            "frame": extents(self.frame),
            "menu bar": extents(self._one("menu bar")),
            "client": extents(client),
            "status bar": extents(self.status_bar()),
            "field": extents(entry),
            "button": extents(self.button()),
            "tab strip": extents(tab_strip),
            "page area": extents(page[0]),
            "view": extents(views[selected[0]]),
        }

    def page_area_colour(self):
        """The colour in the middle of the tab strip's page area, where the
        shown view draws its page."""
        x, y, w, h = extents(self.tab_strip())
        return self.desktop.colour_at(x + w // 2, y + h // 2)

    def entry_text(self):
        return text_of(self.entry())

    def status_text(self):
        bar = self.status_bar()
        labels = find_all(bar, "label")
        return name_of(labels[0]) if labels else name_of(bar)

    def selected_tab(self):
        selected = [name_of(tab) for tab in self.tabs() if has_state(tab, "selected")]
        return selected[0] if len(selected) == 1 else None

    # -- as the X server has it ---------------------------------------------
    def outer_rect(self):
        """The window's outer rectangle on the screen: the window manager's
        frame where one runs, the window itself where none does."""
        return self.desktop.x.outer_rect(self.xid)

    def wait_for_outer_rect(self, rect, timeout=DEADLINE):
        seen = []

        def at_rect():
            seen[:] = [self.outer_rect()]
            return seen[0] == tuple(rect)
        try:
            self.wait(at_rect, f"the window at {tuple(rect)}", timeout)
        except TimeoutError as error:
            raise AssertionError(f"{error}; it stands at {seen[0] if seen else None}") from None

    # -- driving it -----------------------------------------------------------
    def focus(self):
        """Gives the window the input focus and waits until it has it."""
        self.desktop.focus_window(self.xid)
        if self.frame is not None:
            self.wait(lambda: has_state(self.frame, "active"), "the window to become active")

    def _focus_entry(self):
        # A click on "Search!" leaves the focus on the button.
        entry = self.entry()
        if not has_state(entry, "focused"):
            self.desktop.click(entry)
            self.wait(lambda: has_state(entry, "focused"), "the search field's focus")

    def clear(self):
        """Empties the field as a user would: select all, delete."""
        self._focus_entry()
        if self.entry_text():
            self.desktop.key("ctrl+a", "BackSpace")
            self.wait(lambda: self.entry_text() == "", "an empty search field")

    def type(self, words):
        """Types at the end of the field's text; clicks into the field first
        when it does not have the keyboard focus."""
        self._focus_entry()
        self.desktop.key("End")
        before = self.entry_text()
        self.desktop.type_text(words)
        self.wait(lambda: self.entry_text() == before + words,
                  f"the search field to read {before + words!r}")

    def search(self, words, how):
        """Types words and searches by "enter" or "click"."""
        self.type(words)
        if how == "enter":
            self.desktop.key("Return")
        elif how == "click":
            self.desktop.click(self.button())
        else:
            raise ValueError(how)

    def choose_menu(self, menu_key, item_key, item_name):
        """Opens a menu by its mnemonic (Alt+menu_key), waits until it shows
        (the item named item_name, or without accessibility a new window of
        the program) and presses item_key."""
        if self.frame is not None:
            self.desktop.key("alt+" + menu_key)
            app = self.program.app()
            self.wait(lambda: find(app, "menu item", item_name, lambda a: has_state(a, "showing")),
                      f"the menu item {item_name!r} to show")
        else:
            before = set(self.program.windows())
            self.desktop.key("alt+" + menu_key)
            self.wait(lambda: set(self.program.windows()) - before, f"the menu holding {item_name!r}")
        self.desktop.key(item_key)
