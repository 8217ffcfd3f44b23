#pragma once

class QsciScintilla;

// Sets an editor up the way every document's editor is: plain text, Courier New 13 pixels
// high, no wrapping, CR LF line breaks, UTF-8 until a document says otherwise, and the keys of
// a plain edit control.
void ConfigurePlainEditor(QsciScintilla &editor);
