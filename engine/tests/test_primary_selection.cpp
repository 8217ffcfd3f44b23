// The X primary selection as the editor offers it: each change of the selection only says what
// is offered, and its data is made when a program asks, once for each offer, in the formats
// offered.

#include "PrimarySelection.h"

#include <QtTest>

using namespace Scintilla;

namespace {

const QString Exact = QStringLiteral("application/x-exact-bytes");

// An offer whose data, when made, is this text and its bytes; counts how often it is made.
PrimarySelection::Make offerOf(const QString &text, int *made)
{
    return [text, made]() {
        ++*made;
        auto *mime = new QMimeData;
        mime->setText(text);
        mime->setData(Exact, text.toUtf8());
        return mime;
    };
}

} // namespace

class TestPrimarySelection : public QObject {
    Q_OBJECT

    const QStringList formats{QStringLiteral("text/plain"), Exact};

private slots:
    void changesMakeNothingUntilAsked();
    void eachOfferIsMadeOnceWhateverIsAsked();
    void onlyWhatIsOfferedAndMadeIsGiven();
    void whatWasMadeIsKept();
};

void TestPrimarySelection::changesMakeNothingUntilAsked()
{
    PrimarySelection primary;
    int made = 0;
    // Ctrl+A and a run of Shift+arrows: an offer each.
    for (int i = 0; i < 1000; ++i)
        primary.Offer(offerOf(QString::number(i), &made), formats);
    QCOMPARE(primary.formats(), formats);
    QVERIFY(primary.hasFormat(Exact));
    QVERIFY(primary.hasText());
    QCOMPARE(made, 0);
    // A middle click gets the last.
    QCOMPARE(primary.text(), QStringLiteral("999"));
    QCOMPARE(made, 1);
}

void TestPrimarySelection::eachOfferIsMadeOnceWhateverIsAsked()
{
    PrimarySelection primary;
    int first = 0, second = 0;
    primary.Offer(offerOf(QStringLiteral("aж中😀"), &first), formats);
    // A program asks for its formats one after another, and again.
    QCOMPARE(primary.data(Exact), QStringLiteral("aж中😀").toUtf8());
    QCOMPARE(primary.text(), QStringLiteral("aж中😀"));
    QCOMPARE(primary.data(QStringLiteral("text/plain")), QStringLiteral("aж中😀").toUtf8());
    QCOMPARE(first, 1);
    // A new offer drops what was made of the old one.
    primary.Offer(offerOf(QStringLiteral("later"), &second), formats);
    QCOMPARE(primary.text(), QStringLiteral("later"));
    QCOMPARE(primary.data(Exact), QByteArray("later"));
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);
}

void TestPrimarySelection::onlyWhatIsOfferedAndMadeIsGiven()
{
    PrimarySelection primary;
    QVERIFY(primary.formats().isEmpty());
    QVERIFY(primary.data(Exact).isEmpty());
    int made = 0;
    primary.Offer(offerOf(QStringLiteral("text"), &made), {QStringLiteral("text/plain")});
    // Not offered: not made for it.
    QVERIFY(!primary.hasFormat(Exact));
    QVERIFY(primary.data(Exact).isEmpty());
    QCOMPARE(made, 0);
    // Offered but not made (data that would not fit in memory is none): nothing.
    primary.Offer(
        [&made]() {
            ++made;
            return new QMimeData;
        },
        formats);
    QVERIFY(primary.data(Exact).isEmpty());
    QVERIFY(primary.text().isEmpty());
    QCOMPARE(made, 1);
}

// The text it was made of is about to change: what was made stays, and nothing is made again.
void TestPrimarySelection::whatWasMadeIsKept()
{
    PrimarySelection primary;
    int made = 0;
    primary.Offer(offerOf(QStringLiteral("before"), &made), formats);
    QVERIFY(!primary.IsMade());
    QCOMPARE(primary.data(Exact), QByteArray("before"));
    QVERIFY(primary.IsMade());
    primary.KeepMade();
    QCOMPARE(primary.text(), QStringLiteral("before"));
    QCOMPARE(primary.data(Exact), QByteArray("before"));
    QCOMPARE(made, 1);
    QCOMPARE(primary.formats(), formats);
}

QTEST_APPLESS_MAIN(TestPrimarySelection)

#include "test_primary_selection.moc"
