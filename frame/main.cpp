#include "frame/main2.h"
#include "platform/application.h"
#include "platform/title.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Corvane"));
    // Lets the desktop match the window to its installed desktop entry (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvane.Corvane"));
    TMainForm2 mainForm;
    mainForm.show();
    return application.exec();
}
