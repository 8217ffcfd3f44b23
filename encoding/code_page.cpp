#include "encoding/code_page.h"

#include <QByteArray>

namespace {

constexpr int Western = 1252;

// The code pages, each with the script or region users know its text by, the name they know it
// by and ICU's name for its table: Windows' own for Windows' code pages.
struct CodePageNames {
    int codePage;
    const char *script;
    const char *shown;
    const char *converter;
};

// In the order an encoding list shows them.
constexpr CodePageNames Names[] = {
    {874, "Thai", "Windows-874", "windows-874"},
    {1256, "Arabic", "Windows-1256", "windows-1256"},
    {28596, "Arabic", "ISO-8859-6", "ISO-8859-6"},
    {1257, "Baltic", "Windows-1257", "windows-1257"},
    {1250, "Central European", "Windows-1250", "windows-1250"},
    {28592, "Central European", "ISO-8859-2", "ISO-8859-2"},
    {936, "Chinese Simplified", "GBK", "windows-936"},
    {54936, "Chinese Simplified", "GB18030", "GB18030"},
    {950, "Chinese Traditional", "Big5", "windows-950"},
    {1251, "Cyrillic", "Windows-1251", "windows-1251"},
    {20866, "Cyrillic", "KOI8-R", "KOI8-R"},
    {28595, "Cyrillic", "ISO-8859-5", "ISO-8859-5"},
    {1253, "Greek", "Windows-1253", "windows-1253"},
    {28597, "Greek", "ISO-8859-7", "ISO-8859-7"},
    {1255, "Hebrew", "Windows-1255", "windows-1255"},
    {28598, "Hebrew", "ISO-8859-8", "ISO-8859-8"},
    {932, "Japanese", "Shift-JIS", "windows-932"},
    {51932, "Japanese", "EUC-JP", "EUC-JP"},
    {949, "Korean", "EUC-KR", "windows-949"},
    {1254, "Turkish", "Windows-1254", "windows-1254"},
    {28599, "Turkish", "ISO-8859-9", "ISO-8859-9"},
    {1258, "Vietnamese", "Windows-1258", "windows-1258"},
    {1252, "Western", "Windows-1252", "windows-1252"},
    {28591, "Western", "ISO-8859-1", "ISO-8859-1"},
};

const CodePageNames *namesOf(int codePage)
{
    for (const CodePageNames &names : Names) {
        if (names.codePage == codePage)
            return &names;
    }
    return nullptr;
}

// Which code page each language's desktops use. A row names a language, or a language with its
// territory ("zh_TW") or its script ("sr@latin"); the most precise row that fits wins.
struct CodePageRow {
    const char *language;
    int codePage;
};

constexpr CodePageRow CodePages[] = {
    // Central European
    {"bs", 1250},
    {"cs", 1250},
    {"hr", 1250},
    {"hu", 1250},
    {"pl", 1250},
    {"ro", 1250},
    {"sk", 1250},
    {"sl", 1250},
    {"sq", 1250},
    {"sr@latin", 1250},
    // Cyrillic
    {"be", 1251},
    {"bg", 1251},
    {"kk", 1251},
    {"ky", 1251},
    {"mk", 1251},
    {"mn", 1251},
    {"ru", 1251},
    {"sr", 1251},
    {"tg", 1251},
    {"tt", 1251},
    {"uk", 1251},
    {"uz@cyrillic", 1251},
    // Greek
    {"el", 1253},
    // Turkish and Azerbaijani
    {"az", 1254},
    {"tr", 1254},
    {"uz", 1254},
    // Hebrew
    {"he", 1255},
    {"iw", 1255},
    {"yi", 1255},
    // Arabic and Persian
    {"ar", 1256},
    {"fa", 1256},
    {"ur", 1256},
    // Baltic
    {"et", 1257},
    {"lt", 1257},
    {"lv", 1257},
    // Vietnamese
    {"vi", 1258},
    // Thai
    {"th", 874},
    // Japanese
    {"ja", 932},
    // Simplified Chinese, and Chinese where no territory says otherwise
    {"zh", 936},
    // Korean
    {"ko", 949},
    // Traditional Chinese
    {"zh_HK", 950},
    {"zh_MO", 950},
    {"zh_TW", 950},
};

int codePageOfRow(const QByteArray &language)
{
    for (const CodePageRow &row : CodePages) {
        if (language == row.language)
            return row.codePage;
    }
    return 0;
}

} // namespace

int CodePageOfLocale(QByteArrayView locale)
{
    // language[_territory][.codeset][@modifier]
    const auto before = [](const QByteArray &text, char end) {
        const qsizetype at = text.indexOf(end);
        return at < 0 ? text : text.left(at);
    };
    const QByteArray name = locale.toByteArray();
    const QByteArray withoutModifier = before(name, '@');
    const QByteArray modifier = name.mid(withoutModifier.size());
    const QByteArray territorial = before(withoutModifier, '.');
    const QByteArray language = before(territorial, '_');
    for (const QByteArray &row :
         {territorial + modifier, language + modifier, territorial, language}) {
        if (const int codePage = codePageOfRow(row))
            return codePage;
    }
    return Western;
}

int SystemCodePage()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return CodePageOfLocale(value);
    }
    return Western;
}

QString CodePageName(int codePage)
{
    const CodePageNames *names = namesOf(codePage);
    return names ? QLatin1String(names->shown) : QStringLiteral("code page %1").arg(codePage);
}

const char *CodePageConverterName(int codePage)
{
    const CodePageNames *names = namesOf(codePage);
    return names ? names->converter : nullptr;
}

QString CodePageScript(int codePage)
{
    const CodePageNames *names = namesOf(codePage);
    return names ? QLatin1String(names->script) : QString();
}

QString CodePageLabel(int codePage)
{
    const CodePageNames *names = namesOf(codePage);
    return names ? QStringLiteral("%1 (%2)").arg(QLatin1String(names->script),
                                                 QLatin1String(names->shown))
                 : CodePageName(codePage);
}

QList<int> KnownCodePages()
{
    QList<int> codePages;
    for (const CodePageNames &names : Names)
        codePages.append(names.codePage);
    return codePages;
}
