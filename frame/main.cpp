#include "frame/main2.h"
#include "platform/application.h"
#include "platform/title.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Corvane"));
    TMainForm2 mainForm;
    mainForm.show();
    return application.exec();
}
