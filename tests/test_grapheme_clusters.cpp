// What a reader takes for one character may be several code points: an emoji sequence joined
// by zero-width joiners, a letter and its combining mark, a flag's two regional indicators, a
// Hangul syllable of jamo. The caret, Delete, the selection and clicks go over such a cluster
// whole (Backspace takes its last code point), on a short line and on one laid out in part, and
// a selected cluster is drawn selected. Run again at 1.25x display scaling.

#include "documents/memo.h"
#include "documents/plain_editor.h"
#include "tests/support/test_main.h"
#include "tests/support/words_line.h"

#include <QImage>

#include <ctime>

namespace {

long send(QsciScintilla &memo, unsigned int message, unsigned long w = 0, long l = 0)
{
    return memo.SendScintilla(message, w, l);
}

enum class Action { Right, Left, ShiftRight, ShiftLeft, Delete, Backspace, ClickLeft, ClickRight };

const char *actionName(Action action)
{
    switch (action) {
    case Action::Right:
        return "Right";
    case Action::Left:
        return "Left";
    case Action::ShiftRight:
        return "Shift+Right";
    case Action::ShiftLeft:
        return "Shift+Left";
    case Action::Delete:
        return "Delete";
    case Action::Backspace:
        return "Backspace";
    case Action::ClickLeft:
        return "click on its left quarter";
    case Action::ClickRight:
        return "click on its right quarter";
    }
    return "";
}

} // namespace

class TestGraphemeClusters : public QObject {
    Q_OBJECT

    TMemo *memo = nullptr;

    void goTo(long position)
    {
        send(*memo, QsciScintillaBase::SCI_GOTOPOS, position);
        send(*memo, QsciScintillaBase::SCI_CHOOSECARETX); // as a click or a key would
        memo->repaint();
    }
    double xOf(long position)
    {
        return double(send(*memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    }
    QByteArray text()
    {
        const auto length = int(send(*memo, QsciScintillaBase::SCI_GETLENGTH));
        return memo->bytes(0, length).left(length);
    }
    long caret() { return send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS); }
    // Whether the selection's colour is drawn anywhere between x from and to of the first line.
    bool highlighted(double from, double to)
    {
        const QImage shown = memo->viewport()->grab().toImage();
        const QColor selected = memo->palette().color(QPalette::Highlight);
        const qreal scale = shown.devicePixelRatio();
        const auto height = double(send(*memo, QsciScintillaBase::SCI_TEXTHEIGHT, 0));
        for (int y = 0; y < int(height * scale); ++y)
            for (int x = int(std::ceil(from * scale)); x < int(to * scale); ++x)
                if (shown.pixelColor(x, y) == selected)
                    return true;
        return false;
    }
    long anchor() { return send(*memo, QsciScintillaBase::SCI_GETANCHOR); }

private Q_SLOTS:
    void init()
    {
        memo = new TMemo;
        ConfigurePlainEditor(*memo);
        memo->resize(640, 200);
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
    }

    void cleanup()
    {
        delete memo;
        memo = nullptr;
    }

    void aClusterIsOneCharacter_data()
    {
        QTest::addColumn<QString>("leading"); // on the line before it, after "ab"
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("after");       // on the line after it
        QTest::addColumn<int>("keptByBackspace"); // where Backspace from its end leaves the caret
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("longLine");
        struct Case {
            const char *name;
            QString leading;
            QString cluster;
            QString after;
            int keptByBackspace;
        };
        const QString technologist = QStringLiteral("\U0001F469\u200D\U0001F4BB");
        const QString germany = QStringLiteral("\U0001F1E9\U0001F1EA");
        const QString cd = QStringLiteral("cd");
        const Case cases[] = {
            {"emoji ZWJ sequence", {}, technologist, cd, 7},
            {"combining mark", {}, QStringLiteral("e\u0301"), cd, 1},
            {"flag", {}, germany, cd, 4},
            // Backspace leaves a regional indicator that pairs with the next flag's first.
            {"flag before a flag", {}, germany, QStringLiteral("\U0001F1EB\U0001F1F7cd"), 0},
            // Qt's finder alone splits this one in two.
            {"flag after an emoji", QStringLiteral("\U0001F469"), germany, cd, 4},
            {"Hangul jamo", {}, QStringLiteral("\u1100\u1161\u11A8"), cd, 6},
        };
        const Action actions[] = {Action::Right,     Action::Left,      Action::ShiftRight,
                                  Action::ShiftLeft, Action::Delete,    Action::Backspace,
                                  Action::ClickLeft, Action::ClickRight};
        for (const bool longLine : {false, true}) {
            for (const Case &c : cases) {
                for (const Action action : actions) {
                    QTest::addRow("%s, %s, %s", c.name, actionName(action),
                                  longLine ? "long line" : "short line")
                        << c.leading << c.cluster << c.after << c.keptByBackspace << action
                        << longLine;
                }
            }
        }
    }

    void aClusterIsOneCharacter()
    {
        QFETCH(QString, leading);
        QFETCH(QString, cluster);
        QFETCH(QString, after);
        QFETCH(int, keptByBackspace);
        QFETCH(Action, action);
        QFETCH(bool, longLine);
        // Past 64 KB a line is laid out in part, only around what is shown.
        const QByteArray before =
            (longLine ? WordsLine(200 * 1024) : QByteArray()) + "ab" + leading.toUtf8();
        const QByteArray whole = before + cluster.toUtf8() + after.toUtf8();
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, whole.constData());
        const long start = long(before.size());
        const long end = start + long(cluster.toUtf8().size());

        long wantAnchor = start;
        long wantCaret = start;
        QByteArray wantText = whole;
        switch (action) {
        case Action::Right:
            goTo(start);
            QTest::keyClick(memo, Qt::Key_Right);
            wantAnchor = wantCaret = end;
            break;
        case Action::Left:
            goTo(end);
            QTest::keyClick(memo, Qt::Key_Left);
            break;
        case Action::ShiftRight:
            goTo(start);
            QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
            wantCaret = end;
            break;
        case Action::ShiftLeft:
            goTo(end);
            QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
            wantAnchor = end;
            break;
        case Action::Delete:
            goTo(start);
            QTest::keyClick(memo, Qt::Key_Delete);
            wantText = before + after.toUtf8();
            break;
        case Action::Backspace: {
            goTo(end);
            QTest::keyClick(memo, Qt::Key_Backspace);
            // One code point: the last.
            const qsizetype last = cluster.back().isLowSurrogate() ? 2 : 1;
            wantText = before + cluster.chopped(last).toUtf8() + after.toUtf8();
            wantAnchor = wantCaret = start + keptByBackspace;
            break;
        }
        case Action::ClickLeft:
        case Action::ClickRight: {
            goTo(start);
            // Away from the view's edge, where the caret brought it.
            const long offset = send(*memo, QsciScintillaBase::SCI_GETXOFFSET);
            send(*memo, QsciScintillaBase::SCI_SETXOFFSET,
                 static_cast<unsigned long>(std::max(0L, offset + long(xOf(start)) - 200)));
            memo->repaint();
            const double width = xOf(end) - xOf(start);
            QVERIFY(width >= 4);
            const double x =
                action == Action::ClickLeft ? xOf(start) + width / 4 : xOf(end) - width / 4;
            const long y = send(*memo, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, start);
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(int(std::lround(x)), int(y) + 3));
            wantAnchor = wantCaret = action == Action::ClickLeft ? start : end;
            break;
        }
        }

        QCOMPARE(text(), wantText);
        QCOMPARE(anchor(), wantAnchor);
        QCOMPARE(caret(), wantCaret);
        if (action == Action::ShiftRight || action == Action::ShiftLeft) {
            // The whole cluster is drawn selected.
            memo->repaint();
            QVERIFY(highlighted(xOf(start) + 1, xOf(end) - 1));
        }
    }

    // However a selection is made (here as a screen reader would, by code points), it holds
    // whole clusters by the time it is drawn, and is drawn over them.
    void aSelectionIsWidenedToWholeClustersBeforeItIsDrawn()
    {
        const QString cluster = QStringLiteral("\U0001F469\u200D\U0001F4BB");
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT,
                            ("ab" + cluster.toUtf8() + "cd").constData());
        const long start = 2;
        const long end = start + long(cluster.toUtf8().size());
        send(*memo, QsciScintillaBase::SCI_SETSEL, start + 4, end); // the laptop alone
        memo->repaint();
        QCOMPARE(anchor(), start);
        QCOMPARE(caret(), end);
        QVERIFY(highlighted(xOf(start) + 1, xOf(end) - 1));
    }

    // Regional indicators pair from the first of a run, however far back it begins.
    void flagsPairFromTheStartOfTheirRun()
    {
        const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA").repeated(1000);
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, ("ab" + flags.toUtf8()).constData());
        for (const long flag : {333L, 334L}) {
            const long start = 2 + 8 * flag;
            goTo(start);
            QTest::keyClick(memo, Qt::Key_Right);
            QCOMPARE(caret(), start + 8);
            QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
            QCOMPARE(caret(), start);
        }
    }

    // A line of a megabyte of emoji families opens about as quickly as one of Chinese, each
    // family as wide in the middle of the line as at its start: its widths are measured a
    // cluster at a time, and no block of them ends inside a family.
    void aLongLineOfEmojiIsMeasuredAClusterAtATime()
    {
        const QByteArray family =
            QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").toUtf8();
        const qsizetype length = 1000 * 1000;
        // Its speed is the benchmark's to measure; here, that a line measured a block at a time
        // places each family as wide as any other.
        const QByteArray line = family.repeated(length / family.size());
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, line.constData());
        memo->repaint();

        // The engine reports whole pixels: a family's width from forty of them.
        const long size = family.size();
        const double oneFamily = (xOf(40 * size) - xOf(0)) / 40;
        QVERIFY(oneFamily > 0);
        const long middle = (length / size / 2) * size;
        goTo(middle);
        for (const long families : {1L, 7L, 20L, 40L}) {
            const double across = xOf(middle + families * size) - xOf(middle);
            QVERIFY2(std::abs(across - double(families) * oneFamily) <= 1,
                     qPrintable(QStringLiteral("%1 families %2 px wide, each %3 at the start")
                                    .arg(families)
                                    .arg(across)
                                    .arg(oneFamily)));
        }
    }

    // Up and down land on the edge of a cluster nearer where the caret was across.
    void upAndDownLandBesideAClusterNotInside()
    {
        const QString cluster = QStringLiteral("\U0001F469\u200D\U0001F4BB");
        const QByteArray lines = "abcdefgh\r\nab" + cluster.toUtf8() + "cd\r\nabcdefgh";
        memo->SendScintilla(QsciScintillaBase::SCI_SETTEXT, lines.constData());
        memo->repaint();
        const long start = 12;
        const long end = start + long(cluster.toUtf8().size());
        const long above = send(*memo, QsciScintillaBase::SCI_POSITIONFROMPOINT, long(xOf(end)),
                                send(*memo, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, 0) + 3);
        goTo(above);
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(caret(), end);
        goTo(long(lines.size()) - 8 + above);
        QTest::keyClick(memo, Qt::Key_Up);
        QCOMPARE(caret(), end);
    }
};

CORVANE_TEST_MAIN(TestGraphemeClusters)
#include "test_grapheme_clusters.moc"
