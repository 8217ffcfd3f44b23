"""Prints what a screen reader hears of one of Corvane's editors besides its name: its
characters, then a line "description: ..." with its accessible description, which names the
document's encoding. Arguments as for accessible_text.py."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessible_names import editor_from_arguments  # noqa: E402


def main():
    editor = editor_from_arguments()
    if editor is None:
        return 1
    count = Atspi.Text.get_character_count(editor)
    print(Atspi.Text.get_text(editor, 0, count))
    print(f"description: {editor.get_description()}")
    return 0


sys.exit(main())
