#include "frame/main2.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TApplication::SetTitle(QStringLiteral("Corvane"));
    TMainForm2 mainForm;
    mainForm.show();
    return application.exec();
}
