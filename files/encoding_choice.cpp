#include "files/encoding_choice.h"

#include "encoding/code_page.h"

#include <unicode/uloc.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>

Q_DECLARE_METATYPE(TextEncoding)

namespace {

// The list's entries: the Unicode forms, then the code pages by script.
QList<TextEncoding> listedEncodings()
{
    // UTF-16 and UTF-32 are written with their mark, which tells them apart from any other text.
    QList<TextEncoding> encodings{
        TextEncoding(TextEncoding::Utf8),          TextEncoding(TextEncoding::Utf8, true),
        TextEncoding(TextEncoding::Utf16LE, true), TextEncoding(TextEncoding::Utf16BE, true),
        TextEncoding(TextEncoding::Utf32LE, true), TextEncoding(TextEncoding::Utf32BE, true),
    };
    for (const int codePage : KnownCodePages())
        encodings.append(TextEncoding::OfCodePage(codePage));
    return encodings;
}

// ICU's names, in the user's language, for the scripts and languages of the code pages; regions
// such as Central European it has none for.
struct ScriptName {
    const char *script;
    const char *icuLocale; // the script, or the language, as an ICU locale
    bool isLanguage;
};
constexpr ScriptName ScriptNames[] = {
    {"Thai", "und_Thai", false},
    {"Arabic", "und_Arab", false},
    {"Chinese Simplified", "zh_Hans", false},
    {"Chinese Traditional", "zh_Hant", false},
    {"Cyrillic", "und_Cyrl", false},
    {"Greek", "und_Grek", false},
    {"Hebrew", "und_Hebr", false},
    {"Japanese", "ja", true},
    {"Korean", "ko", true},
    {"Turkish", "tr", true},
    {"Vietnamese", "vi", true},
};

// The entry's name in the user's language where ICU has the script's or language's name in it:
// "кириллица (KOI8-R)" for a Russian user. English is as the program names them.
QString entryLabel(const TextEncoding &encoding)
{
    const QString script = CodePageScript(encoding.codePage());
    const QByteArray user = QLocale().name().toLatin1();
    if (encoding.kind() != TextEncoding::CodePage || user.startsWith("en") || user == "C")
        return encoding.label();
    for (const ScriptName &name : ScriptNames) {
        if (script != QLatin1String(name.script))
            continue;
        UChar shown[64];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            name.isLanguage
                ? uloc_getDisplayLanguage(name.icuLocale, user.constData(), shown, 64, &status)
                : uloc_getDisplayScript(name.icuLocale, user.constData(), shown, 64, &status);
        // ICU falls back to its root, English or the bare code, where it has no name in that
        // language (a territory's own falls back to its language's, which is as good).
        if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING)
            break;
        return QStringLiteral("%1 (%2)").arg(
            QString::fromUtf16(reinterpret_cast<const char16_t *>(shown), length), encoding.name());
    }
    return encoding.label();
}

// Whether two encodings are one entry: UTF-16's and UTF-32's entries stand for the form with or
// without its mark, while UTF-8 has one entry for each.
bool sameEntry(const TextEncoding &a, const TextEncoding &b)
{
    if (a.kind() == TextEncoding::Utf8 || a.kind() != b.kind() || !a.isConverted())
        return a == b;
    return a.codePage() == b.codePage();
}

} // namespace

EncodingChoice::EncodingChoice(QFileDialog &dialog, Mode mode)
    : QObject(&dialog)
    , m_list(new QComboBox(&dialog))
    , m_mode(mode)
{
    m_list->setObjectName(QStringLiteral("encodingList"));
    reset();
    auto *label = new QLabel(QCoreApplication::translate("EncodingChoice", "&Encoding:"), &dialog);
    label->setObjectName(QStringLiteral("encodingLabel"));
    label->setBuddy(m_list);
    // Qt's own dialog lays itself out in a grid: the file type is its last row, its buttons to
    // the right.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(m_list, row, 1);
    }
}

std::optional<TextEncoding> EncodingChoice::chosen() const
{
    const QVariant entry = m_list->currentData();
    if (!entry.isValid())
        return std::nullopt;
    return entry.value<TextEncoding>();
}

int EncodingChoice::indexOf(const TextEncoding &encoding) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        const QVariant entry = m_list->itemData(i);
        if (entry.isValid() && sameEntry(entry.value<TextEncoding>(), encoding))
            return i;
    }
    return -1;
}

void EncodingChoice::choose(const TextEncoding &encoding)
{
    int index = indexOf(encoding);
    if (index < 0) {
        m_list->addItem(entryLabel(encoding), QVariant::fromValue(encoding));
        index = m_list->count() - 1;
    } else {
        // The document's own, with or without its mark.
        m_list->setItemData(index, QVariant::fromValue(encoding));
    }
    m_list->setCurrentIndex(index);
}

void EncodingChoice::reset()
{
    // Entries another document's save added or changed go.
    m_list->clear();
    m_list->setMaxVisibleItems(16);
    if (m_mode == Mode::Open)
        m_list->addItem(QCoreApplication::translate("EncodingChoice", "Automatically detected"));
    for (const TextEncoding &encoding : listedEncodings())
        m_list->addItem(entryLabel(encoding), QVariant::fromValue(encoding));
}
