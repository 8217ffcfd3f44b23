#pragma once

#include "documents/insertion_guard.h"

#include <limits>

class QsciScintilla;

// The most text a document of the engine's ordinary kind holds: it addresses its text with int
// positions. A large document (SC_DOCUMENTOPTION_TEXT_LARGE) holds what memory allows.
inline constexpr qint64 SmallDocumentCapacity = std::numeric_limits<int>::max();
// The longest line any document holds: the engine lays a line out with int positions.
inline constexpr qint64 LongestLineCapacity = std::numeric_limits<int>::max();
// No limit but the memory's.
inline constexpr qint64 NoCapacityLimit = std::numeric_limits<qint64>::max();

// What refusing text past the capacity says, as an open or an edit refuses it.
QString CapacityExceededMessage();

// Keeps an editor's text within its document's capacity and the memory available: an edit that
// would take it further (typing, a paste, a drop) is refused, the text stays as it was, and "Text
// exceeds memo capacity" is reported once the edit is over. Undo and redo only go back to texts
// the editor once held, so they never pass the capacity either.
class CapacityGuard : public InsertionGuard {
    Q_OBJECT
public:
    explicit CapacityGuard(QsciScintilla &memo);

    // A limit on every document's text besides its own: none but the memory's, lowered by tests
    // that cannot make gigabytes of text.
    static qint64 Capacity();
    static void SetCapacity(qint64 bytes);

    // The most that inserting `length` bytes into the editor's text may take.
    qint64 InsertionMemory(qint64 length) const;
    // The most text the editor's document may hold.
    qint64 DocumentCapacity() const;

private:
    bool isLargeDocument() const;

protected:
    QString Refusal(const char *bytes, qint64 length) override;
    void ShowRefusal(const QString &reason) override;
};
