"""A fast look at which top-level windows a process has mapped, for timing
a start to the moment its window shows: one Xlib round trip per window,
where asking xdotool would start a process at every poll."""

_IS_VIEWABLE = 2


def mapped_windows(x, pid):
    """Ids of the viewable top-level windows that carry this process id
    (_NET_WM_PID), through the XConnection x."""
    _, windows = x.children(x.root)
    found = []
    for xid in windows:
        attributes = x.attributes(xid)
        if (attributes is not None and attributes.map_state == _IS_VIEWABLE
                and x.property_values(xid, "_NET_WM_PID")[:1] == [pid]):
            found.append(xid)
    return found
