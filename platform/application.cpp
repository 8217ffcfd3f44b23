#include "platform/application.h"

#include "dialogs/error_report.h"
#include "platform/platform_error.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // Qt's own texts, such as the file dialogs' labels and buttons, in the user's language; the
    // program's own stay as they are.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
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
    if (event->type() != CommandEvent::type())
        return QApplication::notify(receiver, event);
    // Only commands can fail: everything else runs in Qt's frames, which carry no exception.
    auto *commandEvent = static_cast<CommandEvent *>(event);
    try {
        commandEvent->command();
    } catch (const PlatformError &failure) {
        commandEvent->failed = true;
        ShowErrorReport(failure.message());
    }
    return true;
}
