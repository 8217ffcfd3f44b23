#pragma once

#include "documents/capacity_guard.h"
#include "encoding/text_encoding.h"
#include "files/work_progress.h"
#include "saving/file_stamp.h"

#include <QString>

#include <optional>

class ILoader;
class TMemo;

// A document file's text, loaded into an editor document that no editor shows yet.
class LoadedText {
public:
    LoadedText() = default;
    LoadedText(LoadedText &&other) noexcept;
    LoadedText &operator=(LoadedText &&other) noexcept;
    LoadedText(const LoadedText &) = delete;
    LoadedText &operator=(const LoadedText &) = delete;
    ~LoadedText();

    // How the file holds its text, and so how the editor takes it.
    const TextEncoding &encoding() const { return m_encoding; }
    // The work of the reading and of the first paint after it, in the units of the reading's
    // progress reports, which end where the first paint's share begins.
    qint64 work() const { return m_work; }
    qint64 paintWork() const { return m_paintWork; }
    // True when the reading was stopped before the end: there is no text.
    bool wasStopped() const { return !m_loader; }
    // The file as it stood when its reading began.
    const std::optional<FileStamp> &stamp() const { return m_stamp; }

private:
    friend LoadedText ReadTextFile(const QString &, qint64, const WorkProgress &,
                                   const std::optional<TextEncoding> &);
    friend void ShowLoadedText(TMemo &, LoadedText &&);
    // Reads the file once, from the start; nothing when its bytes changed under the reading.
    static std::optional<LoadedText> readFile(const QString &name, qint64 capacity,
                                              const WorkProgress &progress,
                                              const std::optional<TextEncoding> &chosen);
    ILoader *m_loader = nullptr; // the document, filled and not yet shown
    TextEncoding m_encoding;
    qint64 m_work = 0;
    qint64 m_paintWork = 0;
    qint64 m_longestLine = 0;
    std::optional<FileStamp> m_stamp;
};

// Reads the whole file into a new editor document, in the encoding `chosen` when given, else in
// the one it most likely is: the one its byte order mark names; UTF-16 or UTF-32 where its zero
// bytes fall as theirs do; UTF-8 where it is valid UTF-8, or nearly (its stray bytes kept as
// they are); else the code page its sample most likely is, the system's where in doubt. The
// text is decoded into UTF-8 only where encoding it again gives back exactly the file's bytes;
// a file that is no text in its encoding is taken as its bytes, one character each. Lone CR and
// lone LF become CR LF, and nothing else changes. Raises "Cannot open file <name>" when the file
// cannot be read or is not a regular file, and "Text exceeds memo capacity" when its text would
// pass `capacity` bytes, when a line would pass LongestLineCapacity, or when the text, its index
// of lines and the layout of its longest line would need more memory than is available. A text
// past a gigabyte becomes a large document. A file whose bytes change between the counting and
// the loading is read again; one that never holds still raises "Cannot open file <name>". When
// `progress` stops it, returns a text that wasStopped().
LoadedText ReadTextFile(const QString &name, qint64 capacity = NoCapacityLimit,
                        const WorkProgress &progress = {},
                        const std::optional<TextEncoding> &chosen = std::nullopt);

// Makes the editor show the loaded text, with empty undo history: as UTF-8 when the file was
// text in its encoding, else one character per byte; the editor keeps the file's encoding.
void ShowLoadedText(TMemo &memo, LoadedText &&text);
