// A screen reader reads an editor's text by character offsets; the engine finds them from an
// index of characters per line that it keeps up to date as lines change. Every offset must be
// the one a count from the start of the text gives, after edits that add, join and split lines,
// in multi-byte and invalid UTF-8 alike.

#include "documents/plain_editor.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <memory>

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

// Each character's offsets as a screen reader asks for them, against a count of the characters
// before it (a CR LF counts two), and the caret put at each offset: the first difference, or
// nothing. Every character is counted; on a long text, only every `stride`th is asked for.
QString offsetDifferences(QsciScintilla &memo, QAccessibleTextInterface *text, int stride = 1)
{
    const long length = send(memo, QsciScintillaBase::SCI_GETLENGTH);
    const int all = int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, length));
    if (text->characterCount() != all)
        return QStringLiteral("%1 characters, counted %2").arg(text->characterCount()).arg(all);
    const QList<long> positions = boundaries(memo);
    int counted = 0;
    for (qsizetype i = 0; i + 1 < positions.size(); ++i) {
        const int count = int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, positions[i]));
        const int next =
            int(send(memo, QsciScintillaBase::SCI_COUNTCHARACTERS, 0, positions[i + 1]));
        if (count != counted)
            return QStringLiteral("the character at %1 is the engine's %2th, counted %3")
                .arg(positions[i])
                .arg(count)
                .arg(counted);
        counted += positions[i + 1] - positions[i] == 2 &&
                           send(memo, QsciScintillaBase::SCI_GETCHARAT, positions[i]) == '\r'
                       ? 2
                       : 1;
        if (i % stride != 0 && i + 2 < positions.size())
            continue;
        int from = -1, to = -1;
        text->textAtOffset(count, QAccessible::CharBoundary, &from, &to);
        if (from != count || to != next)
            return QStringLiteral("the character at %1 is at offsets %2 to %3, counted %4 to %5")
                .arg(positions[i])
                .arg(from)
                .arg(to)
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
}

} // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT

    // An editor shown, as a screen reader finds it, and its text as the reader reads it.
    std::unique_ptr<QsciScintilla> shown;
    QAccessibleTextInterface *text = nullptr;

private Q_SLOTS:
    void init()
    {
        shown = std::make_unique<QsciScintilla>();
        ConfigurePlainEditor(*shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(shown.get());
        QVERIFY(face && face->textInterface());
        text = face->textInterface();
    }

    void cleanup()
    {
        text = nullptr;
        shown.reset();
    }

    void offsetsMatchACountFromTheStart()
    {
        QsciScintilla &memo = *shown;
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
        const auto check = [&](const char *step) {
            const QString found = offsetDifferences(memo, text);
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

    // A line past 64 KB, where the engine counts characters a block at a time: offsets from
    // the text's start through it and past it, after edits in it and their undoing.
    void offsetsMatchACountOnALongLine()
    {
        QsciScintilla &memo = *shown;
        const QByteArray piece = QStringLiteral("word кириллица 中文 \U0001F600 ").toUtf8() +
                                 QByteArray("\x80\xe4\xb8 \t");
        const QByteArray line = piece.repeated(90000 / int(piece.size()));
        const QByteArray all = QByteArray("first\r\n") + line + QByteArray("\r\nlast");
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, all.constData());
        const auto check = [&](const char *step) {
            const QString found = offsetDifferences(memo, text, 41);
            QVERIFY2(found.isEmpty(),
                     qPrintable(QLatin1String(step) + QLatin1String(": ") + found));
        };
        check("set");
        const long middle =
            send(memo, QsciScintillaBase::SCI_POSITIONBEFORE, 7 + line.size() / 2 + 1);
        send(memo, QsciScintillaBase::SCI_INSERTTEXT, middle,
             reinterpret_cast<long>("\xd0\xb6\xf0\x9f\x98\x80 x"));
        check("inserted in the middle");
        send(memo, QsciScintillaBase::SCI_DELETERANGE, 7 + 10 * piece.size(), 3 * piece.size());
        check("deleted near the start");
        send(memo, QsciScintillaBase::SCI_UNDO);
        send(memo, QsciScintillaBase::SCI_UNDO);
        check("undone");
    }
};

CORVANE_TEST_MAIN(TestAccessibleText)
#include "test_accessible_text.moc"
