#pragma once

// Scintilla's document loader, as SCI_CREATELOADER hands it out: a document being filled without
// an editor, undo history or notifications. QScintilla does not install its header; the engine
// built from source hands it on.
#ifdef CORVANE_ENGINE_HAS_ILOADER
#include <ILoader.h>
#else
#include <Qsci/qsciglobal.h>

#include <cstddef>

// The system's library: the same declaration as the Scintilla inside it has, in the global
// namespace, for the one version it was checked against.
static_assert(QSCINTILLA_VERSION == 0x020d03,
              "ILoader is declared here as QScintilla 2.13.3 has it");

class ILoader {
public:
    virtual int Release() = 0;
    // Returns a status code from SC_STATUS_*.
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;
};
#endif
