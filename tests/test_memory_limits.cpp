// The memory available to the program under the limits of control groups and of its address
// space, read from a fixture folder standing in for /sys/fs/cgroup (and fixture /proc files),
// and what an open and a paste do when the text would not fit.

#include "documents/memo.h"
#include "files/read_text_file.h"
#include "platform/available_memory.h"
#include "platform/platform_error.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QDir>
#include <QMdiArea>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The 64-bit type matters: products such as 1024 * MB and the sums made from them are then
// computed without overflowing an int.
constexpr qint64 MB = 1 << 20;
// The cast comes before the shift, because 22 << 30 does not fit a 32-bit int.
constexpr qint64 Plenty = qint64(22) << 30; // MemAvailable in every case but one

// A stand-in for the kernel's files: /proc/meminfo, /proc/self/cgroup and the control groups'
// folders, each given as a path under the cgroup root and its files' contents.
struct KernelFixture {
    // One line per hierarchy, as id:controllers:path. An entry such as "0::/a/b" has an empty
    // controller list and stands for the unified hierarchy.
    QByteArray cgroupList;
    QList<std::pair<QString, QByteArray>> files; // path under the cgroup root, contents
    // In bytes, but written to the fixture in whole kB, so a value that is not a multiple of 1024
    // would not come back exactly.
    qint64 memAvailable = Plenty;
};

// Writes the fixture into `dir` and returns where its figures are read.
MemorySources writeFixture(const QTemporaryDir &dir, const KernelFixture &fixture)
{
    MemorySources sources;
    sources.meminfo = dir.filePath(QStringLiteral("meminfo"));
    sources.cgroups = dir.filePath(QStringLiteral("cgroup"));
    sources.cgroupRoot = dir.filePath(QStringLiteral("sys-fs-cgroup"));
    sources.status = dir.filePath(QStringLiteral("status"));
    // MemFree is deliberately a different and smaller figure than the usual MemAvailable (19492328
    // kB against 23068672 kB), so reading the wrong line changes the result and fails the
    // comparison.
    const QByteArray meminfo = "MemTotal:       24683496 kB\nMemFree:        19492328 kB\n"
                               "MemAvailable:   " +
                               QByteArray::number(fixture.memAvailable / 1024) +
                               " kB\nBuffers:          212304 kB\n";
    if (!WriteBytes(sources.meminfo, meminfo) || !WriteBytes(sources.cgroups, fixture.cgroupList) ||
        !WriteBytes(sources.status, "Name:\tcorvane\nVmSize:\t  812345 kB\n") ||
        !QDir().mkpath(sources.cgroupRoot))
        qFatal("cannot write the kernel fixture");
    // Files left by an earlier fixture in the same folder are not removed. A second call must
    // therefore list every file whose contents should change. The paths stay the same from call to
    // call.
    for (const auto &[path, contents] : fixture.files) {
        const QString file = sources.cgroupRoot + QLatin1Char('/') + path;
        if (!QDir().mkpath(QFileInfo(file).path()) || !WriteBytes(file, contents))
            qFatal("cannot write %s", qPrintable(file));
    }
    return sources;
}

// The trailing newline matches how the kernel ends these one-value files, so the reader has to
// cope with it.
QByteArray number(qint64 value)
{
    return QByteArray::number(value) + '\n';
}

// Builds the part of memory.stat that counts cached files, with other lines around it so that the
// two figures must be found by name. `prefix` is empty for the unified hierarchy and "total_" for
// the older one, whose totals include the groups below.
QByteArray fileCache(const char *prefix, qint64 active, qint64 inactive)
{
    return QByteArray("anon 1234\n") + prefix + "active_file " + QByteArray::number(active) + '\n' +
           prefix + "inactive_file " + QByteArray::number(inactive) + "\nshmem 0\n";
}

// A control group of the unified hierarchy with a limit of `max` of which `current` is used.
KernelFixture unifiedGroup(const QByteArray &max, qint64 current)
{
    // Only the innermost group gets a limit and a usage. Its parent, user.slice, has no files
    // until a test adds them, so a missing file there must not count as a limit.
    return {"0::/user.slice/app.scope\n",
            {{QStringLiteral("cgroup.controllers"), "cpu memory pids\n"},
             {QStringLiteral("user.slice/app.scope/memory.max"), max},
             {QStringLiteral("user.slice/app.scope/memory.current"), number(current)}}};
}

// Limits the address space to what is mapped now and `room` more, while it lives.
class AddressSpaceLimit {
public:
    // RLIMIT_AS counts mapped addresses, not memory in use, so the starting point is VmSize. With
    // 812345 kB mapped and 64 MB of room, the limit becomes 812345 * 1024 + 67108864 bytes.
    explicit AddressSpaceLimit(qint64 room)
    {
        ::getrlimit(RLIMIT_AS, &m_old);
        const QByteArray status = ReadBytes(QStringLiteral("/proc/self/status"));
        const qsizetype at = status.indexOf("VmSize:");
        // Skips the seven characters of "VmSize:" and stops at the line's end. From "\t  812345
        // kB" trimming and splitting leave "812345"; a figure that does not parse gives 0, and
        // then no limit is set.
        const qint64 mapped = status.mid(at + 7, status.indexOf('\n', at) - at - 7)
                                  .trimmed()
                                  .split(' ')
                                  .value(0)
                                  .toLongLong();
        // Starting from the old values keeps the hard limit as it was. Only the soft limit drops,
        // which an ordinary process may raise again, so the destructor can undo it.
        rlimit limit = m_old;
        limit.rlim_cur = static_cast<rlim_t>(mapped * 1024 + room);
        m_set = mapped > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_old); }
    // A copy would lift the limit when it was destroyed, while the original was still meant to
    // hold it.
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    // Tests check this first: without the limit in force, their later checks would say nothing
    // about it.
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Reads the memory available from the fixture's files while it lives.
class MemoryFromFixture {
public:
    explicit MemoryFromFixture(const MemorySources &sources)
    {
        SetMemorySourcesForTesting(sources);
    }
    // Goes back to the default sources, not to those set before. Where two of these overlap in one
    // test, the later one takes over when it is made, and both end by restoring the defaults.
    ~MemoryFromFixture() { SetMemorySourcesForTesting(MemorySources()); }
    MemoryFromFixture(const MemoryFromFixture &) = delete;
    MemoryFromFixture &operator=(const MemoryFromFixture &) = delete;
};

} // namespace

// Each test, and each data row of a test, gets a new folder from init(); cleanup() deletes it
// together with any frame the test made through typedDocument().
class TestMemoryLimits : public QObject {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;
    // Stays null in tests that need no window. Deleting it is then harmless.
    TMainForm2 *frame = nullptr;

    // A new document in a shown frame, with the text typed into it.
    TChildForm *typedDocument(const char *text)
    {
        // Owned by the test object until cleanup(). Call this once per test, since a second call
        // would overwrite the pointer to the first frame.
        frame = new TMainForm2;
        frame->show();
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QTest::keyClicks(child->Memo(), text);
        return child;
    }

private Q_SLOTS:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        delete frame;
        // Reset because the next test may make no frame, and its cleanup would otherwise delete
        // this one again. `dir` needs no reset, as init() always replaces it.
        frame = nullptr;
        delete dir;
    }

    void theLeastRoomOfTheMachineAndEveryGroupAbove_data()
    {
        QTest::addColumn<KernelFixture>("fixture");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("no limit: the machine's") << unifiedGroup("max\n", 900 * MB) << Plenty;
        KernelFixture fixture = unifiedGroup("max\n", 900 * MB);
        fixture.memAvailable = 300 * MB;
        QTest::newRow("the machine has less") << fixture << 300 * MB;
        // 700 MB allowed less 650 MB used leaves 50 MB, far below what the machine has.
        QTest::newRow("its own group's limit")
            << unifiedGroup(number(700 * MB), 650 * MB) << 50 * MB;
        // Usage can stand above the limit. 700 - 710 would be -10 MB, and the answer must be 0,
        // not a negative number.
        QTest::newRow("over its limit") << unifiedGroup(number(700 * MB), 710 * MB) << qint64(0);

        fixture = unifiedGroup("max\n", 600 * MB);
        fixture.files += {{QStringLiteral("user.slice/memory.max"), number(700 * MB)},
                          {QStringLiteral("user.slice/memory.current"), number(600 * MB)}};
        // The process's own group has no limit, yet its parent allows 700 MB and uses 600 MB, so
        // 100 MB is left. Looking only at the innermost group would give the machine's figure.
        QTest::newRow("a group above it") << fixture << 100 * MB;
        fixture.files +=
            {{QStringLiteral("user.slice/memory.stat"), fileCache("", 150 * MB, 250 * MB)}};
        // Both active and inactive file pages can be reclaimed: 700 - 600 + 150 + 250 = 500 MB.
        QTest::newRow("the files it read count as room") << fixture << 500 * MB;

        // The older hierarchies, under the names of their controllers; no limit is the largest
        // number of pages. The unified one beside them has no memory controller.
        fixture = {"12:pids:/a/b\n4:memory:/a/b\n0::/a/b\n",
                   {{QStringLiteral("memory/a/b/memory.limit_in_bytes"), "9223372036854771712\n"},
                    {QStringLiteral("memory/a/b/memory.usage_in_bytes"), number(900 * MB)},
                    {QStringLiteral("memory/a/memory.limit_in_bytes"), number(1024 * MB)},
                    {QStringLiteral("memory/a/memory.usage_in_bytes"), number(900 * MB)},
                    {QStringLiteral("memory/a/memory.stat"),
                     "cache 100\nactive_file 999999999\n" + fileCache("total_", 0, 100 * MB)},
                    {QStringLiteral("pids/a/memory.limit_in_bytes"), number(MB)},
                    {QStringLiteral("unified/a/b/cgroup.procs"), "1\n"}}};
        // The parent group decides: 1024 - 900 + 100 = 224 MB. The plain active_file line must be
        // ignored in favour of the "total_" ones, and the 1 MB limit in the pids folder must not
        // be read at all.
        QTest::newRow("the older hierarchy") << fixture << 224 * MB;
        fixture.cgroupList = "4:cpu,memory:/a/b\n";
        fixture.files = {{QStringLiteral("cpu,memory/memory.limit_in_bytes"), number(512 * MB)},
                         {QStringLiteral("cpu,memory/memory.usage_in_bytes"), number(12 * MB)}};
        // The list names /a/b, but no such folder exists under the controller's; the limit lies at
        // its top. The walk upwards must reach that folder too, giving 512 - 12 = 500 MB.
        QTest::newRow("a container's own group shown as the root") << fixture << 500 * MB;
    }
    void theLeastRoomOfTheMachineAndEveryGroupAbove()
    {
        QFETCH(KernelFixture, fixture);
        QFETCH(qint64, expected);
        QCOMPARE(AvailableMemory(writeFixture(*dir, fixture)), expected);
    }

    void theAddressSpaceLimitCountsWhatIsMapped()
    {
        const MemorySources kernel;
        const qint64 unlimited = AvailableMemory(kernel);
        {
            const AddressSpaceLimit limit(64 * MB);
            QVERIFY(limit.isSet());
            const qint64 room = AvailableMemory(kernel);
            // The figure may fall somewhat below 64 MB because the process can map more between
            // setting the limit and asking. It must not exceed the room given.
            QVERIFY2(room > 32 * MB && room <= 64 * MB, qPrintable(QString::number(room)));
        }
        QVERIFY(AvailableMemory(kernel) > 64 * MB);
        // Shows that the machine itself offers more than 64 MB, so the smaller figure above came
        // from the limit.
        QVERIFY(unlimited > 64 * MB);
    }

    void anOpenThatWouldPassTheLimitIsRefusedAndOtherTextStays()
    {
        ScriptedDialogs dialogs;
        TChildForm *typed = typedDocument("unsaved");
        const QString file = Fixture(*dir, QStringLiteral("big.txt"), QByteArray(3 * MB, 'x'));

        // 2 MB left under the limit, though the group has read the file into its cache.
        KernelFixture fixture = unifiedGroup(number(700 * MB), 698 * MB);
        const MemoryFromFixture tight(writeFixture(*dir, fixture));
        dialogs.chooseFile(file);
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        // Only the typed document's window is left: the refused open leaves no empty child behind.
        QCOMPARE(Item<QMdiArea>(*frame, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(MemoBytes(typed), QByteArray("unsaved"));
        QVERIFY(Recent(*frame).recentFiles().isEmpty());

        // With 200 MB of file cache counted as room, 2 + 200 = 202 MB is left and the same 3 MB
        // file now opens.
        fixture.files +=
            {{QStringLiteral("user.slice/app.scope/memory.stat"), fileCache("", 0, 200 * MB)}};
        const MemoryFromFixture cached(writeFixture(*dir, fixture));
        dialogs.chooseFile(file);
        Item(*frame, "Browse1")->trigger();
        QCOMPARE(MemoBytes(frame->ActiveMDIChild()).size(), 3 * MB);
        // Still the one error from the first attempt, so the second open reported nothing.
        QCOMPARE(dialogs.errors().size(), 1);
    }

    void aPasteThatWouldPassTheLimitIsRefusedAndTheTextStays()
    {
        ScriptedDialogs dialogs;
        TChildForm *child = typedDocument("kept");
        child->Memo()->selectAll();
        QGuiApplication::clipboard()->setText(QString(2 * MB, QLatin1Char('p')));

        {
            const MemoryFromFixture tight(
                writeFixture(*dir, unifiedGroup(number(700 * MB), 697 * MB)));
            // The group has 3 MB left and the text is 2 MB as bytes, yet the paste is refused:
            // room is needed for more than one byte per character.
            Item(*frame, "Paste1")->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(MemoBytes(child), QByteArray("kept"));
            QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        }
        const MemoryFromFixture roomy(writeFixture(*dir, unifiedGroup(number(700 * MB), 600 * MB)));
        // Selected again so that the paste replaces "kept" whatever the refusal did to the
        // selection.
        child->Memo()->selectAll();
        Item(*frame, "Paste1")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(MemoBytes(child), QByteArray(2 * MB, 'p'));
        QCOMPARE(dialogs.errors().size(), 1);
    }

    // A copy, a cut or a paste makes copies of the text: where they would not fit under the
    // address-space limit, each is refused before anything changes, and the document and the
    // clipboard stay as they were.
    void copiesThatWouldNotFitAreRefused_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how :
             {"Ctrl+C", "Ctrl+X", "Copy menu", "Cut menu", "Ctrl+V", "Paste menu"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void copiesThatWouldNotFitAreRefused()
    {
        QFETCH(QString, how);
        ScriptedDialogs dialogs;
        TMemo *memo = typedDocument("")->Memo();
        const QByteArray text(40 * MB, 'd');
        // Appended straight to the editor, since typing 40 MB key by key would take far too long.
        // The length is passed along, so the text needs no terminator.
        memo->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, text.size(), text.constData());
        memo->selectAll();
        const bool pasting =
            how.contains(QLatin1String("V")) || how.contains(QLatin1String("Paste"));
        // A small known text shows whether a refused copy or cut touched the clipboard. For a
        // paste, 40 M characters take 80 MB as UTF-16 before any further copy is made.
        const QString clipboard =
            pasting ? QString(40 * MB, QLatin1Char('p')) : QStringLiteral("before");
        QGuiApplication::clipboard()->setText(clipboard);

        {
            // Set only after the document and the clipboard are filled, so the 100 MB is room for
            // new copies alone.
            const AddressSpaceLimit limit(100 * MB);
            QVERIFY(limit.isSet());
            if (how == QLatin1String("Ctrl+C"))
                QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
            else if (how == QLatin1String("Ctrl+X"))
                QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
            else if (how == QLatin1String("Ctrl+V"))
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            else if (how == QLatin1String("Copy menu"))
                Item(*frame, "Copy1")->trigger();
            else if (how == QLatin1String("Cut menu"))
                Item(*frame, "Cut1")->trigger();
            else
                Item(*frame, "Paste1")->trigger();
            QCoreApplication::processEvents();
        }
        // Checked once the limit is lifted, because reading back 40 MB texts for comparison needs
        // memory of its own.
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        QVERIFY(MemoBytes(frame->ActiveMDIChild()) == text);
        QVERIFY(QGuiApplication::clipboard()->text() == clipboard);
    }

    void aFileLargerThanTheMemoryLeftIsRefusedUnread()
    {
        const QString file = Fixture(*dir, QStringLiteral("larger.txt"), QByteArray(3 * MB, 'x'));
        const MemoryFromFixture tight(writeFixture(*dir, unifiedGroup(number(700 * MB), 698 * MB)));
        qint64 read = 0;
        try {
            // With no capacity limit passed, only the 2 MB left can stop this 3 MB read. The
            // callback notes progress and returns true to go on; `read` staying 0 shows the
            // refusal came before any progress was reported.
            ReadTextFile(file, NoCapacityLimit, [&](qint64 done, qint64) {
                read = done;
                return true;
            });
            QFAIL("no failure raised");
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(), CapacityExceededMessage());
        }
        QCOMPARE(read, 0);
    }
};

CORVANE_TEST_MAIN(TestMemoryLimits)
#include "test_memory_limits.moc"
