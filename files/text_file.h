#pragma once

#include "documents/capacity_guard.h"
#include "platform/file_stamp.h"

#include <QString>

#include <functional>
#include <optional>

class ILoader;
class QsciScintilla;

// Told after each piece of a long read or write how much of it is done; false stops the work.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;

// A document file's text, loaded into an editor document that no editor shows yet.
class LoadedText {
public:
    LoadedText() = default;
    LoadedText(LoadedText &&other) noexcept;
    LoadedText &operator=(LoadedText &&other) noexcept;
    LoadedText(const LoadedText &) = delete;
    LoadedText &operator=(const LoadedText &) = delete;
    ~LoadedText();

    bool isUtf8() const { return m_utf8; }
    // The work of the reading and of the first paint after it, in the units of the reading's
    // progress reports, which end where the first paint's share begins.
    qint64 work() const { return m_work; }
    qint64 paintWork() const { return m_paintWork; }
    // True when the reading was stopped before the end: there is no text.
    bool wasStopped() const { return !m_loader; }
    // The file as it stood when its reading began.
    const std::optional<FileStamp> &stamp() const { return m_stamp; }

private:
    friend LoadedText ReadTextFile(const QString &, qint64, const WorkProgress &);
    friend void ShowLoadedText(QsciScintilla &, LoadedText &&);
    // Reads the file once, from the start; nothing when its bytes changed under the reading.
    static std::optional<LoadedText> readFile(const QString &name, qint64 capacity,
                                              const WorkProgress &progress);
    ILoader *m_loader = nullptr; // the document, filled and not yet shown
    bool m_utf8 = true;
    qint64 m_work = 0;
    qint64 m_paintWork = 0;
    qint64 m_longestLine = 0;
    std::optional<FileStamp> m_stamp;
};

// Reads the whole file into a new editor document: lone CR and lone LF become CR LF, every
// other byte stays. Raises "Cannot open file <name>" when the file cannot be read or is not a
// regular file, and "Text exceeds memo capacity" when its text would pass `capacity` bytes or
// when the text and the layout of its longest line would need more memory than is available.
// A file whose bytes change between the counting and the loading is read again; one that never
// holds still raises "Cannot open file <name>". When `progress` stops it, returns a text that
// wasStopped().
LoadedText ReadTextFile(const QString &name, qint64 capacity = MemoCapacity,
                        const WorkProgress &progress = {});

// Makes the editor show the loaded text, with empty undo history: as UTF-8 when the file was
// valid UTF-8, else one character per byte.
void ShowLoadedText(QsciScintilla &memo, LoadedText &&text);

// Replaces the file with exactly the editor's bytes (see FileReplacement: only a regular file or
// a new name, and never anything of the old file lost). Raises "Cannot create file <name>" when
// the file cannot be created or replaced and "Stream write error" when the writing fails; the
// old file then stays as it was, or if even putting it back failed, the report names where its
// old bytes are kept. Returns false, the old file untouched and no temporary file left, when
// `progress` stops it. `stamp`, when given, takes the file as it stands once written.
bool WriteTextFile(const QString &name, const QsciScintilla &memo,
                   const WorkProgress &progress = {}, std::optional<FileStamp> *stamp = nullptr);
