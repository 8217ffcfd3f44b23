#pragma once

#include "encoding/text_encoding.h"

#include <QObject>

#include <optional>

class QComboBox;
class QFileDialog;

// The "Encoding:" list of a file dialog, in a row of its own under the file type: in the Open
// dialog, "Automatically detected" and then every encoding the program reads; in the Save As
// dialog, every encoding it writes, the document's own chosen first.
class EncodingChoice : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    EncodingChoice(QFileDialog &dialog, Mode mode);

    // Nothing for "Automatically detected".
    std::optional<TextEncoding> chosen() const;
    // Chooses the document's own encoding; one the list lacks (one character a byte) is added
    // for the time being.
    void choose(const TextEncoding &encoding);
    // The list as it was made: "Automatically detected" chosen in the Open dialog.
    void reset();

private:
    int indexOf(const TextEncoding &encoding) const;

    QComboBox *m_list;
    Mode m_mode;
};
