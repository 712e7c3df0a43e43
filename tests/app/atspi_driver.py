"""Drives a running Karvel through the accessibility bus alone, as a screen reader user's
assistive technology would: with the keyboard, Ctrl+N, a title, Enter, Enter to modify it and
Ctrl+D; then Restore, Delete, the Sync page's names and its status heard, and quit.

Run by accessibility_bus_test with the session bus, the accessibility bus and the display
already set in the environment. Prints one line per step; exits 0 when every step held,
1 with the reason otherwise.

Keys go through the bus (the registry's GenerateKeyboardEvent) to the window that has the X
keyboard focus. Without a window manager nobody hands that focus to a new window, so the
driver does, as a window manager would (XSetInputFocus through libX11).
"""
import ctypes
import ctypes.util
import sys
import time

import pyatspi
from gi.repository import GLib

# A press that opens a modal dialog is answered only when the dialog closes: wait for the
# dialog instead of the answer.
pyatspi.setTimeout(1000, -1)

TITLE = "Read aloud"
# The title once modified: End, then this typed, then Enter.
MORE = " twice"


class X11:
    """The little of libX11 a window manager would do here: give a window the keyboard."""

    def __init__(self):
        c = ctypes
        lib = c.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = c.c_void_p
        lib.XOpenDisplay.argtypes = [c.c_char_p]
        lib.XDefaultRootWindow.restype = c.c_ulong
        lib.XDefaultRootWindow.argtypes = [c.c_void_p]
        lib.XQueryTree.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong),
                                   c.POINTER(c.c_ulong), c.POINTER(c.POINTER(c.c_ulong)),
                                   c.POINTER(c.c_uint)]
        lib.XFetchName.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_char_p)]
        lib.XFree.argtypes = [c.c_void_p]
        lib.XSetInputFocus.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_ulong]
        lib.XGetInputFocus.argtypes = [c.c_void_p, c.POINTER(c.c_ulong), c.POINTER(c.c_int)]
        lib.XSync.argtypes = [c.c_void_p, c.c_int]
        lib.XStringToKeysym.restype = c.c_ulong
        lib.XStringToKeysym.argtypes = [c.c_char_p]
        lib.XKeysymToKeycode.restype = c.c_ubyte
        lib.XKeysymToKeycode.argtypes = [c.c_void_p, c.c_ulong]
        # A window unmapped meanwhile refuses the focus: an error to ignore, not to die of.
        self.handler = c.CFUNCTYPE(c.c_int, c.c_void_p, c.c_void_p)(lambda d, e: 0)
        lib.XSetErrorHandler(self.handler)
        self.lib = lib
        self.dpy = lib.XOpenDisplay(None)
        if not self.dpy:
            raise Failed("cannot open the display")

    def windows(self, name):
        lib, c = self.lib, ctypes
        root, parent = c.c_ulong(), c.c_ulong()
        children, count = c.POINTER(c.c_ulong)(), c.c_uint()
        if not lib.XQueryTree(self.dpy, lib.XDefaultRootWindow(self.dpy), c.byref(root),
                              c.byref(parent), c.byref(children), c.byref(count)):
            return []
        found = []
        for i in range(count.value):
            title = c.c_char_p()
            if lib.XFetchName(self.dpy, children[i], c.byref(title)) and title.value:
                if title.value.decode("latin-1") == name:
                    found.append(children[i])
                lib.XFree(title)
        if children:
            lib.XFree(children)
        return found

    def focused(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.lib.XGetInputFocus(self.dpy, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def give_keyboard(self, name):
        """Gives the keyboard to the top-level window with this title (WM_NAME)."""
        def given():
            for window in self.windows(name):
                self.lib.XSetInputFocus(self.dpy, window, 2, 0)  # RevertToParent, CurrentTime
                self.lib.XSync(self.dpy, 0)
                if self.focused() == window:
                    return True
            return False
        wait_for("the keyboard on window %r" % name, given)
        time.sleep(0.3)  # the program hears of it in its own time

    def keycode(self, keysym_name):
        return self.lib.XKeysymToKeycode(self.dpy, self.lib.XStringToKeysym(keysym_name.encode()))


def key(x, name, ctrl=False):
    """Presses a key (an X keysym name), with Ctrl held if asked, through the bus."""
    gen = pyatspi.Registry.generateKeyboardEvent
    control = x.keycode("Control_L")
    if ctrl:
        gen(control, None, pyatspi.KEY_PRESS)
    code = x.keycode(name)
    gen(code, None, pyatspi.KEY_PRESS)
    gen(code, None, pyatspi.KEY_RELEASE)
    if ctrl:
        gen(control, None, pyatspi.KEY_RELEASE)
    time.sleep(0.2)


def type_text(text):
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
    time.sleep(0.2)


class Failed(Exception):
    pass


def step(text):
    print("step:", text, flush=True)


def wait_for(what, probe, seconds=60):
    """Polls the bus until probe() gives something; the application answers in its own time."""
    end = time.monotonic() + seconds
    while True:
        # Events the driver listens for arrive through the main loop.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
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


def on_the_row(tree, title):
    """Whether the list has the keyboard focus with the task's row selected."""
    if not tree.getState().contains(pyatspi.STATE_FOCUSED):
        return False
    selected = [c.name for c in rows(tree) if c.getState().contains(pyatspi.STATE_SELECTED)]
    return selected == [title]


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

    x = X11()
    x.give_keyboard("frmMain")
    step("Ctrl+N, a title, Enter")
    key(x, "n", ctrl=True)
    editor = wait_for("the editor", lambda: window(app, "dialog", "Create"))
    wait_for("the Title box", lambda: find(editor, "text", "Title:"))
    x.give_keyboard("Create")
    type_text(TITLE)
    key(x, "Return")
    wait_for("the new task", lambda: row_titles(todo) == [TITLE])
    x.give_keyboard("frmMain")
    wait_for("the keyboard on the new task", lambda: on_the_row(todo, TITLE))

    step("Enter, End, more of the title, Enter")
    key(x, "Return")
    editor = wait_for("the editor", lambda: window(app, "dialog", "Modify"))
    wait_for("the Title box", lambda: find(editor, "text", "Title:"))
    x.give_keyboard("Modify")
    key(x, "End")
    type_text(MORE)
    key(x, "Return")
    wait_for("the modified task", lambda: row_titles(todo) == [TITLE + MORE])
    x.give_keyboard("frmMain")
    wait_for("the keyboard still on the task", lambda: on_the_row(todo, TITLE + MORE))

    step("Ctrl+D")
    key(x, "d", ctrl=True)
    wait_for("an empty Todo list", lambda: row_titles(todo) == [])

    step("Restore")
    press(main_window, "page tab", "Done")
    done = wait_for("the Done list", lambda: find(main_window, "tree", "Done"))
    wait_for("the done task", lambda: row_titles(done) == [TITLE + MORE])
    act(rows(done)[0], "Toggle")
    press(main_window, "push button", "Restore")
    wait_for("an empty Done list", lambda: row_titles(done) == [])

    step("Delete")
    press(main_window, "page tab", "Todo")
    wait_for("the restored task", lambda: row_titles(todo) == [TITLE + MORE])
    act(rows(todo)[0], "Toggle")
    press(main_window, "push button", "Delete")
    answer_question(app, "Are you sure you want to delete the item?", "Yes")
    wait_for("the task gone", lambda: row_titles(todo) == [])

    step("the Sync page's names")
    press(main_window, "push button", "Option")
    options = wait_for("the options", lambda: window(app, "dialog", "Option"))
    press(options, "page tab", "Sync")
    for role, name in [("text", "Server:"), ("text", "User name:"),
                       ("password text", "Password:"), ("spin button", "Sync every"),
                       ("label", "Sync status")]:
        wait_for("%s %r" % (role, name), lambda: find(options, role, name))

    step("a new sync status is heard")
    heard = []

    def on_description(event):
        try:
            if event.source.name == "Sync status":
                heard.append(event.source.description)
        except GLib.GError:
            pass

    status = find(options, "label", "Sync status")
    before = status.description
    kind = "object:property-change:accessible-description"
    pyatspi.Registry.registerEventListener(on_description, kind)
    # Any server will do: whether it is reached or the sync is missing, the status changes.
    server = find(options, "text", "Server:")
    server.queryEditableText().setTextContents("http://127.0.0.1:1/")
    press(options, "push button", "Sync now")
    wait_for("the new status heard (had %r)" % before,
             lambda: [text for text in heard if text and text != before])
    pyatspi.Registry.deregisterEventListener(on_description, kind)
    press(options, "push button", "Cancel")
    wait_for("the options closed", lambda: window(app, "dialog", "Option") is None)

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
