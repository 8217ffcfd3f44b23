"""Prints what the accessibility tree (AT-SPI) shows of Corvane: each push button and each
editable text, one per line as "role: name", once the application and its first document are
there. Exits 1 when they do not appear within the time given."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(index), depth + 1)


def find_application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def find_editor(app, name, seconds):
    """The editable text of that name in the named application, waited for; None in time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find_application(app)
        for node in walk(found) if found is not None else ():
            if node.get_role() == Atspi.Role.TEXT and node.get_name() == name:
                return node
        time.sleep(0.5)
    return None


def editor_from_arguments():
    """The editor that argv names (application, editor, seconds to wait), or None, said why."""
    app_name, editor_name, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    editor = find_editor(app_name, editor_name, seconds)
    if editor is None:
        print(f"no editor named {editor_name!r}", file=sys.stderr)
    return editor


def shown(app):
    lines = []
    for node in walk(app):
        role = node.get_role()
        if role in (Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT):
            lines.append(f"{node.get_role_name()}: {node.get_name()}")
    return lines


def main():
    app_name, wanted, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    lines = []
    while time.monotonic() < deadline:
        app = find_application(app_name)
        if app is not None:
            lines = shown(app)
            if wanted in lines:
                print("\n".join(lines))
                return 0
        time.sleep(0.5)
    print("\n".join(lines) or f"no application {app_name!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
