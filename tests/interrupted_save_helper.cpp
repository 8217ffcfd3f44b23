// Saves a text over a file with the program's own save, and stops in the middle of it, once
// every new byte is written but before the save puts them in place, until a line comes on its
// standard input: the tests of interrupted saves end it there with a signal. Prints "paused"
// when it stops there and "saved" once the save is over, then waits for another line before it
// ends.
// Usage: interrupted_save_helper FILE TEXT

#include "documents/memo.h"
#include "files/write_text_file.h"
#include "platform/platform_error.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <utility>

namespace {

void say(const char *what)
{
    std::puts(what);
    std::fflush(stdout);
}

void waitForALine()
{
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        say("no line");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv); // the editor is a widget
    if (argc != 3)
        return 2;
    TMemo memo;
    const QByteArray text(argv[2]);
    memo.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, text.size(), text.constData());
    bool paused = false;
    try {
        WriteTextFile(QFile::decodeName(argv[1]), memo, [&](qint64, qint64) {
            if (!std::exchange(paused, true)) {
                say("paused");
                waitForALine();
            }
            return true;
        });
    } catch (const PlatformError &failure) {
        say(qPrintable(failure.message()));
        return 1;
    }
    say("saved");
    waitForALine();
    return 0;
}
