#pragma once

class QsciScintilla;

// Gives an editor the keys of a plain multi-line edit control and no more: caret movement and
// selection, the clipboard keys, Delete, Backspace, Enter, Undo (and Redo); Tab puts a tab
// character in place of the selection. The engine's own commands (duplicate, line cut and swap,
// case change, zoom, indenting a block, overtype) are off, and so is zooming with Ctrl and the
// wheel and selecting a rectangle with the mouse.
void MakePlainKeys(QsciScintilla &editor);
