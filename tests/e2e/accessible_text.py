"""Prints what a screen reader reads of one of Corvane's editors through the accessibility tree
(AT-SPI): its characters, then a line "caret: N" with the caret's offset in characters, or, with
a fourth argument "description", a line "description: ..." with its accessible description,
which names the document's encoding. The editor is the editable text of that name; exits 1 when
it does not appear within the time given."""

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
    if sys.argv[4:5] == ["description"]:
        print(f"description: {editor.get_description()}")
    else:
        print(f"caret: {Atspi.Text.get_caret_offset(editor)}")
    return 0


sys.exit(main())
