// A split vector's room is made without zeroing it (DefaultInitAllocator), which is sound only if
// the engine writes every element of it before reading it. Here room never written is visible:
// run alone, every fresh allocation is filled with a poison byte that no text here holds, so a
// read of room shows as poison in the text, the styles or the line index; run under memcheck
// (CTest does when valgrind is installed), the room stays undefined and memcheck reports the
// first use of it. Either way the test first checks that it can see room never written, so it
// cannot pass by not looking.

// clang-format off
#include "ScintillaInternals.h"
// clang-format on

#include "DefaultInitAllocator.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define CORVANE_HAS_MEMCHECK 1
#else
#define RUNNING_ON_VALGRIND 0
#endif

using Corvane::DefaultInitAllocator;
using namespace Scintilla;

namespace {

constexpr unsigned char poison = 0xa5;

bool underMemcheck()
{
    return RUNNING_ON_VALGRIND != 0;
}

} // namespace

// Fresh memory from operator new holds poison, but under memcheck, which tracks it as undefined.
void *operator new(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (!underMemcheck())
        std::memset(p, poison, size);
    return p;
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Whether none of the bytes has been written since it was allocated: undefined to memcheck, or
// all poison.
bool neverWritten(const void *p, size_t bytes)
{
#ifdef CORVANE_HAS_MEMCHECK
    if (underMemcheck()) {
        // Memcheck's validity bits, one byte of them a byte: 0xff where undefined.
        std::vector<unsigned char> bits(bytes);
        if (VALGRIND_GET_VBITS(p, bits.data(), bytes) != 1)
            return false;
        return std::all_of(bits.begin(), bits.end(), [](unsigned char b) { return b == 0xff; });
    }
#endif
    const auto *b = static_cast<const unsigned char *>(p);
    return std::all_of(b, b + bytes, [](unsigned char c) { return c == poison; });
}

// A value with a constructor of its own, which default-initialising runs.
struct Seven {
    int value = 7;
};

template <typename T> using RoomVector = std::vector<T, DefaultInitAllocator<T>>;

// What a vector of T made with the allocator leaves of its room, against one without it.
template <typename T> QString roomOf()
{
    const size_t n = 1000;
    RoomVector<T> room;
    room.resize(n);
    if (!neverWritten(room.data(), n * sizeof(T)))
        return QStringLiteral("resize() wrote the room");
    // A plain vector zeroes its room: the check tells them apart.
    std::vector<T> zeroed;
    zeroed.resize(n);
    if (neverWritten(zeroed.data(), n * sizeof(T)))
        return QStringLiteral("a plain vector's zeroed room looks never written");

    // Grown, the vector keeps what it held and leaves the rest.
    RoomVector<T> grown{T(1), T(2), T(3)};
    grown.resize(3 * n);
    if (grown[0] != T(1) || grown[1] != T(2) || grown[2] != T(3))
        return QStringLiteral("growing lost what the vector held");
    if (!neverWritten(grown.data() + 3, (3 * n - 3) * sizeof(T)))
        return QStringLiteral("growing wrote the room");

    // Made with a value, an element is that value.
    RoomVector<T> valued;
    valued.resize(n, T(9));
    if (std::count(valued.begin(), valued.end(), T(9)) != std::ptrdiff_t(n))
        return QStringLiteral("resize(n, value) left elements without the value");
    return QString();
}

// Text of letters and line ends in both conventions, without the poison byte.
std::string randomText(QRandomGenerator &random, size_t length)
{
    std::string text(length, 'a');
    for (char &c : text) {
        const int pick = random.bounded(40);
        c = pick == 0 ? '\n' : pick == 1 ? '\r' : char('a' + random.bounded(26));
    }
    return text;
}

// What is wrong with a document against the text it should hold: its bytes, its styles (all
// 0, as none were set), the NUL after its text, and where each of its lines starts.
QString documentFault(Document &doc, const std::string &text)
{
    const Sci::Position length = doc.Length();
    if (length != Sci::Position(text.size()))
        return QStringLiteral("%1 bytes, expected %2").arg(length).arg(text.size());
    std::string held(size_t(length), '\0');
    doc.GetCharRange(held.data(), 0, length);
    if (held != text)
        return QStringLiteral("the text differs at %1")
            .arg(std::mismatch(held.begin(), held.end(), text.begin()).first - held.begin());
    for (Sci::Position i = 0; i < length; ++i)
        if (doc.StyleIndexAt(i) != 0)
            return QStringLiteral("byte %1 has style %2").arg(i).arg(doc.StyleIndexAt(i));
    if (doc.BufferPointer()[length] != '\0')
        return QStringLiteral("no NUL after the text");
    std::vector<Sci::Position> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.push_back(Sci::Position(i + 1));
    if (doc.LinesTotal() != Sci::Line(starts.size()))
        return QStringLiteral("%1 lines, expected %2").arg(doc.LinesTotal()).arg(starts.size());
    for (size_t line = 0; line < starts.size(); ++line)
        if (doc.LineStart(Sci::Line(line)) != starts[line])
            return QStringLiteral("line %1 starts at %2, expected %3")
                .arg(line)
                .arg(doc.LineStart(Sci::Line(line)))
                .arg(starts[line]);
    return QString();
}

// Edits at random places: insertions long and short, deletions, undone and redone.
QString editFault(Document &doc, std::string &text, QRandomGenerator &random)
{
    for (int step = 0; step < 120; ++step) {
        const auto at = Sci::Position(random.bounded(qint64(text.size()) + 1));
        if (random.bounded(3) > 0 || text.empty()) {
            const std::string inserted =
                randomText(random, size_t(random.bounded(random.bounded(2) ? 8 : 3000)));
            doc.InsertString(at, inserted.data(), Sci::Position(inserted.size()));
            text.insert(size_t(at), inserted);
        } else {
            const Sci::Position n =
                std::min<Sci::Position>(random.bounded(600), Sci::Position(text.size()) - at);
            doc.DeleteChars(at, n);
            text.erase(size_t(at), size_t(n));
        }
        if (step % 10 == 9) {
            const QString fault = documentFault(doc, text);
            if (!fault.isEmpty())
                return QStringLiteral("after edit %1: %2").arg(step).arg(fault);
        }
    }
    return QString();
}

} // namespace

class TestDefaultInitAllocator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roomIsLeftAsItIs();
    void aLoadedDocumentWritesItsRoomBeforeReadingIt();
    void anEditedDocumentWritesItsRoomBeforeReadingIt();
    void aSplitVectorsEmptyElementsAreWritten();
};

// CTest says when it runs the test under memcheck: then it must be there to watch.
void TestDefaultInitAllocator::initTestCase()
{
    if (qEnvironmentVariableIsSet("CORVANE_EXPECT_MEMCHECK")) {
#ifndef CORVANE_HAS_MEMCHECK
        QFAIL("built without valgrind's memcheck.h: memcheck's validity bits cannot be read");
#endif
        QVERIFY2(underMemcheck(), "not running under memcheck");
    }
}

void TestDefaultInitAllocator::roomIsLeftAsItIs()
{
    for (const QString &fault :
         {roomOf<char>(), roomOf<int>(), roomOf<Sci::Position>(), roomOf<double>()})
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A type with a constructor is still constructed.
    RoomVector<Seven> sevens;
    sevens.resize(100);
    QCOMPARE(std::count_if(sevens.begin(), sevens.end(), [](Seven s) { return s.value == 7; }),
             std::ptrdiff_t(100));
}

// A file's text as the editor loads it: a document of its size made first, its line index at
// the number of lines, then the text given a piece at a time.
void TestDefaultInitAllocator::aLoadedDocumentWritesItsRoomBeforeReadingIt()
{
    QRandomGenerator random(20261217u);
    std::string text = randomText(random, 100000);
    const Sci::Line lines = std::count(text.begin(), text.end(), '\n') + 1;
    auto *doc = new Document(SC_DOCUMENTOPTION_DEFAULT);
    doc->AddRef();
    doc->SetUndoCollection(false);
    doc->Allocate(Sci::Position(text.size()));
    doc->AllocateLines(lines);
    for (size_t at = 0; at < text.size(); at += 7919)
        QCOMPARE(
            doc->AddData(text.data() + at, Sci_Position(std::min<size_t>(7919, text.size() - at))),
            0);
    doc->SetUndoCollection(true);
    QString fault = documentFault(*doc, text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = editFault(*doc, text, random);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    doc->Release();
}

// A document made empty and edited, undone and redone: its buffers grow as the edits need.
void TestDefaultInitAllocator::anEditedDocumentWritesItsRoomBeforeReadingIt()
{
    QRandomGenerator random(17122026u);
    auto *doc = new Document(SC_DOCUMENTOPTION_DEFAULT);
    doc->AddRef();
    std::string text;
    QString fault = editFault(*doc, text, random);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const std::string edited = text;
    while (doc->CanUndo())
        doc->Undo();
    fault = documentFault(*doc, std::string());
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("undone: %1").arg(fault)));
    while (doc->CanRedo())
        doc->Redo();
    fault = documentFault(*doc, edited);
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("redone: %1").arg(fault)));
    doc->Release();
}

// Elements added empty (EnsureLength, as the per-line data grows) are 0, the one after the end
// that BufferPointer promises is 0, and a gap moved over the room copies only what was written.
void TestDefaultInitAllocator::aSplitVectorsEmptyElementsAreWritten()
{
    // The 0 after the elements that BufferPointer gives is written there, not found in the room.
    SplitVector<int> fresh;
    fresh.ReAllocate(100);
    const int three[] = {1, 2, 3};
    fresh.InsertFromArray(0, three, 0, 3);
    QCOMPARE(fresh.BufferPointer()[3], 0);

    SplitVector<int> v;
    v.ReAllocate(4000);
    std::vector<int> model;
    QRandomGenerator random(42u);
    for (int step = 0; step < 200; ++step) {
        const auto at = ptrdiff_t(random.bounded(qint64(model.size()) + 1));
        switch (random.bounded(3)) {
        case 0: {
            const ptrdiff_t length = ptrdiff_t(model.size()) + random.bounded(50);
            v.EnsureLength(length);
            model.resize(size_t(length), 0);
            break;
        }
        case 1:
            v.Insert(at, step + 1);
            model.insert(model.begin() + at, step + 1);
            break;
        default: {
            const ptrdiff_t n =
                std::min<ptrdiff_t>(random.bounded(20), ptrdiff_t(model.size()) - at);
            v.DeleteRange(at, n);
            model.erase(model.begin() + at, model.begin() + at + n);
        }
        }
        QCOMPARE(v.Length(), ptrdiff_t(model.size()));
        std::vector<int> held(model.size());
        v.GetRange(held.data(), 0, v.Length());
        QVERIFY2(held == model, qPrintable(QStringLiteral("step %1").arg(step)));
    }
    // A pointer to a range across the gap and one to the whole buffer see the same.
    if (model.size() > 10) {
        const int *range = v.RangePointer(3, ptrdiff_t(model.size()) - 6);
        QVERIFY(std::equal(model.begin() + 3, model.end() - 3, range));
    }
    const int *all = v.BufferPointer();
    QVERIFY(std::equal(model.begin(), model.end(), all));
    QCOMPARE(all[model.size()], 0);
}

QTEST_GUILESS_MAIN(TestDefaultInitAllocator)

#include "test_default_init_allocator.moc"
