"""Reading a window through the accessibility tree (pyatspi). Every helper
takes and returns pyatspi accessibles; role and state names are pyatspi's,
e.g. find(app, "push button", "Search!"), has_state(entry, "focused").

pyatspi is imported at the first use, once the private desktop has set the
session bus's address in this process's environment."""

import warnings


def atspi():
    """The pyatspi module."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)  # pyatspi's importer is old-style
        import pyatspi
    return pyatspi


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def name_of(acc):
    return acc.get_name() or ""


def role_of(acc):
    return acc.get_role_name()


def has_state(acc, state):
    value = getattr(atspi(), "STATE_" + state.upper().replace(" ", "_"))
    return acc.get_state_set().contains(value)


def text_of(acc):
    """The text of an accessible with a text interface, or None."""
    text = acc.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else None


def extents(acc):
    """(x, y, width, height) of the accessible's box on the screen."""
    box = acc.get_extents(atspi().DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def find_all(root, role=None, name=None, where=None, below_documents=False):
    """Every accessible under root (root included) that has that role and
    name and for which where(acc) holds, depth first. Web page content is not
    searched unless below_documents is set."""
    found = []
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        acc_role = role_of(acc)
        if ((role is None or acc_role == role) and (name is None or name_of(acc) == name)
                and (where is None or where(acc))):
            found.append(acc)
        if acc_role == "document web" and not below_documents and acc is not root:
            continue
        stack.extend(reversed(children(acc)))
    return found


def find(root, role=None, name=None, where=None, below_documents=False):
    """The first match of find_all, or None."""
    matches = find_all(root, role, name, where, below_documents)
    return matches[0] if matches else None


def dump(root, depth=0, max_depth=12, out=None):
    """The tree under root as indented text with each box, for failure
    messages."""
    out = [] if out is None else out
    try:
        states = root.get_state_set().get_states()
        flags = ",".join(s.value_nick for s in states if s.value_nick in (
            "showing", "visible", "focused", "selected", "active"))
        out.append(f"{'  ' * depth}{role_of(root)} {name_of(root)!r} [{flags}] {extents(root)}")
        if depth < max_depth:
            for child in children(root):
                dump(child, depth + 1, max_depth, out)
    except Exception as error:
        out.append(f"{'  ' * depth}<gone: {error}>")
    return "\n".join(out)
