#include "dialogs/title.h"
#include "frame/interrupted_saves.h"
#include "frame/main2.h"
#include "platform/application.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Corvane"));
    // Lets the desktop match the window to its installed desktop entry (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvane.Corvane"));
    TMainForm2 mainForm;
    mainForm.show();
    // Once the main window shows, what a crash interrupted last time.
    QTimer::singleShot(0, &mainForm, ReportInterruptedSaves);
    return application.exec();
}
