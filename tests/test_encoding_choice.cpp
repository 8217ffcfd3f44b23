#include "documents/child.h"
#include "documents/memo.h"
#include "encoding/encoding_detection.h"
#include "encoding/text_encoding.h"
#include "files/encoding_choice.h"
#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/open_and_save.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_main.h"
#include "tests/support/user_locale.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QToolButton>

namespace {

const QString Opened = QStringLiteral("File Opened\rClick OK to continue.");
const QString Saved = QStringLiteral("File Saved\rClick OK to continue.");

QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    QByteArray bytes = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : bytes;
}

// What a screen reader hears of the document window beside its name.
QString describedEncoding(TChildForm *child)
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(child);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(child->Memo());
    const QString described = window ? window->text(QAccessible::Description) : QString();
    // The editor, which screen readers land on, says the same.
    return editor && editor->text(QAccessible::Description) == described ? described
                                                                         : QStringLiteral("?");
}

// A few lines of a letter, long enough to tell its language by.
QString letter(const QString &sentences, int times = 6)
{
    return (sentences + QStringLiteral("\r\n")).repeated(times);
}

} // namespace

// Files without a byte order mark in the encodings their languages use, opened by their users
// and by others: each read as its text, saved unchanged, and taking what is typed.
class TestEncodingChoice : public QObject, protected FrameFixture {
    Q_OBJECT

    QString fixture(const QString &name, const QByteArray &bytes) const
    {
        return Fixture(*dir, name, bytes);
    }
    void save() { Item<QToolButton>(*frame, "SpeedButton2")->click(); }
    TChildForm *browse(ScriptedDialogs &dialogs, const QString &file)
    {
        return Browse(*frame, dialogs, file);
    }

private Q_SLOTS:
    void init() { openFrame(); }
    void cleanup() { closeFrame(); }

    void eachFileOpensInItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("encoding"); // Qt's name for it
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named"); // as the document window describes it
        QTest::addColumn<QString>("typed");
        const QString russian = letter(QStringLiteral(
            "Съешь же ещё этих мягких французских булок, да выпей чаю. Редактор открывает файл "
            "и сохраняет его в той же кодировке, в которой он был написан."));
        const QString japanese = letter(QStringLiteral(
            "日本語の文章を編集して、同じ文字コードで保存します。ファイルを開くと、テキストが"
            "正しく表示されることを確かめてください。"));
        const QString traditional = letter(QStringLiteral(
            "這是一個繁體中文的文件。編輯器打開檔案以後，應該以原來的編碼儲存，不會變成亂碼。"));
        const QString simplified = letter(QStringLiteral(
            "这是一个简体中文的文件，𠮷野家的名字。编辑器打开文件以后，应该用原来的编码保存。"));
        const QString polish =
            letter(QStringLiteral("Edytor otwiera plik i zapisuje go w tym samym kodowaniu. Źródło "
                                  "tekstu jest ważne, "
                                  "więc każdy znak musi zostać zachowany: ą, ś, ź."),
                   4);
        const QString greek = letter(QStringLiteral(
            "Άλλη μια μέρα στο γραφείο. Ο επεξεργαστής ανοίγει το αρχείο και το αποθηκεύει με "
            "την ίδια κωδικοποίηση."));
        const auto row = [](const char *name, const char *locale, const char *encoding,
                            const QString &text, const char *named, const QString &typed) {
            QTest::newRow(name) << QByteArray(locale) << QByteArray(encoding) << text
                                << QString::fromLatin1(named) << typed;
        };
        row("KOI8-R, Russian desktop", "ru_RU.UTF-8", "KOI8-R", russian, "KOI8-R",
            QStringLiteral("я"));
        row("Big5, simplified Chinese desktop", "zh_CN.UTF-8", "Big5", traditional, "Big5",
            QStringLiteral("中"));
        row("EUC-JP, Japanese desktop", "ja_JP.UTF-8", "EUC-JP", japanese, "EUC-JP",
            QStringLiteral("語"));
        row("GB18030 with four-byte characters, Chinese desktop", "zh_CN.UTF-8", "GB18030",
            simplified, "GB18030", QStringLiteral("汉"));
        row("ISO-8859-2, Polish desktop", "pl_PL.UTF-8", "ISO-8859-2", polish, "ISO-8859-2",
            QStringLiteral("ł"));
        row("Windows-1251, English desktop", "en_US.UTF-8", "windows-1251", russian, "Windows-1251",
            QStringLiteral("ж"));
        row("Shift-JIS, English desktop", "en_US.UTF-8", "Shift_JIS", japanese, "Shift-JIS",
            QStringLiteral("語"));
        row("GBK, English desktop", "en_US.UTF-8", "GBK",
            letter(QStringLiteral("编辑器打开文件以后，应该用原来的编码保存，不会变成乱码。")),
            "GBK", QStringLiteral("汉"));
        row("Windows-1253, English desktop", "en_US.UTF-8", "windows-1253", greek, "Windows-1253",
            QStringLiteral("ψ"));
        // Line breaks are 0D 00 0A 00, never a CR or LF byte of their own.
        row("UTF-16 LE, no mark", "en_US.UTF-8", "UTF-16LE",
            QStringLiteral("Grüße aus Berlin\r\nline two\r\n").repeated(5), "UTF-16 LE",
            QStringLiteral("ж"));
        row("UTF-16 BE, no mark, Russian desktop", "ru_RU.UTF-8", "UTF-16BE", russian, "UTF-16 BE",
            QStringLiteral("€"));
        row("UTF-32 LE, no mark", "en_US.UTF-8", "UTF-32LE", QStringLiteral("abc 😀\r\nd"),
            "UTF-32 LE", QStringLiteral("z"));
        // Past the editor's blocks of 64 KB, which cut characters: each saved piece is encoded
        // with what the last one left unfinished.
        row("GB18030 past the editor's blocks", "zh_CN.UTF-8", "GB18030", letter(simplified, 1200),
            "GB18030", QStringLiteral("汉"));
        row("UTF-16 BE past the editor's blocks, no mark", "ru_RU.UTF-8", "UTF-16BE",
            letter(russian, 300), "UTF-16 BE", QStringLiteral("€"));
    }
    void eachFileOpensInItsEncoding()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QFETCH(QString, typed);
        const UserLocale user(locale.constData());
        const QByteArray bytes = encoded(text, encoding.constData());
        QVERIFY(!bytes.isEmpty());
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("letter.txt"), bytes);
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        QCOMPARE(child->Memo()->text(), text);
        QCOMPARE(child->Memo()->FileEncoding().name(), named);
        QVERIFY(!child->Memo()->FileEncoding().hasByteOrderMark());
        QCOMPARE(describedEncoding(child), named);

        SaveUnchangedThenTyped(*frame, child->Memo(), name, bytes, typed,
                               encoded(text + typed, encoding.constData()));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved, Saved}));
    }

    // A UTF-8 file with a byte that is not UTF-8 stays UTF-8: the byte is one character for the
    // caret and the column, and saving writes it back as it was.
    void strayBytesInUtf8AreKept()
    {
        const UserLocale user("de_DE.UTF-8");
        const QByteArray bytes = "Gr\xc3\xbc\xc3\x9f"
                                 "e \xff aus K\xc3\xb6ln\r\nzwei";
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("stray.txt"), bytes);
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding(TextEncoding::Utf8));
        QVERIFY(child->Memo()->isUtf8());
        QCOMPARE(MemoBytes(child), bytes);
        QTest::keyClick(child->Memo(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(child->Memo(), Qt::Key_End);
        // "Grüße ÿ aus Köln": 16 characters, the stray byte one of them.
        QVERIFY2(child->windowTitle().endsWith(QStringLiteral("Row: 1 Column: 17")),
                 qPrintable(child->windowTitle()));
        // A screen reader counts it as one character too.
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(child->Memo());
        QVERIFY(editor && editor->textInterface());
        QCOMPARE(editor->textInterface()->cursorPosition(), 16);
        QCOMPARE(editor->textInterface()->text(4, 9), QStringLiteral("e \uFFFD a"));
        QCOMPARE(editor->textInterface()->characterCount(), 22);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(child->Memo(), Qt::Key_Left);
        QVERIFY2(child->windowTitle().endsWith(QStringLiteral("Row: 1 Column: 7")),
                 qPrintable(child->windowTitle()));
        TypeText(child->Memo(), QStringLiteral("ж"));
        save();
        QCOMPARE(ReadBytes(name), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                             "e \xd0\xb6\xff aus K\xc3\xb6ln\r\nzwei"));
    }

    // Nearly UTF-8: characters of more than one byte, and at most one stray byte for every two.
    void tellsUtf8WithStrayBytes_data()
    {
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("one stray byte among three characters")
            << QByteArray("Gr\xc3\xbc\xc3\x9f"
                          "e \xff aus K\xc3\xb6ln")
            << true;
        QTest::newRow("as many stray bytes as characters, two at the end")
            << QByteArray("Gr\xc3\xbc\xc3\x9f"
                          "e \xff aus K\xc3\xb6ln zwei \xfe\xfe")
            << false;
        QTest::newRow("a character cut off at the sample's end") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                               "e \xe2\x82")
                                                                 << true;
        QTest::newRow("Windows-1252") << QByteArray("caf\xe9 cr\xe8me br\xfbl\xe9"
                                                    "e")
                                      << false;
        QTest::newRow("an overlong form is no character")
            << QByteArray("a\xc0\x80 \xc3\xbc") << false;
        QTest::newRow("no character past ASCII") << QByteArray("plain \xff") << false;
    }
    void tellsUtf8WithStrayBytes()
    {
        QFETCH(QByteArray, sample);
        QFETCH(bool, utf8);
        QCOMPARE(MostlyUtf8(sample), utf8);
    }

    // Input that is no text anywhere, or is cut short, opens as text or as its bytes, one
    // character each, and saves unchanged, in every locale.
    void badInputSavesUnchanged_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QRandomGenerator random(33);
        QByteArray garbage(4096, Qt::Uninitialized);
        for (char &b : garbage) {
            b = static_cast<char>(random.bounded(256));
            if (b == '\r' || b == '\n') // lone line breaks become CR LF, as always
                b = ' ';
        }
        for (const char *locale :
             {"en_US.UTF-8", "ru_RU.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8",
              "ko_KR.UTF-8", "pl_PL.UTF-8", "he_IL.UTF-8", "ar_EG.UTF-8", "th_TH.UTF-8"})
            QTest::newRow(qPrintable(QStringLiteral("random bytes, %1").arg(locale)))
                << QByteArray(locale) << garbage;
        QTest::newRow("UTF-8 cut in a character") << QByteArray("en_US.UTF-8")
                                                  << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                "e \xe2\x82");
        QTest::newRow("Shift-JIS cut in a character")
            << QByteArray("ja_JP.UTF-8")
            << encoded(QStringLiteral("日本語の文章"), "Shift_JIS") + "\x93";
        QTest::newRow("GB18030 cut in a four-byte character")
            << QByteArray("zh_CN.UTF-8")
            << encoded(QStringLiteral("编辑器𠮷"), "GB18030").chopped(2);
        QTest::newRow("only a UTF-8 mark")
            << QByteArray("en_US.UTF-8") << QByteArray("\xef\xbb\xbf");
        QTest::newRow("only a UTF-16 mark") << QByteArray("ru_RU.UTF-8") << QByteArray("\xff\xfe");
        QTest::newRow("UTF-16 LE of odd length")
            << QByteArray("en_US.UTF-8") << encoded(QStringLiteral("odd length"), "UTF-16LE") + "x";
        QTest::newRow("UTF-32 LE past U+10FFFF")
            << QByteArray("en_US.UTF-8")
            << encoded(QStringLiteral("abcd"), "UTF-32LE") + QByteArray("\x00\x00\x11\x00", 4);
    }
    void badInputSavesUnchanged()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, bytes);
        const UserLocale user(locale.constData());
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("bad.txt"), bytes);
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        save();
        QCOMPARE(ReadBytes(name), bytes);
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        QVERIFY(dialogs.errors().isEmpty());
    }

    // The Open dialog's "Encoding:" list: detected unless the user chooses; a file its chosen
    // encoding cannot read opens one character a byte.
    void theOpenDialogReadsTheChosenEncoding()
    {
        const UserLocale user("en_US.UTF-8");
        // Too short for any detector: Windows-1252 would read it "ðÒÉ×ÅÔ".
        const QByteArray koi8 = encoded(QStringLiteral("Привет"), "KOI8-R");
        const QString name = fixture(QStringLiteral("short.txt"), koi8);
        ScriptedDialogs dialogs;
        dialogs.chooseEncoding(QStringLiteral("Cyrillic (KOI8-R)"));
        TChildForm *chosen = browse(dialogs, name);
        QVERIFY(chosen);
        QCOMPARE(dialogs.encodingsShown.value(0), QStringLiteral("Automatically detected"));
        for (const char *entry :
             {"Automatically detected", "UTF-8", "UTF-8 with byte order mark", "UTF-16 LE",
              "UTF-16 BE", "UTF-32 LE", "UTF-32 BE", "Cyrillic (KOI8-R)", "Cyrillic (Windows-1251)",
              "Japanese (EUC-JP)", "Japanese (Shift-JIS)", "Chinese Simplified (GB18030)",
              "Chinese Traditional (Big5)", "Korean (EUC-KR)", "Central European (ISO-8859-2)",
              "Central European (Windows-1250)", "Western (Windows-1252)", "Greek (Windows-1253)"})
            QVERIFY2(dialogs.encodingEntries.contains(QLatin1String(entry)), entry);
        QCOMPARE(dialogs.encodingEntries.indexOf(QStringLiteral("UTF-8")), 1);
        QCOMPARE(chosen->Memo()->text(), QStringLiteral("Привет"));
        QCOMPARE(describedEncoding(chosen), QStringLiteral("KOI8-R"));

        // The next open detects again.
        TChildForm *detected = browse(dialogs, name);
        QCOMPARE(dialogs.encodingsShown.value(1), QStringLiteral("Automatically detected"));
        QCOMPARE(detected->Memo()->FileEncoding(), TextEncoding::OfCodePage(1252));

        // No Shift-JIS: a first byte of two before the end.
        dialogs.chooseEncoding(QStringLiteral("Japanese (Shift-JIS)"));
        const QString notJapanese = fixture(QStringLiteral("latin.txt"), "caf\xe9");
        TChildForm *bytes = browse(dialogs, notJapanese);
        QCOMPARE(bytes->Memo()->FileEncoding(), TextEncoding(TextEncoding::Bytes));
        QCOMPARE(bytes->Memo()->text(), QString::fromLatin1("caf\xe9"));

        // UTF-8 chosen for a UTF-16 file: its bytes, NULs and all, as UTF-8.
        dialogs.chooseEncoding(QStringLiteral("UTF-8"));
        const QByteArray utf16("a\0b\0", 4);
        TChildForm *asUtf8 = browse(dialogs, fixture(QStringLiteral("utf16.txt"), utf16));
        QCOMPARE(asUtf8->Memo()->FileEncoding(), TextEncoding(TextEncoding::Utf8));
        QCOMPARE(MemoBytes(asUtf8), utf16);
        QCOMPARE(dialogs.messages(), QStringList(4, Opened));
    }

    // The list names scripts and languages in the user's language where ICU knows them there.
    void entriesAreInTheUsersLanguage()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        EncodingChoice choice(dialog, EncodingChoice::Mode::Open);
        QLocale::setDefault(before);
        QStringList entries;
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("encodingList"));
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        for (const char *entry :
             {"кириллица (KOI8-R)", "японский (EUC-JP)", "греческая (Windows-1253)",
              "Central European (ISO-8859-2)", "UTF-16 LE"})
            QVERIFY2(entries.contains(QString::fromUtf8(entry)), entry);
    }

    // Save As offers the document's own encoding first; another chosen writes the text in it,
    // and the document keeps it from then on.
    void saveAsWritesTheChosenEncoding()
    {
        const UserLocale user("en_US.UTF-8");
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QVERIFY(child);
        QCOMPARE(describedEncoding(child), QStringLiteral("UTF-8"));
        TypeText(child->Memo(), QStringLiteral("Привет"));
        const QString name = dir->filePath(QStringLiteral("saved.txt"));
        dialogs.chooseEncoding(QStringLiteral("Cyrillic (Windows-1251)"));
        dialogs.chooseFile(name);
        Item(*frame, "NewFile1")->trigger();
        QCOMPARE(dialogs.encodingsShown.value(0), QStringLiteral("UTF-8"));
        QVERIFY(!dialogs.encodingEntries.contains(QStringLiteral("Automatically detected")));
        QCOMPARE(ReadBytes(name), encoded(QStringLiteral("Привет"), "windows-1251"));
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding::OfCodePage(1251));
        QCOMPARE(describedEncoding(child), QStringLiteral("Windows-1251"));
        QCOMPARE(dialogs.messages(), (QStringList{Saved, Saved}));

        // The next Save As offers it first; UTF-16 chosen is written with its mark.
        const QString wide = dir->filePath(QStringLiteral("wide.txt"));
        dialogs.chooseEncoding(QStringLiteral("UTF-16 LE"));
        dialogs.chooseFile(wide);
        Item(*frame, "NewFile1")->trigger();
        QCOMPARE(dialogs.encodingsShown.value(1), QStringLiteral("Cyrillic (Windows-1251)"));
        QCOMPARE(ReadBytes(wide), "\xff\xfe" + encoded(QStringLiteral("Привет"), "UTF-16LE"));
        QCOMPARE(describedEncoding(child), QStringLiteral("UTF-16 LE"));
    }

    // A character the chosen encoding cannot hold refuses the save, naming both; nothing is
    // written and the document keeps its own encoding.
    void aCharacterTheChosenEncodingLacksRefusesTheSave()
    {
        const UserLocale user("en_US.UTF-8");
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        TypeText(child->Memo(), QStringLiteral("Привет 中文"));
        const QString name = dir->filePath(QStringLiteral("refused.txt"));
        dialogs.chooseEncoding(QStringLiteral("Cyrillic (KOI8-R)"));
        dialogs.chooseFile(name);
        Item(*frame, "NewFile1")->trigger();
        QCOMPARE(dialogs.errors(),
                 QStringList{QStringLiteral("Cannot create file %1: KOI8-R cannot hold the "
                                            "character \"中\" (U+4E2D).")
                                 .arg(name)});
        QVERIFY(!QFile::exists(name));
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding(TextEncoding::Utf8));
        QVERIFY(child->Untitled());
    }

    // A document opened one character a byte, saved as UTF-8, becomes the text its bytes are in
    // Latin-1, NUL and all; the caret stays where it was.
    void aDocumentOfBytesSavedAsUtf8BecomesText()
    {
        const UserLocale user(JapaneseLocale); // "caf\xe9" is no Shift-JIS
        ScriptedDialogs dialogs;
        const QByteArray bytes("caf\xe9\0!", 6);
        TChildForm *child = browse(dialogs, fixture(QStringLiteral("latin1.txt"), bytes));
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding(TextEncoding::Bytes));
        QTest::keyClick(child->Memo(), Qt::Key_End);
        const QString name = dir->filePath(QStringLiteral("utf8.txt"));
        dialogs.chooseEncoding(QStringLiteral("UTF-8"));
        dialogs.chooseFile(name);
        Item(*frame, "NewFile1")->trigger();
        QCOMPARE(dialogs.encodingsShown.value(1), QStringLiteral("One character a byte (Latin-1)"));
        QCOMPARE(ReadBytes(name), QByteArray("caf\xc3\xa9\0!", 7));
        QVERIFY(child->Memo()->isUtf8());
        QCOMPARE(MemoBytes(child), QByteArray("caf\xc3\xa9\0!", 7));
        TypeText(child->Memo(), QStringLiteral("ж"));
        save();
        QCOMPARE(ReadBytes(name), QByteArray("caf\xc3\xa9\0!\xd0\xb6", 9));
    }
};

CORVANE_TEST_MAIN(TestEncodingChoice)
#include "test_encoding_choice.moc"
