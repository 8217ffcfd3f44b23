#include "documents/code_page_guard.h"

#include "dialogs/message_box.h"
#include "documents/memo.h"

CodePageGuard::CodePageGuard(TMemo &memo)
    : InsertionGuard(memo)
    , m_input(memo)
{
}

QString CodePageGuard::Refusal(const char *bytes, qint64 length)
{
    const TextEncoding &encoding = m_input.FileEncoding();
    // Text that comes by no input the editor handles (a screen reader's insertion) is checked as
    // the bytes the engine is given; an 8-bit document holds any byte. An input method's text
    // while it is composed is not the document's yet: only what it commits is checked.
    const QString arriving = m_input.HandlingInput() || !m_input.isUtf8() || !bytes
                                 ? m_input.ArrivingText()
                                 : QString::fromUtf8(bytes, length);
    const QString missing = encoding.firstCharacterNotHeld(arriving);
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
