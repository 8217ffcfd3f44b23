#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>

class QProgressDialog;

// Work that may take a while, such as opening or saving a large file, done in pieces. Once it
// has run for half a second, or sooner when its pace so far says that it will, a progress
// window shows its text and a Cancel button, and the program repaints between the pieces;
// quicker work shows nothing. The window blocks every other
// window, so no command can run while the work goes on.
class ProgressWindow {
public:
    explicit ProgressWindow(const QString &text);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    // Reports that `done` of `total` is done, and lets the program repaint. False once the user
    // has cancelled: the work must then stop and undo itself.
    bool Advance(qint64 done, qint64 total);

    // For tests: how long work runs before its window shows (0: at its first piece).
    static void SetDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds Delay();

private:
    bool dueToShow(qint64 done, qint64 total) const;
    bool show();

    QString m_text;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
