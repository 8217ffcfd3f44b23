#pragma once

#include <QApplication>

#include <functional>

// The application object. Its event dispatch is the one place where a failed command is caught
// and reported.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);

    // Runs a command through the event dispatch. A PlatformError it raises ends it there and is
    // shown by the default error report; the result is then false.
    static bool RunCommand(const std::function<void()> &command);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs the command through TApplication::RunCommand whenever the sender's signal fires, while
// the context object lives.
template <typename Sender, typename Signal>
void ConnectCommand(Sender *sender, Signal signal, QObject *context, std::function<void()> command)
{
    QObject::connect(sender, signal, context,
                     [command = std::move(command)] { TApplication::RunCommand(command); });
}
