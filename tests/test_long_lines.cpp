// A line of tens of megabytes is laid out in part: only what is in view, from widths kept a block
// at a time. In such a line the caret, the selection and the mouse must find every character at
// the start, in the middle and at the end, and an edit in the middle must undo and redo to the
// very positions it had.

#include "documents/plain_editor.h"
#include "tests/support/test_main.h"
#include "tests/support/words_line.h"

#include <Qsci/qsciscintilla.h>

#include <QCryptographicHash>
#include <QImage>

namespace {

long send(QsciScintilla &memo, unsigned int message, unsigned long w = 0, long l = 0)
{
    return memo.SendScintilla(message, w, l);
}

QByteArray digest(QsciScintilla &memo)
{
    const long length = send(memo, QsciScintillaBase::SCI_GETLENGTH);
    const char *text =
        reinterpret_cast<const char *>(send(memo, QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QCryptographicHash::hash(QByteArrayView(text, length), QCryptographicHash::Sha1);
}

// Where the caret stands at each of `positions`, from where it stands at the first, without
// scrolling in between.
QList<long> caretsFrom(QsciScintilla &memo, const QList<long> &positions)
{
    QList<long> xs;
    const long origin = send(memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, positions.first());
    for (long position : positions)
        xs.append(send(memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position) - origin);
    return xs;
}

} // namespace

class TestLongLines : public QObject {
    Q_OBJECT

    QsciScintilla *memo = nullptr;
    QByteArray line;
    long tenCharacters = 0; // wide, as laid out at the line's start

    void showLine(const QByteArray &text)
    {
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());
        send(*memo, QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        memo->repaint();
    }

    // The caret put at `position`, brought into view and painted there.
    void goTo(long position)
    {
        send(*memo, QsciScintillaBase::SCI_GOTOPOS, position);
        memo->repaint();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { line = WordsLine(50 << 20); }

    void init()
    {
        memo = new QsciScintilla;
        ConfigurePlainEditor(*memo);
        memo->resize(640, 200);
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
        showLine(line);
        tenCharacters = send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 20) -
                        send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 10);
    }

    void cleanup()
    {
        delete memo;
        memo = nullptr;
    }

    void caretSelectionAndMouseFindEveryPart_data()
    {
        QTest::addColumn<long>("position");
        QTest::newRow("start") << 12L;
        QTest::newRow("middle") << long(line.size() / 2);
        QTest::newRow("end") << long(line.size());
    }

    void caretSelectionAndMouseFindEveryPart()
    {
        QFETCH(long, position);
        goTo(position);
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS), position);

        // The caret in view, one character's advance after the one before it.
        const QWidget *view = memo->viewport();
        const long x = send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position);
        const long y = send(*memo, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
        QVERIFY2(x > 0 && x < view->width(), qPrintable(QString::number(x)));
        const long before =
            send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position - 10);
        QVERIFY2(
            std::abs((x - before) - tenCharacters) <= 1,
            qPrintable(
                QStringLiteral("%1 wide, %2 at the start").arg(x - before).arg(tenCharacters)));
        const double advance = double(tenCharacters) / 10.0;

        // The mouse: the caret's place and the character just before it.
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_POSITIONFROMPOINT, x, y + 2), position);
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT,
                      static_cast<unsigned long>(double(x) - advance / 2), y + 2),
                 position - 1);

        // The selection of the ten characters before it, drawn there and nowhere else.
        send(*memo, QsciScintillaBase::SCI_SETSEL, position - 10, position);
        memo->repaint();
        const QImage shown = memo->viewport()->grab().toImage();
        const QColor selected = memo->palette().color(QPalette::Highlight);
        const int row = int(y + 3);
        const auto isSelected = [&](long at) { return shown.pixelColor(int(at), row) == selected; };
        QVERIFY(isSelected((before + x) / 2));
        QVERIFY(!isSelected(before - 3));
        QVERIFY(!isSelected(x + 3) || x + 3 >= view->width());
    }

    void anEditInTheMiddleUndoesAndRedoesExactly()
    {
        const long middle = long(line.size() / 2);
        const long end = long(line.size());
        const QList<long> samples{middle - 900, middle - 17,   middle,
                                  middle + 1,   middle + 2000, end};
        goTo(middle - 900);
        const QByteArray before = digest(*memo);
        const QList<long> placed = caretsFrom(*memo, samples);

        const QByteArray typed = "typed\tin the middle ";
        send(*memo, QsciScintillaBase::SCI_INSERTTEXT, middle,
             reinterpret_cast<long>(typed.constData()));
        const QByteArray after = digest(*memo);
        const QList<long> edited = caretsFrom(*memo, samples);
        QCOMPARE(edited.mid(0, 3), placed.mid(0, 3));
        QVERIFY(caretsFrom(*memo, {middle - 900, end + long(typed.size())}).last() > placed.last());

        send(*memo, QsciScintillaBase::SCI_UNDO);
        QCOMPARE(digest(*memo), before);
        goTo(middle - 900);
        QCOMPARE(caretsFrom(*memo, samples), placed);

        send(*memo, QsciScintillaBase::SCI_REDO);
        QCOMPARE(digest(*memo), after);
        goTo(middle - 900);
        QCOMPARE(caretsFrom(*memo, samples), edited);
    }

    void theEndsAreReachedByKeys()
    {
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS), long(line.size()));
        const long x = send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, long(line.size()));
        QVERIFY(x > 0 && x < memo->viewport()->width());
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        QCOMPARE(send(*memo, QsciScintillaBase::SCI_GETXOFFSET), 0L);
    }
};

CORVANE_TEST_MAIN(TestLongLines)
#include "test_long_lines.moc"
