// A screen reader reads an editor's text by character offsets; the engine finds them from an
// index of characters per line that it keeps up to date as lines change. Every offset must be
// the one a count from the start of the text gives, after edits that add, join and split lines,
// in multi-byte and invalid UTF-8 alike.

#include "documents/plain_editor.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleTextInterface>

namespace {

long send(QsciScintilla &memo, unsigned int message, unsigned long w = 0, long l = 0)
{
    return memo.SendScintilla(message, w, l);
}

// Every character boundary of the text, from the start.
QList<long> boundaries(QsciScintilla &memo)
{
    QList<long> positions{0};
    const long length = send(memo, QsciScintillaBase::SCI_GETLENGTH);
    while (positions.last() < length)
        positions.append(send(memo, QsciScintillaBase::SCI_POSITIONAFTER, positions.last()));
    return positions;
}

} // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offsetsMatchACountFromTheStart()
    {
        QsciScintilla memo;
        ConfigurePlainEditor(memo);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(face && face->textInterface());
        QAccessibleTextInterface *text = face->textInterface();

        const QByteArray first = QStringLiteral("ascii line\r\nкириллица\r\n中文，字符\r\n"
                                                "e\u0301 \U0001F600 \U00020000\r\n")
                                     .toUtf8() +
                                 QByteArray("bad \x80\xc0\xaf\xed\xa0\x80 end\r\n\xe4\xb8");
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, first.constData());
        // Edits that add lines, join two, and change a line in place.
        const auto insert = [&](long at, const QByteArray &bytes) {
            send(memo, QsciScintillaBase::SCI_INSERTTEXT, at,
                 reinterpret_cast<long>(bytes.constData()));
        };
        // Each character's offsets as a screen reader asks for them, against a count, and the
        // caret put at each offset: the first difference, or nothing.
        const auto differences = [&]() -> QString {
            const long length = send(memo, QsciScintillaBase::SCI_GETLENGTH);
            const int all = int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, length));
            if (text->characterCount() != all)
                return QStringLiteral("%1 characters, counted %2")
                    .arg(text->characterCount())
                    .arg(all);
            const QList<long> positions = boundaries(memo);
            for (qsizetype i = 0; i + 1 < positions.size(); ++i) {
                const int count =
                    int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, positions[i]));
                const int next =
                    int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, positions[i + 1]));
                int start = -1, end = -1;
                text->textAtOffset(count, QAccessible::CharBoundary, &start, &end);
                if (start != count || end != next)
                    return QStringLiteral("the character at %1 is at offsets %2 to %3, counted "
                                          "%4 to %5")
                        .arg(positions[i])
                        .arg(start)
                        .arg(end)
                        .arg(count)
                        .arg(next);
                text->setCursorPosition(count);
                if (send(memo, QsciScintillaBase::SCI_GETCURRENTPOS) != positions[i])
                    return QStringLiteral("offset %1 puts the caret at %2, not %3")
                        .arg(count)
                        .arg(send(memo, QsciScintillaBase::SCI_GETCURRENTPOS))
                        .arg(positions[i]);
            }
            return QString();
        };
        const auto check = [&](const char *step) {
            const QString found = differences();
            QVERIFY2(found.isEmpty(),
                     qPrintable(QLatin1String(step) + QLatin1String(": ") + found));
        };
        check("set");
        insert(3, QStringLiteral("ж\r\nй\r\n").toUtf8());
        check("lines added");
        const long secondBreak = send(memo, QsciScintillaBase::SCI_GETLINEENDPOSITION, 1);
        send(memo, QsciScintillaBase::SCI_DELETERANGE, secondBreak, 2);
        check("lines joined");
        insert(send(memo, QsciScintillaBase::SCI_POSITIONFROMLINE, 3), QByteArray("\xf0\x9f\x98"));
        check("a broken character added");
        send(memo, QsciScintillaBase::SCI_UNDO);
        send(memo, QsciScintillaBase::SCI_UNDO);
        check("undone");
        // A document loaded afresh has no index until asked.
        const long document = send(memo, QsciScintillaBase::SCI_CREATEDOCUMENT);
        send(memo, QsciScintillaBase::SCI_SETDOCPOINTER, 0, document);
        send(memo, QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, document);
        send(memo, QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, "\xd0\x96\r\n\xe4\xb8\x80x");
        check("a new document");
    }
};

CORVANE_TEST_MAIN(TestAccessibleText)
#include "test_accessible_text.moc"
