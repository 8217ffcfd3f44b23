// Hebrew and Arabic are written right to left. A line of them, or one that mixes them with
// Latin, is drawn as Qt's text layout lays it out, left to right with its right-to-left runs
// reversed; the caret and the mouse find each character where it is drawn, and the selection
// covers the characters selected. A combining mark is drawn on the character it belongs to.

#include "documents/plain_editor.h"
#include "engine/tests/qt_measure.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QImage>

namespace {

long send(QsciScintilla &memo, unsigned int message, unsigned long w = 0, long l = 0)
{
    return memo.SendScintilla(message, w, l);
}

// Whether anything but the background is drawn between x from and to of the first line.
bool inked(const QImage &shown, int from, int to, int lineHeight)
{
    const QRgb background = shown.pixel(shown.width() - 30, lineHeight * 3);
    for (int y = 0; y < lineHeight; ++y)
        for (int x = std::max(from, 0); x < std::min(to, shown.width()); ++x)
            if (shown.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class TestRightToLeft : public QObject {
    Q_OBJECT

    QsciScintilla *memo = nullptr;
    double origin = 0; // where the text starts

    void show(const QString &text)
    {
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.toUtf8().constData());
        memo->repaint();
    }

    double xOf(long position)
    {
        return double(send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    }
    int lineHeight() { return int(send(*memo, QsciScintillaBase::SCI_TEXTHEIGHT, 0)); }
    QImage shown() { return memo->viewport()->grab().toImage(); }

private Q_SLOTS:
    void init()
    {
        memo = new QsciScintilla;
        ConfigurePlainEditor(*memo);
        memo->resize(500, 120);
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
        show(QStringLiteral("x"));
        origin = xOf(0);
    }

    void cleanup()
    {
        delete memo;
        memo = nullptr;
    }

    // Typed alone, a right-to-left line is drawn, as wide as Qt draws it, with the caret at its
    // ends where Qt puts it; and a long one scrolls to its end.
    void aRightToLeftLineIsDrawnAsWideAsQtDrawsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Hebrew") << QStringLiteral("שלום עולם");
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم");
        QTest::newRow("Latin then Hebrew") << QStringLiteral("abc שלום");
    }

    void aRightToLeftLineIsDrawnAsWideAsQtDrawsIt()
    {
        QFETCH(QString, text);
        show(text);
        const QtLine qt(text, memo->font(), nullptr);
        const double width = qt.line.naturalTextWidth();
        const double measured = double(send(*memo, QsciScintillaBase::SCI_GETSCROLLWIDTH));
        QVERIFY2(std::abs(measured - width) <= 1,
                 qPrintable(QStringLiteral("%1 wide, Qt %2").arg(measured).arg(width)));
        const long end = send(*memo, QsciScintillaBase::SCI_GETLENGTH);
        QVERIFY(std::abs(xOf(0) - origin - qt.line.cursorToX(0)) <= 1);
        QVERIFY(std::abs(xOf(end) - origin - qt.line.cursorToX(int(text.size()))) <= 1);
        const QImage image = shown();
        QVERIFY(inked(image, int(origin), int(origin + width), lineHeight()));
        QVERIFY(!inked(image, int(origin + width + 2), image.width() - 40, lineHeight()));

        // A long line of it: End takes the view to where the caret is, and text is drawn there.
        show(text.repeated(20000));
        send(*memo, QsciScintillaBase::SCI_LINEEND);
        memo->repaint();
        const double caret = xOf(send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS));
        QVERIFY(send(*memo, QsciScintillaBase::SCI_GETXOFFSET) > 0);
        QVERIFY(caret >= 0 && caret < memo->viewport()->width());
        QVERIFY(inked(shown(), 0, memo->viewport()->width(), lineHeight()));
    }

    // In "ab שלום xy" each character is where Qt draws it: the caret between two of them where
    // Qt puts it, a click on one finds that one, and the selection of two lies over them.
    void caretClicksAndSelectionFindWhereCharactersAreDrawn()
    {
        const QString text = QStringLiteral("ab שלום xy");
        show(text);
        const QtLine qt(text, memo->font(), nullptr);
        for (int i = 0; i < text.size(); ++i) {
            const double leading = qt.line.cursorToX(i);
            const double trailing = qt.line.cursorToX(i, QTextLine::Trailing);
            const double left = std::min(leading, trailing);
            const double right = std::max(leading, trailing);
            // Where a run begins Qt puts both edges of a character on one side: left out.
            if (right - left < 2)
                continue;
            const long middle = long(origin + (left + right) / 2);
            QCOMPARE(send(*memo, QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT, middle, 3),
                     long(text.left(i).toUtf8().size()));
        }
        for (int i = 0; i <= text.size(); ++i) {
            const long at = long(text.left(i).toUtf8().size());
            QVERIFY2(std::abs(xOf(at) - origin - qt.line.cursorToX(i)) <= 1,
                     qPrintable(QStringLiteral("caret %1 at %2, Qt %3")
                                    .arg(i)
                                    .arg(xOf(at) - origin)
                                    .arg(qt.line.cursorToX(i))));
        }

        // ל and ו selected: drawn between ש on the right and ם on the left.
        const long lamed = long(QStringLiteral("ab ש").toUtf8().size());
        const long mem = long(QStringLiteral("ab שלו").toUtf8().size());
        send(*memo, QsciScintillaBase::SCI_SETSEL, lamed, mem);
        memo->repaint();
        const QImage image = shown();
        const QColor selected = memo->palette().color(QPalette::Highlight);
        const int row = lineHeight() / 2;
        const auto isSelected = [&](double x) {
            return image.pixelColor(int(origin + x), row) == selected;
        };
        const double shinRight = qt.line.cursorToX(4); // the edge between ש and ל
        const double vavLeft = qt.line.cursorToX(6);   // the edge between ו and ם
        QVERIFY(isSelected((shinRight + vavLeft) / 2));
        QVERIFY(!isSelected(shinRight + 3));
        QVERIFY(!isSelected(vavLeft - 3));
    }

    // A mark the font lacks is drawn on its base, as the composed character is.
    void aCombiningMarkIsDrawnOnItsCharacter()
    {
        show(QStringLiteral("e\u0301a"));
        const QImage decomposed = shown();
        show(QStringLiteral("\u00e9a"));
        const QImage composed = shown();
        // Up to the caret, which stands after both.
        const int width = int(xOf(send(*memo, QsciScintillaBase::SCI_GETLENGTH))) - 1;
        QCOMPARE(decomposed.copy(0, 0, width, lineHeight()),
                 composed.copy(0, 0, width, lineHeight()));
    }
};

CORVANE_TEST_MAIN(TestRightToLeft)
#include "test_right_to_left.moc"
