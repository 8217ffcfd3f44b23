"""Asks one of Corvane's editors, through the accessibility tree (AT-SPI), what a screen reader
asks at the edges of its text: the character box at the caret after the last character, text
past the end and reversed ranges, a range box reaching past the end. Prints each answer, then
the text as read afterwards; exits 1 when the editor does not appear or an answer is refused."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessible_names import editor_from_arguments  # noqa: E402


def ask(editor, count):
    screen = Atspi.CoordType.SCREEN
    box = Atspi.Text.get_character_extents(editor, count, screen)
    print(f"box at {count}: {box.width}x{box.height}")
    for start, end in ((count, count + 1), (count - 1, count - 2), (count + 5, count + 9), (-3, 1)):
        print(f"text {start}..{end}: {Atspi.Text.get_text(editor, start, end)!r}")
    box = Atspi.Text.get_range_extents(editor, 0, count + 1, screen)
    print(f"range box 0..{count + 1}: {box.width}x{box.height}")
    # The bridge answers the older call, by boundary.
    at = Atspi.Text.get_text_at_offset(editor, count, Atspi.TextBoundaryType.CHAR)
    print(f"character at {count}: {at.content!r}")


def main():
    editor = editor_from_arguments()
    if editor is None:
        return 1
    count = Atspi.Text.get_character_count(editor)
    ask(editor, count)
    print(f"read after: {Atspi.Text.get_text(editor, 0, count)!r}")
    return 0


sys.exit(main())
