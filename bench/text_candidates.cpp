// How the structures that could hold a document's text compare on what the editor does with it:
// loading, a keystroke beside the last and far from it, and reading. Run by hand:
//
//     ./corvane_text_candidates [MiB]    (default 1024)
//
// Each candidate holds the same text of lines; the figures are medians of a few runs, in
// microseconds for the edits and milliseconds for the rest.

#include "bench/measuring.h"
#include "ScintillaInternals.h"
#include "TextBlocks.h"

#include <QByteArray>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace Scintilla;

namespace {

// A piece table: the loaded text whole and never moved, what is typed appended to a second
// buffer, and the text a list of pieces of either, with where each starts.
class PieceTable {
public:
    ptrdiff_t Length() const noexcept { return length; }

    void InsertFromArray(ptrdiff_t position, const char *s, ptrdiff_t, ptrdiff_t insertLength)
    {
        if (appended.empty() && position == length) {
            // Loading: the original buffer was reserved for the whole text, so it never moves.
            original.insert(original.end(), s, s + insertLength);
            pieces.assign(1, {original.data(), ptrdiff_t(original.size())});
            starts.assign(1, 0);
            length += insertLength;
            seen = {};
            return;
        }
        const size_t split = Split(position);
        const size_t added = appended.size();
        // The appended buffer is kept from moving: it is reserved once, large enough here.
        appended.insert(appended.end(), s, s + insertLength);
        pieces.insert(pieces.begin() + split, {appended.data() + added, insertLength});
        starts.insert(starts.begin() + split, position);
        for (size_t p = split + 1; p < starts.size(); ++p)
            starts[p] += insertLength;
        length += insertLength;
        seen = {};
    }

    char ValueAt(ptrdiff_t position) const noexcept
    {
        const ptrdiff_t offset = position - seen.start;
        if (static_cast<size_t>(offset) < static_cast<size_t>(seen.length))
            return seen.bytes[offset];
        if (position < 0 || position >= length)
            return 0;
        const size_t p =
            std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
        seen = {starts[p], pieces[p].length, pieces[p].bytes};
        return seen.bytes[position - seen.start];
    }

    void ReAllocate(ptrdiff_t size)
    {
        // The text's own size and the keystrokes at its end that still load into it.
        original.reserve(size + 4096);
        appended.reserve(1 << 20);
    }

private:
    struct Piece {
        const char *bytes;
        ptrdiff_t length;
    };
    struct Seen {
        ptrdiff_t start = 0;
        ptrdiff_t length = 0;
        const char *bytes = nullptr;
    };
    std::vector<char> original;
    std::vector<char> appended;
    std::vector<Piece> pieces;
    std::vector<ptrdiff_t> starts;
    ptrdiff_t length = 0;
    mutable Seen seen;

    // The index of the piece that starts at position, cutting one in two where needed.
    size_t Split(ptrdiff_t position)
    {
        if (position >= length)
            return pieces.size();
        const size_t p =
            std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
        const ptrdiff_t offset = position - starts[p];
        if (offset == 0)
            return p;
        const Piece tail{pieces[p].bytes + offset, pieces[p].length - offset};
        pieces[p].length = offset;
        pieces.insert(pieces.begin() + p + 1, tail);
        starts.insert(starts.begin() + p + 1, position);
        return p + 1;
    }
};

double MicrosecondsOf(const std::function<void()> &work)
{
    return MillisecondsOf(work) * 1000.0;
}

// Loads the text a megabyte at a time, as the program's loader does; then types a byte at the
// end, at the start (far from the last), and beside it; then reads every byte of 64 MiB in
// order, as layout and search do.
template <typename Text>
void Measure(const char *name, Text &text, const QByteArray &megabyte, ptrdiff_t megabytes)
{
    const double load = MillisecondsOf([&] {
        for (ptrdiff_t i = 0; i < megabytes; ++i)
            text.InsertFromArray(text.Length(), megabyte.constData(), 0, megabyte.size());
    });
    std::vector<double> far;
    std::vector<double> near;
    for (int run = 0; run < 5; ++run) {
        text.InsertFromArray(text.Length(), "x", 0, 1);
        far.push_back(MicrosecondsOf([&] { text.InsertFromArray(0, "x", 0, 1); }));
        near.push_back(MicrosecondsOf([&] { text.InsertFromArray(1, "x", 0, 1); }));
    }
    unsigned sum = 0;
    const ptrdiff_t middle = text.Length() / 2;
    const double read = MillisecondsOf([&] {
        for (ptrdiff_t p = middle; p < middle + (64 << 20); ++p)
            sum += static_cast<unsigned char>(text.ValueAt(p));
    });
    std::printf("%-26s %9.0f %11.1f %11.1f %9.0f %8.2fx %s\n", name, load, MedianOf(far),
                MedianOf(near), read, double(PeakRssKb()) * 1024.0 / double(megabytes << 20),
                sum ? "" : " ");
    std::fflush(stdout);
}

template <typename Text>
void MeasureAlone(const char *name, const QByteArray &megabyte, ptrdiff_t megabytes,
                  const std::function<std::unique_ptr<Text>()> &make)
{
    // Each in a process of its own, so that its peak is its own.
    std::fflush(stdout);
    if (fork() == 0) {
        std::unique_ptr<Text> text = make();
        Measure(name, *text, megabyte, megabytes);
        std::_Exit(0);
    }
    int status = 0;
    wait(&status);
}

} // namespace

int main(int argc, char *argv[])
{
    const ptrdiff_t megabytes = argc > 1 ? std::atol(argv[1]) : 1024;
    QByteArray megabyte;
    while (megabyte.size() < (1 << 20))
        megabyte += "The quick brown fox jumps over the lazy dog, and on it goes: 0123456789\n";
    megabyte.truncate(1 << 20);
    std::printf("%lld MiB of lines\n%-26s %9s %11s %11s %9s %9s\n", (long long)megabytes,
                "candidate", "load ms", "far key us", "near key us", "read ms", "peak");
    MeasureAlone<SplitVector<char>>("one gap", megabyte, megabytes, [&] {
        auto text = std::make_unique<SplitVector<char>>();
        text->ReAllocate((megabytes << 20) + (64 << 10));
        return text;
    });
    for (ptrdiff_t blockSize : {16 << 10, 64 << 10, 256 << 10}) {
        char name[64];
        std::snprintf(name, sizeof name, "blocks of %td KB", blockSize >> 10);
        MeasureAlone<TextBlocks>(name, megabyte, megabytes, [&] {
            auto text = std::make_unique<TextBlocks>(blockSize);
            text->ReAllocate(megabytes << 20);
            return text;
        });
    }
    MeasureAlone<PieceTable>("piece table", megabyte, megabytes, [&] {
        auto text = std::make_unique<PieceTable>();
        text->ReAllocate(megabytes << 20);
        return text;
    });
    return 0;
}
