#include "documents/capacity_guard.h"

#include "platform/error_report.h"

#include <Qsci/qsciscintilla.h>

namespace {

qint64 &capacity()
{
    static qint64 instance = MemoCapacity;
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

QString CapacityGuard::Refusal(qint64 length)
{
    const qint64 textLength = m_memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (textLength + length <= Capacity())
        return QString();
    return CapacityExceededMessage();
}

void CapacityGuard::ShowRefusal(const QString &reason)
{
    ShowErrorReport(reason);
}
