#pragma once

#include "documents/insertion_guard.h"

#include <limits>

class QsciScintilla;

// The most text a document's editor takes: QScintilla addresses its text with int positions.
inline constexpr qint64 MemoCapacity = std::numeric_limits<int>::max();

// What refusing text past the capacity says, as an open or an edit refuses it.
QString CapacityExceededMessage();

// Keeps an editor's text within the edit capacity and the memory available: an edit that would
// take it further (typing, a paste, a drop) is refused, the text stays as it was, and "Text
// exceeds memo capacity" is reported once the edit is over. Undo and redo only go back to texts
// the editor once held, so they never pass the capacity either.
class CapacityGuard : public InsertionGuard {
    Q_OBJECT
public:
    explicit CapacityGuard(QsciScintilla &memo);

    // The edit capacity: MemoCapacity, lowered by tests that cannot make 2 GiB of text.
    static qint64 Capacity();
    static void SetCapacity(qint64 bytes);

    // The most that inserting `length` bytes into the editor's text may take.
    qint64 InsertionMemory(qint64 length) const;

protected:
    QString Refusal(qint64 length) override;
    void ShowRefusal(const QString &reason) override;
};
