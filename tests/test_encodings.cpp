#include "documents/child.h"
#include "documents/memo.h"
#include "encoding/code_page.h"
#include "encoding/text_encoding.h"
#include "files/read_text_file.h"
#include "files/write_text_file.h"
#include "frame/main2.h"
#include "platform/platform_error.h"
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
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString Opened = QStringLiteral("File Opened\rClick OK to continue.");
const QString Saved = QStringLiteral("File Saved\rClick OK to continue.");

// A fixture's text in an encoding, as Qt's own converter writes it; one the encoding cannot
// hold is a mistake in the test.
QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("%s cannot hold the fixture %s", encoding, qPrintable(text));
    return bytes;
}

QString decoded(const QByteArray &bytes, const char *encoding)
{
    return QStringDecoder(encoding, QStringDecoder::Flag::Stateless).decode(bytes);
}

// Text committed by an input method, as a person composing it: characters past the BMP too.
void compose(QWidget *memo, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(memo, &commit);
}

// The environment variables the user's locale comes from, set for as long as this lives; an
// empty value is set empty, a null one unset.
class LocaleVariables {
public:
    LocaleVariables(const char *all, const char *ctype, const char *lang)
    {
        const char *values[] = {all, ctype, lang};
        for (int i = 0; i < 3; ++i) {
            m_before[i] = qgetenv(Names[i]);
            m_wasSet[i] = qEnvironmentVariableIsSet(Names[i]);
            if (values[i])
                qputenv(Names[i], values[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    ~LocaleVariables()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_wasSet[i])
                qputenv(Names[i], m_before[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    LocaleVariables(const LocaleVariables &) = delete;
    LocaleVariables &operator=(const LocaleVariables &) = delete;

private:
    static constexpr const char *Names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    QByteArray m_before[3];
    bool m_wasSet[3] = {};
};

} // namespace

class TestEncodings : public QObject, protected FrameFixture {
    Q_OBJECT

    QString fixture(const QString &name, const QByteArray &bytes) const
    {
        return Fixture(*dir, name, bytes);
    }

    TChildForm *browse(ScriptedDialogs &dialogs, const QString &file)
    {
        return Browse(*frame, dialogs, file);
    }

    void save() { Item<QToolButton>(*frame, "SpeedButton2")->click(); }

    // Reads the file into an editor of the test's own, as Browse does, and saves it again
    // unchanged: what the editor held.
    static QByteArray loadAndSave(TMemo &memo, const QString &file)
    {
        ShowLoadedText(memo, ReadTextFile(file));
        const QByteArray held = memo.bytes(0, memo.length()).left(memo.length());
        WriteTextFile(file, memo);
        return held;
    }

private Q_SLOTS:
    void init() { openFrame(); }
    void cleanup() { closeFrame(); }

    // Every row of the table, and the languages it does not know.
    void eachLanguageHasTheCodePageOfItsDesktops_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<int>("codePage");
        const QList<std::pair<int, QList<QByteArray>>> pages{
            {1250,
             {"bs_BA.UTF-8", "cs_CZ.UTF-8", "hr_HR", "hu_HU.UTF-8", "pl_PL.UTF-8", "ro_RO", "sk_SK",
              "sl_SI", "sq_AL", "sr_RS@latin", "sr_RS.UTF-8@latin"}},
            {1251,
             {"be_BY.UTF-8", "bg_BG", "kk_KZ", "ky_KG", "mk_MK", "mn_MN", "ru_RU.UTF-8",
              "ru_RU.KOI8-R", "ru", "sr_RS.UTF-8", "tg_TJ", "tt_RU", "uk_UA.UTF-8",
              "uz_UZ@cyrillic"}},
            {1252,
             {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_GB", "de_DE@euro", "fr_FR.UTF-8", "es_ES",
              "pt_BR", "nl_NL", "sv_SE", "xx_YY", ""}},
            {1253, {"el_GR.UTF-8", "el_CY"}},
            {1254, {"tr_TR.UTF-8", "az_AZ", "uz_UZ"}},
            {1255, {"he_IL.UTF-8", "iw_IL", "yi_US"}},
            {1256, {"ar_EG.UTF-8", "ar_SA", "fa_IR", "ur_PK"}},
            {1257, {"et_EE", "lt_LT.UTF-8", "lv_LV"}},
            {1258, {"vi_VN.UTF-8"}},
            {874, {"th_TH.UTF-8", "th_TH.TIS-620"}},
            {932, {"ja_JP.UTF-8", "ja_JP.eucJP", "ja"}},
            {936, {"zh_CN.UTF-8", "zh_SG.GBK", "zh"}},
            {949, {"ko_KR.UTF-8", "ko_KR.EUC-KR"}},
            {950, {"zh_TW.UTF-8", "zh_HK.BIG5-HKSCS", "zh_MO"}},
        };
        for (const auto &[codePage, locales] : pages) {
            for (const QByteArray &locale : locales)
                QTest::newRow(locale.isEmpty() ? "empty" : locale.constData())
                    << locale << codePage;
        }
    }
    void eachLanguageHasTheCodePageOfItsDesktops()
    {
        QFETCH(QByteArray, locale);
        QFETCH(int, codePage);
        QCOMPARE(CodePageOfLocale(locale), codePage);
        // Each code page has its converter.
        QVERIFY(OpenConverter(CodePageConverterName(codePage)));
    }

    void theLanguageIsLcAllsElseLcCtypesElseLangs_data()
    {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QByteArray>("ctype");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<int>("codePage");
        const QByteArray unset;
        const QByteArray empty("");
        QTest::newRow("LANG") << unset << unset << QByteArray("ru_RU.UTF-8") << 1251;
        QTest::newRow("LC_CTYPE before LANG")
            << unset << QByteArray("ja_JP.UTF-8") << QByteArray("ru_RU.UTF-8") << 932;
        QTest::newRow("LC_ALL before both")
            << QByteArray("el_GR.UTF-8") << QByteArray("ja_JP.UTF-8") << QByteArray("ru_RU.UTF-8")
            << 1253;
        QTest::newRow("an empty one counts as unset")
            << empty << empty << QByteArray("pl_PL.UTF-8") << 1250;
        QTest::newRow("none") << unset << unset << unset << 1252;
    }
    void theLanguageIsLcAllsElseLcCtypesElseLangs()
    {
        QFETCH(QByteArray, all);
        QFETCH(QByteArray, ctype);
        QFETCH(QByteArray, lang);
        QFETCH(int, codePage);
        const LocaleVariables variables(all.isNull() ? nullptr : all.constData(),
                                        ctype.isNull() ? nullptr : ctype.constData(),
                                        lang.isNull() ? nullptr : lang.constData());
        QCOMPARE(SystemCodePage(), codePage);
    }

    // A short letter in each language, written by an older program in its user's code page:
    // shown as that language, its columns counted in characters, saved unchanged to the same
    // bytes, and a letter typed into it saved in the code page.
    void eachCodePageOpensItsLanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("encoding"); // Qt's name for it
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("typed");
        const auto row = [](const char *name, const char *locale, const char *encoding,
                            const QString &firstLine, const QString &typed) {
            QTest::newRow(name) << QByteArray(locale) << QByteArray(encoding) << firstLine << typed;
        };
        row("1250 Polish", "pl_PL.UTF-8", "windows-1250", QStringLiteral("Zażółć gęślą jaźń"),
            QStringLiteral("ł"));
        row("1251 Russian", "ru_RU.UTF-8", "windows-1251", QStringLiteral("Привет, мир"),
            QStringLiteral("ж"));
        row("1252 German", "de_DE.UTF-8", "windows-1252", QStringLiteral("Grüße — 5 €"),
            QStringLiteral("ß"));
        row("1253 Greek", "el_GR.UTF-8", "windows-1253", QStringLiteral("Καλημέρα κόσμε"),
            QStringLiteral("ψ"));
        row("1254 Turkish", "tr_TR.UTF-8", "windows-1254", QStringLiteral("Günaydın, İstanbul"),
            QStringLiteral("ğ"));
        row("1255 Hebrew", "he_IL.UTF-8", "windows-1255", QStringLiteral("שלום עולם"),
            QStringLiteral("ש"));
        row("1256 Arabic", "ar_EG.UTF-8", "windows-1256", QStringLiteral("مرحبا بالعالم"),
            QStringLiteral("ب"));
        row("1257 Lithuanian", "lt_LT.UTF-8", "windows-1257",
            QStringLiteral("Labas pasauli, ąčęėįšųūž"), QStringLiteral("ų"));
        // Vietnamese in 1258 writes some tones as marks after the letter.
        row("1258 Vietnamese", "vi_VN.UTF-8", "windows-1258",
            QStringLiteral("Ti\u00ea\u0301ng Vi\u00ea\u0323t"), QStringLiteral("\u01b0"));
        row("874 Thai", "th_TH.UTF-8", "windows-874", QStringLiteral("สวัสดีชาวโลก"),
            QStringLiteral("ก"));
        // Half-width katakana are one byte each, and three in UTF-8.
        row("932 Japanese", "ja_JP.UTF-8", "Shift_JIS", QStringLiteral("こんにちは世界 ｶﾀｶﾅ"),
            QStringLiteral("語"));
        row("936 simplified Chinese", "zh_CN.UTF-8", "GBK", QStringLiteral("你好，世界"),
            QStringLiteral("汉"));
        // 똠 is only in 949's additions to EUC-KR.
        row("949 Korean", "ko_KR.UTF-8", "windows-949", QStringLiteral("안녕하세요 똠"),
            QStringLiteral("한"));
        row("950 traditional Chinese", "zh_TW.UTF-8", "Big5", QStringLiteral("你好，世界。繁體"),
            QStringLiteral("體"));
    }
    void eachCodePageOpensItsLanguage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, firstLine);
        QFETCH(QString, typed);
        const UserLocale user(locale.constData());
        const QString text = firstLine + QStringLiteral("\r\n") + firstLine.left(3);
        const QByteArray bytes = encoded(text, encoding.constData());
        QVERIFY(!QByteArrayView(bytes).isValidUtf8());
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("letter.txt"), bytes);
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding::OfCodePage(CodePageOfLocale(locale)));
        QVERIFY(child->Memo()->isUtf8());
        QCOMPARE(child->Memo()->text(), text);
        QTest::keyClick(child->Memo(), Qt::Key_End);
        QVERIFY2(child->windowTitle().endsWith(
                     QStringLiteral("Row: 1 Column: %1").arg(firstLine.size() + 1)),
                 qPrintable(child->windowTitle()));

        SaveUnchangedThenTyped(*frame, child->Memo(), name, bytes, typed,
                               encoded(text + typed, encoding.constData()));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved, Saved}));
    }

    // Every byte an 8-bit code page defines comes back as it was, all in one file; a file with
    // any byte it leaves undefined is no text in it, and opens one character a byte. Windows
    // maps most of the bytes the code pages' charts leave empty (1251's 0x98, 1252's 0x81, ...)
    // to the control characters of the same number, and ICU's tables, which are Windows', do
    // too: only these remain.
    void everyByteOfAnEightBitCodePage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("undefined");
        QTest::newRow("1250") << QByteArray("pl_PL") << QByteArray("windows-1250") << QByteArray();
        QTest::newRow("1251") << QByteArray("ru_RU") << QByteArray("windows-1251") << QByteArray();
        QTest::newRow("1252") << QByteArray("C") << QByteArray("windows-1252") << QByteArray();
        QTest::newRow("1253") << QByteArray("el_GR") << QByteArray("windows-1253")
                              << QByteArray("\xd2\xff");
        QTest::newRow("1254") << QByteArray("tr_TR") << QByteArray("windows-1254") << QByteArray();
        QTest::newRow("1255") << QByteArray("he_IL") << QByteArray("windows-1255")
                              << QByteArray("\xca\xd9\xda\xdb\xdc\xdd\xde\xdf\xfb\xfc\xff");
        QTest::newRow("1256") << QByteArray("ar_EG") << QByteArray("windows-1256") << QByteArray();
        QTest::newRow("1257") << QByteArray("lt_LT") << QByteArray("windows-1257")
                              << QByteArray("\xa1\xa5");
        QTest::newRow("1258") << QByteArray("vi_VN") << QByteArray("windows-1258") << QByteArray();
        QTest::newRow("874") << QByteArray("th_TH") << QByteArray("windows-874") << QByteArray();
    }
    void everyByteOfAnEightBitCodePage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, undefined);
        const UserLocale user(locale.constData());
        const TextEncoding codePage = TextEncoding::OfCodePage(CodePageOfLocale(locale));
        // Line breaks aside, which become CR LF.
        QByteArray defined;
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n' && !undefined.contains(static_cast<char>(b)))
                defined.append(static_cast<char>(b));
        }
        const QString all = fixture(QStringLiteral("defined.txt"), defined);
        TMemo memo;
        QCOMPARE(loadAndSave(memo, all), decoded(defined, encoding.constData()).toUtf8());
        QCOMPARE(memo.FileEncoding(), codePage);
        // A character each, NUL among them.
        QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0UL,
                                    static_cast<long>(memo.length())),
                 254 - undefined.size());
        QCOMPARE(ReadBytes(all), defined);

        for (const char byte : undefined) {
            const QByteArray bytes = QByteArray("a") + byte + "z";
            const QString one = fixture(QStringLiteral("undefined.txt"), bytes);
            TMemo fallback;
            QCOMPARE(loadAndSave(fallback, one), bytes);
            QCOMPARE(fallback.FileEncoding(), TextEncoding(TextEncoding::Bytes));
            QCOMPARE(ReadBytes(one), bytes);
        }
    }

    // Files are read in pieces of 128 KiB: a character may be cut where one ends.
    void charactersCutBetweenPiecesAreWhole_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString before(128 * 1024 - 1, QLatin1Char('a'));
        const QString kana = QStringLiteral("あいう\r\n").repeated(40000);
        QTest::newRow("Shift-JIS")
            << QByteArray("ja_JP.UTF-8") << encoded(before + kana, "Shift_JIS") << before + kana;
        // After the mark, 65534 units end two bytes before the piece: a surrogate pair's
        // halves fall into two pieces.
        const QString units = QString(65534, QLatin1Char('b')) + QStringLiteral("😀\r\nc");
        QTest::newRow("UTF-16LE") << QByteArray("C")
                                  << QByteArray("\xff\xfe") + encoded(units, "UTF-16LE") << units;
    }
    void charactersCutBetweenPiecesAreWhole()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const UserLocale user(locale.constData());
        const QString file = fixture(QStringLiteral("pieces.txt"), bytes);
        TMemo memo;
        QCOMPARE(loadAndSave(memo, file), text.toUtf8());
        QVERIFY(memo.FileEncoding().isConverted());
        QCOMPARE(ReadBytes(file), bytes);
    }

    // A byte order mark names the encoding, whatever the user's code page; the document keeps
    // the mark. NUL is a character like any other, lone line breaks become CR LF in the file's
    // own encoding, and any character can be typed.
    void byteOrderMarksNameTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("text");  // in the file
        QTest::addColumn<QString>("shown"); // its lone line breaks made CR LF
        QTest::addColumn<int>("kind");
        const QString text = QStringLiteral("Grüße\nЖ\r\n");
        const QString shown = QStringLiteral("Grüße\r\nЖ\r\n");
        const QString nul = QString(QChar(0));
        QTest::newRow("UTF-8") << QByteArray("\xef\xbb\xbf") << QByteArray("UTF-8") << text << shown
                               << int(TextEncoding::Utf8);
        QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe") << QByteArray("UTF-16LE")
                                  << text + nul + QStringLiteral("😀\r")
                                  << shown + nul + QStringLiteral("😀\r\n")
                                  << int(TextEncoding::Utf16LE);
        QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff") << QByteArray("UTF-16BE") << text + nul
                                  << shown + nul << int(TextEncoding::Utf16BE);
        QTest::newRow("UTF-32LE") << QByteArray("\xff\xfe\x00\x00", 4) << QByteArray("UTF-32LE")
                                  << text + QStringLiteral("😀") << shown + QStringLiteral("😀")
                                  << int(TextEncoding::Utf32LE);
        QTest::newRow("UTF-32BE") << QByteArray("\x00\x00\xfe\xff", 4) << QByteArray("UTF-32BE")
                                  << nul + text << nul + shown << int(TextEncoding::Utf32BE);
    }
    void byteOrderMarksNameTheEncoding()
    {
        QFETCH(QByteArray, mark);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, kind);
        const UserLocale user("ru_RU.UTF-8");
        ScriptedDialogs dialogs;
        const QString name = fixture(QStringLiteral("marked.txt"), mark + encoded(text, encoding));
        TChildForm *child = browse(dialogs, name);
        QVERIFY(child);
        QCOMPARE(child->Memo()->FileEncoding(),
                 TextEncoding(static_cast<TextEncoding::Kind>(kind), true));
        QCOMPARE(MemoBytes(child), shown.toUtf8());

        save();
        QCOMPARE(ReadBytes(name), mark + encoded(shown, encoding));
        QTest::keyClick(child->Memo(), Qt::Key_End, Qt::ControlModifier);
        const QString typed = QStringLiteral("ж€😀");
        compose(child->Memo(), typed);
        save();
        QCOMPARE(ReadBytes(name), mark + encoded(shown + typed, encoding));
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved, Saved}));
    }

    // A file that is no text in its encoding, or would not come back from it as it was, opens
    // one character a byte, as any file did before, and saves unchanged.
    void filesThatAreNoTextOpenOneCharacterAByte_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("932, a first byte at the end")
            << QByteArray("ja_JP") << QByteArray("\x82\xa0\x82");
        QTest::newRow("932, a first byte before a space")
            << QByteArray("ja_JP") << QByteArray("\x82\xa0\x82 \x82\xa0");
        QTest::newRow("932, a byte with no meaning") << QByteArray("ja_JP") << QByteArray("a\x80");
        // NEC's copy of an IBM kanji: it decodes, but encodes again as IBM's, 0xFA 0x5C.
        QTest::newRow("932, a character that comes back otherwise")
            << QByteArray("ja_JP") << QByteArray("\x82\xa0\xed\x40");
        QTest::newRow("936") << QByteArray("zh_CN") << QByteArray("\xc4\xe3\xc4 ");
        QTest::newRow("949") << QByteArray("ko_KR") << QByteArray("\xbe\xc8\xb3 ");
        QTest::newRow("950") << QByteArray("zh_TW") << QByteArray("\xa7\x41\xa6 ");
        // Marked ones, as a Russian user, in whose code page they would be text.
        const QByteArray russian("ru_RU.UTF-8");
        QTest::newRow("UTF-16LE, a byte short") << russian << QByteArray("\xff\xfe\x41\x00\x42");
        QTest::newRow("UTF-16LE, half a surrogate pair")
            << russian << QByteArray("\xff\xfe\x00\xd8\x41\x00", 6);
        QTest::newRow("UTF-16BE, a trailing surrogate first")
            << russian << QByteArray("\xfe\xff\xdc\x00\x00\x41", 6);
        QTest::newRow("UTF-32LE, past U+10FFFF")
            << russian << QByteArray("\xff\xfe\x00\x00\x00\x00\x11\x00", 8);
        QTest::newRow("UTF-8, not UTF-8 after the mark")
            << russian << QByteArray("\xef\xbb\xbf\xc3(");
    }
    void filesThatAreNoTextOpenOneCharacterAByte()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, bytes);
        const UserLocale user(locale.constData());
        const QString file = fixture(QStringLiteral("no text.txt"), bytes);
        TMemo memo;
        QCOMPARE(loadAndSave(memo, file), bytes);
        QCOMPARE(memo.FileEncoding(), TextEncoding(TextEncoding::Bytes));
        QVERIFY(!memo.isUtf8());
        QCOMPARE(ReadBytes(file), bytes);
    }

    // Typing, pasting, dropping or composing a character the document's code page has no place
    // for is refused as a whole, with a notice naming the code page; what it holds goes in.
    void aCharacterTheCodePageLacksIsRefused_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("text"); // in the file
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("refused"); // the character the notice names
        QTest::addColumn<QString>("name");    // the code page's
        const auto row = [](const char *name, const char *locale, const char *encoding,
                            const QString &text, const char *how, const QString &input,
                            const QString &refused, const char *codePage) {
            QTest::newRow(name) << QByteArray(locale) << QByteArray(encoding) << text
                                << QString::fromLatin1(how) << input << refused
                                << QString::fromLatin1(codePage);
        };
        const QString russian = QStringLiteral("Привет");
        row("1251, typed ü", "ru_RU.UTF-8", "windows-1251", russian, "type", QStringLiteral("ü"),
            QStringLiteral("ü"), "Windows-1251");
        // Windows-1251 has the euro sign, at 0x88.
        row("1251, typed euro sign", "ru_RU.UTF-8", "windows-1251", russian, "type",
            QStringLiteral("€"), QString(), "Windows-1251");
        row("1251, pasted", "ru_RU.UTF-8", "windows-1251", russian, "paste", QStringLiteral("ж中ж"),
            QStringLiteral("中"), "Windows-1251");
        // A screen reader's editable text reaches the engine by no input of the editor's.
        row("1251, a screen reader inserts", "ru_RU.UTF-8", "windows-1251", russian,
            "reader insert", QStringLiteral("日本"), QStringLiteral("日"), "Windows-1251");
        row("1251, a screen reader replaces", "ru_RU.UTF-8", "windows-1251", russian,
            "reader replace", QStringLiteral("ж中"), QStringLiteral("中"), "Windows-1251");
        row("1251, a screen reader inserts Cyrillic", "ru_RU.UTF-8", "windows-1251", russian,
            "reader insert", QStringLiteral("жж"), QString(), "Windows-1251");
        row("1252, typed Cyrillic", "C", "windows-1252", QStringLiteral("café"), "type",
            QStringLiteral("Ж"), QStringLiteral("Ж"), "Windows-1252");
        row("1252, typed euro sign", "C", "windows-1252", QStringLiteral("café"), "type",
            QStringLiteral("€"), QString(), "Windows-1252");
        const QString japanese = QStringLiteral("テキスト");
        row("932, composed", "ja_JP.UTF-8", "Shift_JIS", japanese, "compose", QStringLiteral("é"),
            QStringLiteral("é"), "Shift-JIS");
        row("932, composed kanji", "ja_JP.UTF-8", "Shift_JIS", japanese, "compose",
            QStringLiteral("漢字"), QString(), "Shift-JIS");
        row("932, composed past the BMP", "ja_JP.UTF-8", "Shift_JIS", japanese, "compose",
            QStringLiteral("字😀"), QStringLiteral("😀"), "Shift-JIS");
        row("936, pasted Hangul", "zh_CN.UTF-8", "GBK", QStringLiteral("你好"), "paste",
            QStringLiteral("한"), QStringLiteral("한"), "GBK");
        row("949, typed", "ko_KR.UTF-8", "windows-949", QStringLiteral("안녕"), "type",
            QStringLiteral("똠"), QString(), "EUC-KR");
    }
    void aCharacterTheCodePageLacksIsRefused()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, text);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, refused);
        QFETCH(QString, name);
        const UserLocale user(locale.constData());
        const QByteArray bytes = encoded(text, encoding.constData());
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("typed.txt"), bytes);
        TChildForm *child = browse(dialogs, file);
        TMemo *memo = child->Memo();
        QVERIFY(memo->FileEncoding().kind() == TextEncoding::CodePage);
        QTest::keyClick(memo, Qt::Key_End);

        if (how == QLatin1String("type")) {
            TypeText(memo, input);
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        } else if (how.startsWith(QLatin1String("reader"))) {
            QAccessibleEditableTextInterface *reader =
                QAccessible::queryAccessibleInterface(memo)->editableTextInterface();
            const int end = int(text.size());
            if (how == QLatin1String("reader insert"))
                reader->insertText(end, input);
            else
                reader->replaceText(end, end, input);
        } else {
            compose(memo, input);
        }
        QCoreApplication::processEvents();
        save();

        QStringList told{Opened};
        if (!refused.isEmpty())
            told.append(QStringLiteral("Cannot add \"%1\": this document is 8-bit text (%2), "
                                       "which has no such character.")
                            .arg(refused, name));
        told.append(Saved);
        QCOMPARE(dialogs.messages(), told);
        QCOMPARE(ReadBytes(file),
                 refused.isEmpty() ? encoded(text + input, encoding.constData()) : bytes);
    }

    // Text an input method is still composing is not the document's: a save in the middle of
    // the composition writes only what was committed, and the composition goes on after it.
    void aSaveWritesNoTextBeingComposed_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("composing");
        QTest::newRow("UTF-8") << QByteArray("C") << QByteArray("abc") << QStringLiteral("日本");
        QTest::newRow("one character a byte")
            << QByteArray(JapaneseLocale) << QByteArray("abc \x82") << QStringLiteral("nihongo");
        QTest::newRow("Windows-1251")
            << QByteArray("ru_RU.UTF-8") << encoded(QStringLiteral("Привет"), "windows-1251")
            << QStringLiteral("日本");
    }
    void aSaveWritesNoTextBeingComposed()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, composing);
        const UserLocale user(locale.constData());
        ScriptedDialogs dialogs;
        const QString file = fixture(QStringLiteral("composed.txt"), bytes);
        TChildForm *child = browse(dialogs, file);
        TMemo *memo = child->Memo();
        QTest::keyClick(memo, Qt::Key_End);
        const QByteArray committed = MemoBytes(child);
        QInputMethodEvent preedit(composing, {});
        QCoreApplication::sendEvent(memo, &preedit);
        QVERIFY(MemoBytes(child) != committed); // shown in the text while it is composed

        save();
        QCOMPARE(ReadBytes(file), bytes);
        QCOMPARE(dialogs.messages(), (QStringList{Opened, Saved}));
        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(MemoBytes(child).left(committed.size()), committed);
        QVERIFY(MemoBytes(child).size() > committed.size()); // and shown again

        QInputMethodEvent cancelled; // the composition given up: nothing was typed
        QCoreApplication::sendEvent(memo, &cancelled);
        QCOMPARE(MemoBytes(child), committed);
    }

    void newDocumentsAreUtf8()
    {
        const UserLocale user("ru_RU.UTF-8");
        ScriptedDialogs dialogs;
        Item(*frame, "New1")->trigger();
        TChildForm *child = frame->ActiveMDIChild();
        QCOMPARE(child->Memo()->FileEncoding(), TextEncoding());
        TypeText(child->Memo(), QStringLiteral("Ж€"));
        const QString file = dir->filePath(QStringLiteral("new.txt"));
        dialogs.chooseFile(file);
        save();
        QCOMPARE(ReadBytes(file), QStringLiteral("Ж€").toUtf8());
        QCOMPARE(dialogs.messages(), QStringList{Saved});
    }

    // Only text that got past the editor's guard could hold such a character: the save is
    // refused rather than write something else in its place, and the old file stays.
    void aCharacterTheEncodingCannotHoldIsNeverSaved()
    {
        const QString file = fixture(QStringLiteral("old.txt"), "old");
        TMemo memo;
        memo.setUtf8(true);
        memo.SetFileEncoding(TextEncoding::OfCodePage(1251));
        memo.setText(QStringLiteral("Привет 中"));
        try {
            WriteTextFile(file, memo);
            QFAIL("no failure raised");
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(),
                     QStringLiteral("Cannot create file %1: this document is text in "
                                    "Windows-1251, which cannot hold all of its characters.")
                         .arg(file));
        }
        QCOMPARE(ReadBytes(file), QByteArray("old"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.txt")});
    }

    // Decoding and encoding go in pieces, with the reading's and the save's progress, and stop
    // when it is cancelled.
    void convertingShowsProgressAndStops()
    {
        const UserLocale user("ru_RU.UTF-8");
        const QByteArray bytes =
            encoded(QStringLiteral("Привет, мир\r\n").repeated(100000), "windows-1251");
        const QString file = fixture(QStringLiteral("long.txt"), bytes);
        QList<qint64> done;
        LoadedText read = ReadTextFile(file, NoCapacityLimit, [&](qint64 now, qint64 total) {
            done.append(now);
            return now <= total;
        });
        QCOMPARE(read.encoding(), TextEncoding::OfCodePage(1251));
        QVERIFY2(done.size() >= 3 * 10, "counted, sized and loaded in pieces");
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QCOMPARE(done.last(), bytes.size());
        TMemo memo;
        ShowLoadedText(memo, std::move(read));

        QVERIFY(WriteTextFile(file, memo));
        QCOMPARE(ReadBytes(file), bytes);

        // Ten pieces counted, ten sized, then loading.
        int told = 0;
        QVERIFY(ReadTextFile(file, NoCapacityLimit, [&](qint64, qint64) {
                    return ++told < 25;
                }).wasStopped());
        QCOMPARE(told, 25);
        memo.setText(QStringLiteral("Пока"));
        QVERIFY(!WriteTextFile(file, memo, [](qint64, qint64) { return false; }));
        QCOMPARE(ReadBytes(file), bytes);
    }
};

CORVANE_TEST_MAIN(TestEncodings)
#include "test_encodings.moc"
