/*
 * Shows one message for each interrupted save that TakeInterruptedSaves hands over, and nothing at
 * all when there is none.
 */
#include "frame/interrupted_saves.h"

#include "dialogs/message_box.h"
#include "saving/save_record.h"

void ReportInterruptedSaves()
{
    for (const InterruptedSave &save : TakeInterruptedSaves())
        ShowMessage(QStringLiteral("Saving \"%1\" was interrupted: the file may hold part of the "
                                   "new text and part of the old.\rIts old text is kept in \"%2\".")
                        .arg(save.file, save.keptCopy));
}
