// A screen reader reads an editor's text by character offsets; the engine finds them from an
// index of characters per line that it keeps up to date as lines change. Every offset must be
// the one a count from the start of the text gives, after edits that add, join and split lines,
// in multi-byte and invalid UTF-8 alike. And whatever offset a screen reader asks about (at the
// end, past it, negative, reversed), its answer is kept to the text and the editor stays up.

#include "documents/plain_editor.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <algorithm>
#include <climits>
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

// A text as a screen reader's offsets count it: a code point each, a CR LF two.
struct Characters {
    QStringList all;

    explicit Characters(const QString &text)
    {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype units = text[i].isHighSurrogate() ? 2 : 1;
            all.append(text.mid(i, units));
            i += units;
        }
    }
    int size() const { return int(all.size()); }
    QString mid(int from, int to) const { return all.mid(from, to - from).join(QString()); }
    QString replaced(int from, int to, const QString &by) const
    {
        return mid(0, from) + by + mid(to, size());
    }
    // Where an offset lands: -1 is the end, any other outside the text its nearer edge.
    int at(int offset) const { return offset == -1 ? size() : std::clamp(offset, 0, size()); }
    // What a range selects: a reversed one nothing, where it ends (the selection's end is set
    // last).
    QPair<int, int> selected(int from, int to) const
    {
        const int start = at(from), end = at(to);
        return end >= start ? qMakePair(start, end) : qMakePair(end, end);
    }
};

// Offsets a screen reader may ask about in a text of `size` characters: before it, at its
// edges, within it (the fixture's 2 is a CR, its 5 a four-byte character), past it.
QList<int> offsetsAround(int size)
{
    return {INT_MIN, -5, -1, 0, 2, 5, size - 1, size, size + 1, INT_MAX};
}

// Collects what went wrong, so that one run names every offset that did.
struct Faults {
    QStringList found;
    void expect(bool right, const QString &what)
    {
        if (!right)
            found.append(what);
    }
    QString all() const { return found.join(QLatin1Char('\n')); }
};

} // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT

    // An editor shown, as a screen reader finds it, and its text as the reader reads it.
    std::unique_ptr<QsciScintilla> shown;
    QAccessibleTextInterface *text = nullptr;

    void setText(const QString &sample)
    {
        shown->SendScintilla(QsciScintillaBase::SCI_SETTEXT, sample.toUtf8().constData());
    }

    static void addSamples()
    {
        QTest::addColumn<QString>("sample");
        QTest::newRow("no text") << QString();
        // The caret after the last character, where a screen reader asks first.
        QTest::newRow("abc") << QStringLiteral("abc");
        QTest::newRow("multi-byte, CR LF") << QStringLiteral("aж\r\n中😀x");
    }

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

    void readingAnyOffsetIsKeptToTheText_data() { addSamples(); }
    void readingAnyOffsetIsKeptToTheText()
    {
        QFETCH(QString, sample);
        setText(sample);
        const Characters characters(sample);
        const int size = characters.size();
        QCOMPARE(text->characterCount(), size);
        Faults faults;
        const QList<int> offsets = offsetsAround(size);
        for (const int from : offsets) {
            for (const int to : offsets) {
                const QString got = text->text(from, to);
                const int start = characters.at(from);
                faults.expect(got == characters.mid(start, std::max(start, characters.at(to))),
                              QStringLiteral("text(%1, %2) is \"%3\"").arg(from).arg(to).arg(got));
            }
            using Fragment = QString (QAccessibleTextInterface::*)(
                int, QAccessible::TextBoundaryType, int *, int *) const;
            const QList<QPair<const char *, Fragment>> fragments{
                {"before", &QAccessibleTextInterface::textBeforeOffset},
                {"at", &QAccessibleTextInterface::textAtOffset},
                {"after", &QAccessibleTextInterface::textAfterOffset}};
            for (const auto &[name, fragment] : fragments) {
                for (const QAccessible::TextBoundaryType boundary :
                     {QAccessible::CharBoundary, QAccessible::WordBoundary,
                      QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                      QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                    int start = -2, end = -2;
                    const QString got = (text->*fragment)(from, boundary, &start, &end);
                    // None, or a fragment of the text that its offsets say.
                    const bool none = start == -1 && end == -1 && got.isEmpty();
                    faults.expect(none || (0 <= start && start <= end && end <= size &&
                                           got == characters.mid(start, end)),
                                  QStringLiteral("text %1 %2 by boundary %3: \"%4\" at %5 to %6")
                                      .arg(QLatin1String(name))
                                      .arg(from)
                                      .arg(int(boundary))
                                      .arg(got)
                                      .arg(start)
                                      .arg(end));
                }
            }
            faults.expect(text->characterRect(from) == text->characterRect(characters.at(from)),
                          QStringLiteral("the box at %1 is not the box at %2")
                              .arg(from)
                              .arg(characters.at(from)));
            // The editor shows one style: it runs over the whole text, CR LFs and all.
            int start = -2, end = -2;
            const QString attributes = text->attributes(from, &start, &end);
            faults.expect(!attributes.isEmpty() && start == 0 && end == size,
                          QStringLiteral("the attributes at %1 run from %2 to %3")
                              .arg(from)
                              .arg(start)
                              .arg(end));
        }
        QVERIFY2(faults.found.isEmpty(), qPrintable(faults.all()));
        // At the end, where the caret stands, the box has no width and follows the last
        // character.
        const QRect atEnd = text->characterRect(size);
        QCOMPARE(atEnd.width(), 0);
        if (size > 0) {
            const QRect last = text->characterRect(size - 1);
            QVERIFY(last.width() > 0);
            QCOMPARE(atEnd.top(), last.top());
            QVERIFY(atEnd.left() > last.left());
        }
    }

    // Each edit leaves the text as a model of its offsets says, or as it was, and the editor up.
    void editingAnyOffsetIsKeptToTheText_data() { addSamples(); }
    void editingAnyOffsetIsKeptToTheText()
    {
        QFETCH(QString, sample);
        const Characters characters(sample);
        QAccessibleEditableTextInterface *editable =
            QAccessible::queryAccessibleInterface(shown.get())->editableTextInterface();
        QVERIFY(editable);
        const QString omega = QStringLiteral("Ω");
        Faults faults;
        const QList<int> offsets = offsetsAround(characters.size());
        for (const int from : offsets) {
            setText(sample);
            editable->insertText(from, omega);
            const int at = characters.at(from);
            faults.expect(
                shown->text() == characters.replaced(at, at, omega),
                QStringLiteral("insertText(%1) made \"%2\"").arg(from).arg(shown->text()));
            for (const int to : offsets) {
                const auto [start, end] = characters.selected(from, to);
                setText(sample);
                editable->deleteText(from, to);
                faults.expect(shown->text() == characters.replaced(start, end, QString()),
                              QStringLiteral("deleteText(%1, %2) made \"%3\"")
                                  .arg(from)
                                  .arg(to)
                                  .arg(shown->text()));
                setText(sample);
                editable->replaceText(from, to, omega);
                faults.expect(shown->text() == characters.replaced(start, end, omega),
                              QStringLiteral("replaceText(%1, %2) made \"%3\"")
                                  .arg(from)
                                  .arg(to)
                                  .arg(shown->text()));
            }
        }
        QVERIFY2(faults.found.isEmpty(), qPrintable(faults.all()));
    }

    void caretAndSelectionAtAnyOffset_data() { addSamples(); }
    void caretAndSelectionAtAnyOffset()
    {
        QFETCH(QString, sample);
        setText(sample);
        const Characters characters(sample);
        Faults faults;
        const auto expectSelected = [&](const char *how, int from, int to) {
            const auto [start, end] = characters.selected(from, to);
            const bool any = end > start;
            int gotStart = -2, gotEnd = -2;
            text->selection(0, &gotStart, &gotEnd);
            faults.expect(text->selectionCount() == (any ? 1 : 0) &&
                              gotStart == (any ? start : 0) && gotEnd == (any ? end : 0),
                          QStringLiteral("%1 %2 to %3 selected %4 to %5")
                              .arg(QLatin1String(how))
                              .arg(from)
                              .arg(to)
                              .arg(gotStart)
                              .arg(gotEnd));
        };
        const QList<int> offsets = offsetsAround(characters.size());
        for (const int from : offsets) {
            text->setCursorPosition(from);
            faults.expect(text->cursorPosition() == characters.at(from),
                          QStringLiteral("the caret put at %1 is at %2")
                              .arg(from)
                              .arg(text->cursorPosition()));
            for (const int to : offsets) {
                text->setSelection(0, from, to);
                expectSelected("setting", from, to);
                text->scrollToSubstring(from, to);
                text->removeSelection(0);
                faults.expect(text->selectionCount() == 0,
                              QStringLiteral("the selection of %1 to %2 stayed").arg(from).arg(to));
                text->addSelection(from, to);
                expectSelected("adding", from, to);
            }
        }
        // A caret the engine put inside a character is at that character's offset.
        const QByteArray bytes = sample.toUtf8();
        int starts = 0;
        for (int position = 0; position <= bytes.size(); ++position) {
            const bool inside = position < bytes.size() && (bytes[position] & 0xc0) == 0x80;
            starts += position > 0 && (bytes[position - 1] & 0xc0) != 0x80;
            const int whole = starts - (inside ? 1 : 0);
            shown->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, position);
            int gotStart = -2, gotEnd = -2;
            text->selection(0, &gotStart, &gotEnd);
            faults.expect(text->cursorPosition() == whole && gotEnd == whole,
                          QStringLiteral("the caret at byte %1 is at %2, selected to %3, not %4")
                              .arg(position)
                              .arg(text->cursorPosition())
                              .arg(gotEnd)
                              .arg(whole));
        }
        QCOMPARE(shown->text(), sample);
        QVERIFY2(faults.found.isEmpty(), qPrintable(faults.all()));
    }

    // A point over a character finds it; one far from the text finds its nearer edge, or none.
    void offsetAtPointFindsTheCharacterThere()
    {
        const QString sample = QStringLiteral("ab ж中😀x\r\nyz");
        setText(sample);
        const Characters characters(sample);
        for (int offset = 0; offset < characters.size(); ++offset) {
            if (characters.all[offset] == QLatin1String("\r") ||
                characters.all[offset] == QLatin1String("\n"))
                continue;
            const QRect box = text->characterRect(offset);
            QCOMPARE(text->offsetAtPoint(box.topLeft() + QPoint(1, box.height() / 2)), offset);
        }
        const QPoint origin = shown->viewport()->mapToGlobal(QPoint(0, 0));
        for (const QPoint far : {QPoint(-100000, -100000), QPoint(100000, 100000),
                                 QPoint(-100000, 100000), QPoint(100000, -100000)}) {
            const int found = text->offsetAtPoint(origin + far);
            QVERIFY2(found >= -1 && found <= characters.size(), qPrintable(QString::number(found)));
        }
    }
};

CORVANE_TEST_MAIN(TestAccessibleText)
#include "test_accessible_text.moc"
