#!/usr/bin/env python3
"""A screen reader's client on the running program (see run.sh).

Finds the program on the accessibility bus, reads the main window, pages with
the navigator and listens for the window's new name, opens the query dialog
and closes it again, and checks that the focus comes back to the control
that had it. Exits 1 with the reasons on any fault."""

import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30.0
TAB_KEYSYM = 0xFF09
problems = []
names_heard = []


def pump(seconds=0.05):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(what, test, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = test()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        pump()
    problems.append("never saw " + what)
    return None


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def states(node):
    return node.getState()


def reachable(node):
    state = states(node)
    return state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and "orisande" in (app.name or "").lower():
            return app
    return None


def window_named(start):
    app = program()
    if not app:
        return None
    for window in children(app):
        if window is not None and (window.name or "").startswith(start):
            return window
    return None


def find(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    problems.append("%s has no press action" % node.name)


def focused_name():
    app = program()
    for node in walk(app) if app else []:
        if states(node).contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


def check_names(window):
    """Every control the reader can reach has a name, distinct among siblings."""
    for node in walk(window):
        seen = {}
        for child in children(node):
            if child is None or not reachable(child):
                continue
            name = child.name or ""
            role = child.getRoleName()
            if not name.strip():
                problems.append("a %s in %s has no name" % (role, window.name))
            elif name in seen:
                problems.append("%s and %s in %s are both named %r" %
                                (seen[name], role, window.name, name))
            seen[name] = role


def heard(event):
    if event.source is not None and event.source.getRole() == pyatspi.ROLE_FRAME:
        names_heard.append(event.source.name)


def main():
    main_window = wait_for("the main window", lambda: window_named("Orisande - Section I "))
    if not main_window:
        return report()
    if main_window.getRole() != pyatspi.ROLE_FRAME:
        problems.append("the main window is a %s" % main_window.getRoleName())
    check_names(main_window)
    go_to = find(main_window, pyatspi.ROLE_COMBO_BOX, "Go To...")
    if not go_to:
        problems.append("no drop-down list named 'Go To...' in the main window")
    wait_for("the focus on the find box", lambda: focused_name() == "Text to look for")

    # Paging: the window's new name is told.
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    pump(0.5)
    next_section = find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Next section")
    if not next_section:
        problems.append("no button named 'Next section'")
        return report()
    press(next_section)
    wait_for("the name-change of the window to Section II",
             lambda: any(name.startswith("Orisande - Section II ") for name in names_heard))

    # The query dialog: a dialog, its rows named; closed, the focus comes back.
    query_button = find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Query")
    if not query_button:
        problems.append("no button named 'Query'")
        return report()
    press(query_button)
    query = wait_for("the query dialog",
                     lambda: window_named("Query to view only certain paragraphs"))
    if not query:
        return report()
    if query.getRole() != pyatspi.ROLE_DIALOG:
        problems.append("the query dialog is a %s" % query.getRoleName())
    check_names(query)
    for row in range(1, 8):
        if not find(query, pyatspi.ROLE_TEXT, "Text %d" % row):
            problems.append("no box named 'Text %d' in the query dialog" % row)
    if not find(query, pyatspi.ROLE_COMBO_BOX, "Between text 1 and text 2"):
        problems.append("no connector named 'Between text 1 and text 2'")
    if wait_for("the focus in the query's first box", lambda: focused_name() == "Text 1"):
        press(find(query, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        wait_for("the query dialog closed",
                 lambda: not window_named("Query to view only certain paragraphs"))
        wait_for("the focus back on the find box",
                 lambda: focused_name() == "Text to look for")
        # The keyboard is the main window's again: a Tab typed on the X
        # server goes on from the find box to the page.
        pyatspi.Registry.generateKeyboardEvent(TAB_KEYSYM, None, pyatspi.KEY_SYM)
        wait_for("Tab from the find box to the page", lambda: focused_name() == "Page")
    return report()


def report():
    if problems:
        for problem in problems:
            print("FAIL: " + problem)
        return 1
    print("PASS: the program read through AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
