// Opening and saving documents: the Browse, Save and Save-as commands.

#include "frame/main2.h"

bool TMainForm2::FileOpen(QString &) {
    return false;
}

void TMainForm2::OpenFile1Click() {}

bool TMainForm2::Save_File(QString &) {
    return false;
}

void TMainForm2::FileSave() {}

void TMainForm2::SaveFile1Click() {}
