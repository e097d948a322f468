#!/usr/bin/python3
"""Dumps what screen readers see of the running editor, read over AT-SPI.

Run the editor with accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) in the same D-Bus
session as the accessibility bus (at-spi-bus-launcher), then, with the system's Python:

    scripts/a11y-dump.py [--world VeDoriz] [--open Classes] [--tree] [--app "Wendrel d20"]

For each window of the application it prints the number of interactive controls on screen and
those without an accessible name; with --tree the whole tree (the first --items items of each
list). --world answers the "Select World" chooser with that world's folder. --open opens the
editors of those titles first through their toolbar buttons or menu items, pressed through
AT-SPI's action interface as a client would; an editor's toolbar button and Editors menu item are
enabled only while the main window is in front. Needs python3-pyatspi.
"""

import argparse
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB,
}
# The items of these are their control's business, and there may be thousands.
CONTAINERS = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
              pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_COMBO_BOX}


def find_app(name, wait):
    end = time.time() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        if time.time() > end:
            return None
        time.sleep(0.5)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def labelled(acc):
    try:
        return any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY for r in acc.getRelationSet())
    except Exception:
        return False


def describe(acc):
    states = acc.getState().getStates()
    marks = [str(s).replace("STATE_", "").lower() for s in states
             if s in (pyatspi.STATE_CHECKED, pyatspi.STATE_CHECKABLE, pyatspi.STATE_SELECTED,
                      pyatspi.STATE_FOCUSED, pyatspi.STATE_IS_DEFAULT)]
    text = "%s %r" % (acc.getRoleName(), acc.name)
    if labelled(acc):
        text += " labelled-by"
    if marks:
        text += " [" + ",".join(marks) + "]"
    return text


def walk(acc, depth, out, tree, items):
    if acc is None or not showing(acc):
        return
    role = acc.getRole()
    if role in INTERACTIVE:
        out["controls"] += 1
        if not acc.name:
            out["unnamed"].append(describe(acc))
    if tree:
        print("  " * depth + describe(acc))
    if role in CONTAINERS:
        if tree:
            for i in range(min(acc.childCount, items)):
                child = acc.getChildAtIndex(i)
                if child is not None:
                    print("  " * (depth + 1) + describe(child))
            if acc.childCount > items:
                print("  " * (depth + 1) + "... %d children" % acc.childCount)
        return
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), depth + 1, out, tree, items)


def find(acc, roles, name, depth=0):
    if acc is None or depth > 12:
        return None
    if acc.getRole() in roles and acc.name == name:
        return acc
    for i in range(acc.childCount):
        found = find(acc.getChildAtIndex(i), roles, name, depth + 1)
        if found is not None:
            return found
    return None


def press(app, title):
    """Opens the editor titled title through its toolbar button or menu item, as a client
    would: the front window's own item when it is enabled, or else the main window's, after
    bringing that window to the front (its toolbar and Editors menu are enabled only then)."""
    windows = [w for w in app if w is not None]
    roles = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM}
    for window in reversed(windows):
        item = find(window, roles, title)
        if item is None:
            continue
        if not item.getState().contains(pyatspi.STATE_SENSITIVE):
            window.queryComponent().grabFocus()
            time.sleep(1)
        if item.getState().contains(pyatspi.STATE_SENSITIVE):
            action = item.queryAction()
            if action.nActions > 0 and action.doAction(0):
                return True
    return False


def choose_world(app, world, wait):
    """Answers the "Select World" chooser, when it is asked, with the world's folder name."""
    end = time.time() + wait
    while time.time() < end:
        chooser = next((w for w in app if w is not None and w.name == "Select World"), None)
        main_window = next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME), None)
        if main_window is not None and chooser is None:
            return
        if chooser is not None:
            field = find(chooser, {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}, "Directory:")
            if field is not None:
                field.queryEditableText().setTextContents(world)
                select = find(chooser, {pyatspi.ROLE_PUSH_BUTTON}, "Select")
                if select is not None:
                    select.queryAction().doAction(0)
                    time.sleep(2)
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", default="Wendrel d20")
    parser.add_argument("--world", default="", help="the world to choose when the program asks for one")
    parser.add_argument("--open", default="")
    parser.add_argument("--tree", action="store_true")
    parser.add_argument("--items", type=int, default=5, help="items listed per list with --tree")
    parser.add_argument("--wait", type=float, default=30)
    args = parser.parse_args()

    app = find_app(args.app, args.wait)
    if app is None:
        names = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
        print("no application %r on the accessibility bus (there: %s)" % (args.app, names), file=sys.stderr)
        return 1
    if args.world:
        choose_world(app, args.world, args.wait)
    for title in [t for t in args.open.split(",") if t]:
        if not press(app, title):
            print("could not press %r" % title, file=sys.stderr)
            return 1
        end = time.time() + args.wait
        while time.time() < end and not any(w is not None and w.name.startswith(title) for w in app):
            time.sleep(0.5)
    for window in app:
        if window is None:
            continue
        out = {"controls": 0, "unnamed": []}
        print("== %s %r" % (window.getRoleName(), window.name))
        walk(window, 1, out, args.tree, args.items)
        print("   %d interactive controls on screen, %d without a name" % (out["controls"], len(out["unnamed"])))
        for text in out["unnamed"]:
            print("     unnamed: " + text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
