#pragma once

#include <cstddef>

// Scintilla's document loader, as SCI_CREATELOADER hands it out: a document being filled without
// an editor, undo history or notifications. The Scintilla inside QScintilla declares it in the
// global namespace, in a header QScintilla does not install; this is the same declaration.
class ILoader {
public:
    virtual int Release() = 0;
    // Returns a status code from SC_STATUS_*.
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;
};
