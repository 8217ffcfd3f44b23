#include "documents/capacity_guard.h"

#include "platform/available_memory.h"
#include "platform/error_report.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

qint64 &capacity()
{
    static qint64 instance = NoCapacityLimit;
    return instance;
}

} // namespace

QString CapacityExceededMessage()
{
    return QStringLiteral("Text exceeds memo capacity");
}

CapacityGuard::CapacityGuard(QsciScintilla &memo)
    : InsertionGuard(memo)
{
}

qint64 CapacityGuard::Capacity()
{
    return capacity();
}

void CapacityGuard::SetCapacity(qint64 bytes)
{
    capacity() = bytes;
}

qint64 CapacityGuard::InsertionMemory(qint64 length) const
{
    // A text that fills its buffer is copied into one up to a third larger, its styles too where
    // the document keeps them, the old one held until the copy is done; the index of lines grows
    // likewise, by a line start of 4 bytes a line break (CR LF in a document's text), 8 in a
    // large document; and the undo history keeps the inserted bytes once more.
    const qint64 text = (m_memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) + length) * 4 / 3;
    const bool styles = !(m_memo.SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
                          QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    const qint64 index = (m_memo.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) + length / 2) *
                         LineStartBytes(isLargeDocument()) * 4 / 3;
    return text * (styles ? 2 : 1) + index + length;
}

qint64 CapacityGuard::DocumentCapacity() const
{
    return std::min(Capacity(), isLargeDocument() ? NoCapacityLimit : SmallDocumentCapacity);
}

bool CapacityGuard::isLargeDocument() const
{
    return m_memo.SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
           QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE;
}

QString CapacityGuard::Refusal(qint64 length)
{
    const qint64 textLength = m_memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length <= DocumentCapacity() - textLength && MemoryAvailableFor(InsertionMemory(length)))
        return QString();
    return CapacityExceededMessage();
}

void CapacityGuard::ShowRefusal(const QString &reason)
{
    ShowErrorReport(reason);
}
