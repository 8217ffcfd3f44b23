#include "platform/application.h"

#include "platform/error_report.h"
#include "platform/platform_error.h"

#include <QEvent>

namespace {

// Carries a command to TApplication::notify, so that it runs inside the dispatch that catches
// its failure. QtWidgets is built without exception support, so a failure must never unwind
// through a widget's frames: sending this event puts only QtCore between a command and the catch.
class CommandEvent : public QEvent {
public:
    explicit CommandEvent(const std::function<void()> &toRun)
        : QEvent(type())
        , command(toRun)
    {
    }

    static Type type()
    {
        static const Type registered = static_cast<Type>(registerEventType());
        return registered;
    }

    const std::function<void()> &command;
    bool failed = false;
};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void TApplication::SetTitle(const QString &title)
{
    // The application name, not the display name: Qt would append a display name to every
    // window's caption, and the main window's caption is its own.
    setApplicationName(title);
}

QString TApplication::Title()
{
    return applicationName();
}

bool TApplication::RunCommand(const std::function<void()> &command)
{
    Q_ASSERT_X(dynamic_cast<TApplication *>(QCoreApplication::instance()), "RunCommand",
               "commands need a TApplication to catch their failures");
    CommandEvent event(command);
    sendEvent(QCoreApplication::instance(), &event);
    return !event.failed;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == CommandEvent::type()) {
            auto *commandEvent = static_cast<CommandEvent *>(event);
            try {
                commandEvent->command();
            } catch (...) {
                commandEvent->failed = true;
                throw;
            }
            return true;
        }
        return QApplication::notify(receiver, event);
    } catch (const PlatformError &failure) {
        ShowErrorReport(failure.message());
    }
    return false;
}
