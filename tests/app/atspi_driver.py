"""Drives a running Karvel through the accessibility bus alone, as a screen reader user's
assistive technology would: New, type a title, OK, Done, Restore, Delete, then quit.

Run by accessibility_bus_test with the session bus, the accessibility bus and the display
already set in the environment. Prints one line per step; exits 0 when every step held,
1 with the reason otherwise.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

# A press that opens a modal dialog is answered only when the dialog closes: wait for the
# dialog instead of the answer.
pyatspi.setTimeout(1000, -1)

TITLE = "Read aloud"


class Failed(Exception):
    pass


def step(text):
    print("step:", text, flush=True)


def wait_for(what, probe, seconds=60):
    """Polls the bus until probe() gives something; the application answers in its own time."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except GLib.GError:
            found = None
        if found:
            return found
        if time.monotonic() > end:
            raise Failed("gave up waiting for " + what)
        time.sleep(0.1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Karvel":
            return app
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def find(root, role, name):
    def match(acc):
        try:
            return acc.getRoleName() == role and acc.name == name and showing(acc)
        except GLib.GError:
            return False

    return pyatspi.findDescendant(root, match)


def window(app, role, name):
    for w in app:
        if w is not None and w.getRoleName() == role and w.name == name and showing(w):
            return w
    return None


def act(acc, action):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            try:
                actions.doAction(i)
            except GLib.GError:
                pass  # no answer while a modal dialog it opened is up
            return
    raise Failed("%s %r has no %s action" % (acc.getRoleName(), acc.name, action))


def press(root, role, name):
    act(wait_for("%s %r" % (role, name), lambda: find(root, role, name)), "Press")


def rows(tree):
    # A row removed while the list is read comes back as None.
    return [c for c in tree if c is not None and c.getRoleName() == "table cell"]


def row_titles(tree):
    return [c.name for c in rows(tree)]


def answer_question(app, text, button):
    box = wait_for("the question", lambda: window(app, "alert", "Karvel"))
    labels = [c.name for c in box if c.getRoleName() == "label"]
    if text not in labels:
        raise Failed("the question reads %r" % labels)
    press(box, "push button", button)


def main():
    app = wait_for("Karvel on the bus", application)
    main_window = wait_for("the main window", lambda: window(app, "frame", "Karvel"))
    bar = pyatspi.findDescendant(main_window, lambda a: a.getRoleName() == "label")
    if bar is None or bar.name != "Karvel":
        raise Failed("the bar label reads %r" % (bar and bar.name))
    todo = wait_for("the Todo list", lambda: find(main_window, "tree", "Todo"))

    step("New")
    press(main_window, "push button", "New")
    editor = wait_for("the editor", lambda: window(app, "dialog", "Create"))
    title = wait_for("the Title box", lambda: find(editor, "text", "Title:"))
    step("type the title")
    title.queryEditableText().setTextContents(TITLE)
    step("OK")
    press(editor, "push button", "Ok")
    wait_for("the new task", lambda: row_titles(todo) == [TITLE])

    step("Done")
    act(rows(todo)[0], "Toggle")
    press(main_window, "push button", "Have done it")
    wait_for("an empty Todo list", lambda: row_titles(todo) == [])

    step("Restore")
    press(main_window, "page tab", "Done")
    done = wait_for("the Done list", lambda: find(main_window, "tree", "Done"))
    wait_for("the done task", lambda: row_titles(done) == [TITLE])
    act(rows(done)[0], "Toggle")
    press(main_window, "push button", "Restore")
    wait_for("an empty Done list", lambda: row_titles(done) == [])

    step("Delete")
    press(main_window, "page tab", "Todo")
    wait_for("the restored task", lambda: row_titles(todo) == [TITLE])
    act(rows(todo)[0], "Toggle")
    press(main_window, "push button", "Delete")
    answer_question(app, "Are you sure you want to delete the item?", "Yes")
    wait_for("the task gone", lambda: row_titles(todo) == [])

    step("quit")
    press(main_window, "push button", "Close")
    answer_question(app, "Are you sure you want to quit?", "Yes")
    print("OK", flush=True)


if __name__ == "__main__":
    try:
        main()
    except Failed as failure:
        print("FAILED:", failure, flush=True)
        sys.exit(1)
