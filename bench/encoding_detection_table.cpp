// How often the files of an encoding corpus (tests/encoding_corpus/make_corpus.py) open as the
// text they hold, by language, encoding and size, on the language's own desktop and on an
// English one; and, beside it, how often uchardet names an encoding that reads them right.
// Prints Markdown.
//
//     corvane_detection_table CORPUS_FOLDER

#include "documents/memo.h"
#include "tests/encoding_corpus/corpus_check.h"

#include <QApplication>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Every print function writes to this one buffered stream, so the order of their calls in main is
// the order of the report. Progress and errors go to stderr instead, which keeps them out of
// Markdown redirected to a file.
QTextStream out(stdout);

// uchardet, loaded at run time: a comparison, never a part of the program.
class Uchardet {
public:
    // Ends in one of two states: the library open with all five functions found, or m_library null
    // and m_error saying why. Callers therefore need to test only loaded() before they call
    // charset().
    Uchardet()
    {
        m_library = dlopen("libuchardet.so.0", RTLD_NOW);
        if (!m_library) {
            m_error = QString::fromLocal8Bit(dlerror());
            return;
        }
        // dlsym returns untyped addresses, so the signatures in these casts are written by hand.
        // The compiler cannot check them against the library: they must match uchardet's C
        // interface exactly.
        m_new = reinterpret_cast<Handle (*)()>(dlsym(m_library, "uchardet_new"));
        m_handle = reinterpret_cast<int (*)(Handle, const char *, size_t)>(
            dlsym(m_library, "uchardet_handle_data"));
        m_end = reinterpret_cast<void (*)(Handle)>(dlsym(m_library, "uchardet_data_end"));
        m_charset =
            reinterpret_cast<const char *(*)(Handle)>(dlsym(m_library, "uchardet_get_charset"));
        m_delete = reinterpret_cast<void (*)(Handle)>(dlsym(m_library, "uchardet_delete"));
        if (!m_new || !m_handle || !m_end || !m_charset || !m_delete) {
            // A library with only some of the functions counts as not loaded. The pointer is
            // cleared after closing, so that loaded() answers false and the destructor does not
            // close it a second time.
            m_error = QStringLiteral("libuchardet.so.0 lacks a function");
            dlclose(m_library);
            m_library = nullptr;
        }
    }
    ~Uchardet()
    {
        if (m_library)
            dlclose(m_library);
    }
    // A copy would hold the same library pointer, and both destructors would close it.
    Uchardet(const Uchardet &) = delete;
    Uchardet &operator=(const Uchardet &) = delete;

    bool loaded() const { return m_library; }
    const QString &error() const { return m_error; }

    // The charset it names for the whole file; empty when it cannot tell.
    QByteArray charset(const QByteArray &bytes) const
    {
        // A detector made for each call carries nothing over from the file before. The function
        // pointers are called unchecked, so loaded() must be true.
        const Handle detector = m_new();
        m_handle(detector, bytes.constData(), static_cast<size_t>(bytes.size()));
        // Tells the detector that no more bytes follow, so that it settles its answer before it is
        // asked for the name.
        m_end(detector);
        // Copied into a QByteArray while the detector still exists, because the returned pointer
        // belongs to it and must not be used after the delete.
        const QByteArray name(m_charset(detector));
        m_delete(detector);
        return name;
    }

private:
    using Handle = void *;
    void *m_library = nullptr;
    QString m_error;
    Handle (*m_new)() = nullptr;
    int (*m_handle)(Handle, const char *, size_t) = nullptr;
    void (*m_end)(Handle) = nullptr;
    const char *(*m_charset)(Handle) = nullptr;
    void (*m_delete)(Handle) = nullptr;
};

// A count of files read right out of those tried. A default cell, 0 of 0, means that nothing was
// measured, which percent() shows differently from 0 right.
struct Cell {
    int right = 0;
    int total = 0;
    void add(bool isRight)
    {
        ++total;
        right += isRight;
    }
};

QString percent(const Cell &cell)
{
    // Avoids dividing by zero, and keeps "no files" apart from "0.0", where files were tried and
    // none was right.
    if (!cell.total)
        return QStringLiteral("–");
    const double value = 100.0 * cell.right / cell.total;
    // A bare "100" appears only when every file was right. 2999 of 3000 is 99.97, which rounds to
    // "100.0" and so still shows that something was missed.
    return cell.right == cell.total ? QStringLiteral("100") : QString::number(value, 'f', 1);
}

// The values are used as indexes into DesktopNames, Row::program and the other arrays kept by
// desktop, so they must stay 0 and 1, in the order of the names below.
enum Desktop { Own, English };
constexpr const char *DesktopNames[] = {"own", "en_US"};

// One language in one encoding: a row of the tables.
struct Row {
    QString language;
    QString encoding;
    // Indexed by Desktop, then keyed by file size. uchardet needs just one map, as its answer is
    // the same on both desktops.
    QMap<qint64, Cell> program[2];
    QMap<qint64, Cell> uchardet;
};

// One wrong reading of one file on one desktop. It is filled by position in measureFile and
// measureUchardet, so the order of the fields matters.
struct Miss {
    QString file;
    QString written;
    // The encoding the reader settled on, or "(none)" where uchardet gave no name.
    QString readAs;
    qint64 size;
    Desktop desktop;
};

// With `program` each size takes two columns, own and en_US; without it one column, uchardet's,
// whose totals go into the Own slot. Three sizes thus make six columns or three, and the heading,
// the rule under it, the rows and the last line must all agree on that.
void printTable(const QList<Row> &rows, const QList<qint64> &sizes, bool program)
{
    out << "| Language | Encoding |";
    for (const qint64 size : sizes) {
        if (program)
            out << ' ' << CorpusSizeLabel(size) << " own | " << CorpusSizeLabel(size) << " en_US |";
        else
            out << ' ' << CorpusSizeLabel(size) << " |";
    }
    out << "\n|---|---|";
    for (qsizetype i = 0; i < sizes.size() * (program ? 2 : 1); ++i)
        out << "--:|";
    out << '\n';
    // The last line adds up files and does not average the rows' percentages: a row with 1 of 1
    // right and a row with 0 of 3 give 25.0, not 50.
    QMap<qint64, Cell> all[2];
    for (const Row &row : rows) {
        out << "| " << row.language << " | " << row.encoding << " |";
        for (const qint64 size : sizes) {
            for (const Desktop desktop : {Own, English}) {
                if (!program && desktop == English)
                    continue;
                // value() returns an empty cell for a size this row has no files of. It prints as
                // a dash and adds nothing to the totals.
                const Cell cell =
                    program ? row.program[desktop].value(size) : row.uchardet.value(size);
                out << ' ' << percent(cell) << " |";
                all[desktop][size].right += cell.right;
                all[desktop][size].total += cell.total;
            }
        }
        out << '\n';
    }
    out << "| **All** | |";
    for (const qint64 size : sizes) {
        for (const Desktop desktop : {Own, English}) {
            if (program || desktop == Own)
                out << " **" << percent(all[desktop][size]) << "** |";
        }
    }
    out << "\n\n";
}

void printMisses(const QList<Miss> &misses, int shown)
{
    // mid() stops at the end of a shorter list. With 25 misses and `shown` at 20, twenty lines are
    // printed, then "and 5 more".
    for (const Miss &miss : misses.mid(0, shown))
        out << "- " << miss.file << " on the " << DesktopNames[miss.desktop] << " desktop: read as "
            << miss.readAs << '\n';
    if (misses.size() > shown)
        out << "- and " << misses.size() - shown << " more\n";
    out << '\n';
}

// The program's misses grouped by what the file was, what it was read as, at which size, on
// which desktop.
void printKinds(const QList<Miss> &misses)
{
    // Holds pointers into `misses`, which stay valid because the list is not changed while this
    // map exists.
    QMap<QString, QList<const Miss *>> kinds;
    for (const Miss &miss : misses) {
        // The map sorts its keys as text, so the size is padded with zeros to eight digits:
        // 00000500 comes before 00004096, whereas plain "4096" would sort before "500".
        const QString key = QStringLiteral("%1 | %2 | %3 | %4")
                                .arg(miss.written, miss.readAs)
                                .arg(miss.size, 8, 10, QLatin1Char('0'))
                                .arg(QLatin1String(DesktopNames[miss.desktop]));
        kinds[key].append(&miss);
    }
    out << "| Written in | Read as | Size | Desktop | Files | For example |\n"
           "|---|---|---|---|--:|---|\n";
    for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind) {
        // A list exists only because a miss was appended to it, so it has a first element. All its
        // members share the key's four values, and any of them can stand for the group.
        const Miss &first = *kind.value().first();
        out << "| " << first.written << " | " << first.readAs << " | "
            << CorpusSizeLabel(first.size) << " | " << DesktopNames[first.desktop] << " | "
            << kind.value().size() << " | " << first.file << " |\n";
    }
    out << '\n';
}

// What the corpus came to: the rows of the tables and the files read wrong.
struct Measurement {
    // The last row is the one being filled: measureFile appends it and measureUchardet adds to it.
    QList<Row> rows;
    // Each size once, in the order met. main sorts the list before anything is printed, as the
    // columns follow it.
    QList<qint64> sizes;
    QSet<QString> languages;
    QList<Miss> misses;
    QList<Miss> ownCodePageMisses[2]; // the program's, and uchardet's
    QStringList corpusFaults;
    QMap<QByteArray, int> unknownCharsets; // uchardet's answers that ICU has no converter for
};

// uchardet's answer for the file, counted in its row; `ownCodePageRight` says on which desktop
// the desktop's own code page reads the file right.
void measureUchardet(const Uchardet &uchardet, const CorpusFile &file, const CorpusText &text,
                     const bool (&ownCodePageRight)[2], Measurement &measured)
{
    QByteArray charset = uchardet.charset(text.bytes);
    // Its name for Windows-949, which ICU knows by others.
    if (charset == "UHC")
        charset = "windows-949";
    // Decoding is tried only with a name; without one the result is nullopt, which counts as
    // wrong.
    const auto decoded =
        charset.isEmpty() ? std::nullopt : DecodedExactly(text.bytes, charset.constData());
    // measureFile has already returned if the expected text is missing, so two absent texts cannot
    // compare equal here and pass as right.
    const bool right = decoded == text.text;
    if (!charset.isEmpty() && !OpenConverter(charset.constData()))
        ++measured.unknownCharsets[charset];
    // Counted once per file, outside the loop over desktops, since there is a single answer for
    // both.
    measured.rows.last().uchardet[file.size].add(right);
    // One wrong answer is listed twice when the own code pages of both desktops would have read
    // the file right.
    for (const Desktop desktop : {Own, English}) {
        if (!right && ownCodePageRight[desktop])
            measured.ownCodePageMisses[1].append(
                {file.name, file.encoding.name(),
                 charset.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(charset),
                 file.size, desktop});
    }
}

// Opens the file on both desktops, and asks uchardet, counting each answer in the file's row.
void measureFile(TMemo &memo, const Uchardet &uchardet, const CorpusFile &file,
                 Measurement &measured)
{
    const QString encoding = file.encoding.name();
    QList<Row> &rows = measured.rows;
    // Only the last row is compared, so the files of one language and encoding must stand next to
    // each other in the manifest. If another pair came between them, the same pair would get a
    // second row.
    if (rows.isEmpty() || rows.last().language != file.language || rows.last().encoding != encoding)
        rows.append({file.language, encoding, {}, {}});
    measured.languages.insert(file.language);
    if (!measured.sizes.contains(file.size))
        measured.sizes.append(file.size);

    const CorpusText text = LoadCorpusText(file);
    // The row, language and size are noted before this return, so a pair whose files all end here
    // still has a row, filled with dashes. Neither the program nor uchardet is scored on such a
    // file.
    if (!text.text) {
        measured.corpusFaults.append(file.name);
        return;
    }
    // Outlives the loop because measureUchardet needs the flags of both desktops, to judge
    // uchardet's misses by the same measure as the program's.
    bool ownCodePageRight[2] = {};
    for (const Desktop desktop : {Own, English}) {
        const QByteArray locale = desktop == Own ? file.locale : QByteArray(EnglishDesktop);
        const CorpusReading reading = ReadCorpusFile(memo, file, text, locale);
        // Counted before the check below, so that right readings enter the total too; only wrong
        // ones go on to become a Miss.
        rows.last().program[desktop][file.size].add(reading.right);
        ownCodePageRight[desktop] = reading.ownCodePageRight;
        if (reading.right)
            continue;
        const Miss miss{file.name, encoding, reading.detected, file.size, desktop};
        measured.misses.append(miss);
        if (reading.ownCodePageRight)
            measured.ownCodePageMisses[0].append(miss);
    }
    if (uchardet.loaded())
        measureUchardet(uchardet, file, text, ownCodePageRight, measured);
}

void printCorpus(const QList<CorpusFile> &files, const Measurement &measured)
{
    // Counts the whole manifest, including the files named further down as left out.
    QMap<qint64, int> perSize;
    for (const CorpusFile &file : files)
        ++perSize[file.size];
    out << "Corpus: " << files.size() << " files, " << measured.languages.size() << " languages, "
        << measured.rows.size() << " pairs of a language and an encoding; files of each size:";
    // The sizes are distinct, so comparing with the last value is enough to tell where the comma
    // is dropped.
    for (const qint64 size : measured.sizes)
        out << ' ' << CorpusSizeLabel(size) << ' ' << perSize[size]
            << (size == measured.sizes.last() ? "" : ",");
    out << ".\n\n";
    if (!measured.corpusFaults.isEmpty())
        out << "Left out, as ICU does not read them back exactly in their own encoding: "
            << measured.corpusFaults.join(QStringLiteral(", ")) << "\n\n";
}

void printUchardet(const Uchardet &uchardet, const Measurement &measured)
{
    out << "### uchardet: percent whose named encoding reads them right\n\n";
    if (!uchardet.loaded()) {
        out << "Not measured: " << uchardet.error() << "\n\n";
        return;
    }
    out << "The same on both desktops: uchardet does not ask the locale.\n\n";
    printTable(measured.rows, measured.sizes, false);
    if (!measured.unknownCharsets.isEmpty()) {
        out << "Names uchardet gave that ICU has no converter for (counted wrong):";
        for (auto name = measured.unknownCharsets.cbegin(); name != measured.unknownCharsets.cend();
             ++name)
            out << ' ' << name.key() << " (" << name.value() << ')';
        out << "\n\n";
    }
}

// `openings` is the number of files times the two desktops, the base for both counts. The
// program's misses are printed in any case, uchardet's only if it was loaded.
void printOwnCodePageMisses(const Uchardet &uchardet, qsizetype openings,
                            const Measurement &measured)
{
    out << "### Wrong where the desktop's own code page was right\n\n"
        << "Corvane: " << measured.ownCodePageMisses[0].size() << " of " << openings
        << " openings.\n\n";
    printMisses(measured.ownCodePageMisses[0], 20);
    if (!uchardet.loaded())
        return;
    out << "uchardet: " << measured.ownCodePageMisses[1].size() << " of " << openings
        << "; by the name it gave and the size:";
    // Grouped by name and size together, so one charset given wrongly at two sizes makes two
    // entries, sorted as text.
    QMap<QString, int> names;
    for (const Miss &miss : measured.ownCodePageMisses[1])
        ++names[miss.readAs + QLatin1Char(' ') + CorpusSizeLabel(miss.size)];
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        out << ' ' << name.key() << " (" << name.value() << ')'
            << (std::next(name) == names.cend() ? "." : ",");
    out << "\n\n";
    printMisses(measured.ownCodePageMisses[1], 10);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER (written by make_corpus.py)\n", argv[0]);
        return 2;
    }
    QString error;
    const QList<CorpusFile> files = ReadCorpusManifest(QString::fromLocal8Bit(argv[1]), &error);
    // An empty list is the sign of failure, and the reader's message says why. The exit status is
    // 1 here and 2 for wrong usage.
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    const Uchardet uchardet;
    Measurement measured;
    TMemo memo;
    // Files are measured in the manifest's order, on which the grouping into rows depends.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i % 200 == 0)
            std::fprintf(stderr, "%lld of %lld files\n", static_cast<long long>(i),
                         static_cast<long long>(files.size()));
        measureFile(memo, uchardet, files[i], measured);
    }
    // Has to wait until all files are measured and come before the first print, so that the
    // columns run from small to large.
    std::sort(measured.sizes.begin(), measured.sizes.end());

    printCorpus(files, measured);
    out << "### Corvane: percent opened right\n\n"
           "On the language's own desktop (own) and on an English one (en_US).\n\n";
    printTable(measured.rows, measured.sizes, true);
    printUchardet(uchardet, measured);
    printOwnCodePageMisses(uchardet, files.size() * 2, measured);
    out << "### Corvane's misses by kind\n\n";
    if (measured.misses.isEmpty())
        out << "None.\n\n";
    else
        printKinds(measured.misses);
    out.flush();
    return 0;
}
