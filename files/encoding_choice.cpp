#include "files/encoding_choice.h"

#include "encoding/code_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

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
        m_list->addItem(encoding.label(), QVariant::fromValue(encoding));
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
        m_list->addItem(encoding.label(), QVariant::fromValue(encoding));
}
