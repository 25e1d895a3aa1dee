"""Start-up, search and memory figures of the price search program, each
beside a reference measured in the same run on the same private desktop:

- start: from starting the process until its window is mapped (and, for the
  program, until its status bar reads "Done"), beside WebKitGTK's MiniBrowser
  mapping its window;
- search: from pressing Enter until the sixth shop page has run its onload,
  for a first and a second search, as a multiple of the time the fake shops
  take to answer each request;
- memory: proportional set size of the program and its WebKit processes with
  six pages loaded, beside MiniBrowser's with one page.

Prints figures only; it never passes or fails on the clock.

Usage, with tests/e2e on PYTHONPATH (the bench_app target sets it):
  /usr/bin/python3 bench_search.py PROGRAM [--delay SECONDS] [--rounds N]
"""

import argparse
import os
import statistics
import time

from accessible import find, name_of
from desktop import Desktop
from fake_shops import FakeShops
from mapped_windows import mapped_windows
from program import Client, start_program
from search_window import SearchWindow
from shop_requests import wait_for_loads
from waiting import wait_until

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
LONG = 60.0  # generous deadline: a benchmark on a loaded machine is slow, not broken
FINE = 0.005  # poll interval of the timed waits, s


def descendants(pid):
    """pid and every process below it."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parents.setdefault(int(fields[1]), []).append(int(entry))
            except (OSError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(parents.get(current, []))
    return found


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def process_name(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return os.path.basename(f.read().split(b"\0")[0].decode(errors="replace")) or "?"
    except OSError:
        return "?"


def memory(pid):
    """[(name, pid, PSS in KiB)] for the process tree under pid."""
    rows = []
    for member in descendants(pid):
        kib = pss_kib(member)
        if kib is not None:
            rows.append((process_name(member), member, kib))
    return rows


def time_start(desktop, argv_or_none, shops, ready=None):
    """Starts a client (the program for None) and returns (process, seconds
    until its window is mapped, seconds until ready() holds, or None)."""
    started = time.monotonic()
    if argv_or_none is None:
        process = start_program(desktop, shops)
    else:
        process = Client(desktop, argv_or_none, shops=shops)
    wait_until(lambda: mapped_windows(desktop.x, process.pid), LONG, "a mapped window", FINE)
    mapped = time.monotonic() - started
    done = None
    if ready:
        wait_until(lambda: ready(process), LONG, "the client to be ready", FINE)
        done = time.monotonic() - started
    return process, mapped, done


def program_ready(process):
    """The program's status bar reads "Done", as the accessibility tree
    tells."""
    bar = find(process.app(LONG), "status bar")
    return bar is not None and name_of(bar) == "Done"


def time_search(desktop, shops, window, words):
    """Seconds from Enter until all six shops' pages have run their onload."""
    window.type(words)
    shops.clear()
    pressed = time.monotonic()
    desktop.key("Return")
    loads = wait_for_loads(shops, LONG)
    return max(l.time for l in loads) - pressed


def mib(kib):
    return f"{kib / 1024:7.1f} MiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--delay", type=float, default=1.0, help="the shops' answer delay, s")
    parser.add_argument("--rounds", type=int, default=3, help="timed starts of each")
    args = parser.parse_args()
    os.environ["SCOUTMERE_PROGRAM"] = os.path.abspath(args.program)

    with Desktop() as desktop, FakeShops(delay=args.delay) as shops:
        page = "http://www.ebgames.com/bench"

        # One untimed start of each first, so that both find the shared
        # libraries in the page cache.
        for argv in ([MINIBROWSER, "about:blank"], None):
            process, _, _ = time_start(desktop, argv, shops)
            process.stop()

        browser_mapped, program_mapped, program_done = [], [], []
        for _ in range(args.rounds):
            process, mapped, _ = time_start(desktop, [MINIBROWSER, "about:blank"], shops)
            browser_mapped.append(mapped)
            process.stop()
            process, mapped, done = time_start(desktop, None, shops, program_ready)
            program_mapped.append(mapped)
            program_done.append(done)
            process.stop()

        # MiniBrowser's memory with one page, as a reference.
        shops.clear()
        browser = Client(desktop, [MINIBROWSER, page], shops=shops)
        shops.wait_for(lambda _r, loads: loads, LONG, "MiniBrowser's page")
        browser_memory = memory(browser.pid)
        browser.stop()

        program = start_program(desktop, shops)
        window = SearchWindow(desktop, program, LONG)
        window.focus()
        first = time_search(desktop, shops, window, "first")
        second = time_search(desktop, shops, window, "second")
        program_memory = memory(program.pid)
        program.stop()

    median = statistics.median
    print(f"Start-up, search and memory of {os.path.basename(args.program)} "
          f"(1280x1024 Xvfb, fake shops answering after {args.delay:.3f} s)")
    print()
    print(f"start-up, median of {args.rounds} starts after one warm-up start each:")
    print(f"  MiniBrowser  window mapped                 {median(browser_mapped):6.3f} s   "
          f"runs {', '.join(f'{t:.3f}' for t in browser_mapped)}")
    print(f"  scoutmere    window mapped                 {median(program_mapped):6.3f} s   "
          f"runs {', '.join(f'{t:.3f}' for t in program_mapped)}")
    print(f"  scoutmere    window mapped, reads \"Done\"   {median(program_done):6.3f} s   "
          f"runs {', '.join(f'{t:.3f}' for t in program_done)}")
    print(f"  scoutmere mapped / MiniBrowser mapped      {median(program_mapped) / median(browser_mapped):6.2f}")
    print()
    print("search, Enter until the sixth page's onload:")
    print(f"  first search    {first:6.3f} s   {first / args.delay:5.2f} x the answer delay")
    print(f"  second search   {second:6.3f} s   {second / args.delay:5.2f} x the answer delay")
    print()
    print("memory (PSS):")
    for title, rows in (("scoutmere, six pages loaded", program_memory),
                        ("MiniBrowser, one page loaded", browser_memory)):
        print(f"  {title}: {mib(sum(kib for _, _, kib in rows))} in {len(rows)} processes")
        for name, pid, kib in rows:
            print(f"    {name:<22} {pid:>8}  {mib(kib)}")


if __name__ == "__main__":
    main()
