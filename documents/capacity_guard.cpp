/*
 * Decides whether an insertion fits. Refusal compares its length with the room left in the
 * document, then asks whether memory is available for it; an empty string allows the edit, a
 * message refuses it. The settable capacity is one static value shared by every guard, and the
 * document's own kind can only lower it.
 */
#include "documents/capacity_guard.h"

#include "dialogs/error_report.h"
#include "documents/engine_memory.h"
#include "platform/available_memory.h"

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
    const bool styles = !(m_memo.SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
                          QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    // The leading :: reaches the free function; the bare name would mean this method.
    return ::InsertionMemory(m_memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH),
                             m_memo.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), length,
                             styles, isLargeDocument());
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

QString CapacityGuard::Refusal(const char *, qint64 length)
{
    const qint64 textLength = m_memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Subtracting avoids the overflow that adding two lengths could cause. With a capacity of 100
    // and 90 bytes held, 10 more pass and 11 are refused.
    if (length <= DocumentCapacity() - textLength && MemoryAvailableFor(InsertionMemory(length)))
        return QString();
    return CapacityExceededMessage();
}

void CapacityGuard::ShowRefusal(const QString &reason)
{
    ShowErrorReport(reason);
}
