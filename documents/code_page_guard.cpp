#include "documents/code_page_guard.h"

#include "dialogs/message_box.h"
#include "documents/memo.h"

CodePageGuard::CodePageGuard(TMemo &memo)
    : InsertionGuard(memo)
    , m_input(memo)
{
}

QString CodePageGuard::Refusal(qint64)
{
    const TextEncoding &encoding = m_input.FileEncoding();
    const QString missing = encoding.firstCharacterNotHeld(m_input.ArrivingText());
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("Cannot add \"%1\": this document is 8-bit text (%2), which has no such "
                          "character.")
        .arg(missing, encoding.name());
}

void CodePageGuard::ShowRefusal(const QString &reason)
{
    ShowMessage(reason);
}
