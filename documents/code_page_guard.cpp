#include "documents/code_page_guard.h"

#include "documents/memo.h"
#include "platform/message_box.h"

CodePageGuard::CodePageGuard(TMemo &memo)
    : InsertionGuard(memo)
    , m_input(memo)
{
}

QString CodePageGuard::Refusal(qint64)
{
    if (m_memo.isUtf8())
        return QString();
    const QString &text = m_input.ArrivingText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF)
            continue;
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        return QStringLiteral("Cannot add \"%1\": this document is 8-bit text (Latin-1), which "
                              "has no such character.")
            .arg(text.mid(i, length));
    }
    return QString();
}

void CodePageGuard::ShowRefusal(const QString &reason)
{
    ShowMessage(reason);
}
