/*
 * Shows a failure message in a modal critical box with only a close button.
 */
#include "platform/error_report.h"

#include "platform/box_frame.h"
#include "platform/modal.h"
#include "platform/title.h"

#include <QMessageBox>

QString ErrorReportText(const QString &message)
{
    // Compares character codes: a letter or digit gains a full stop, while '.', '!' or ')' ends
    // the message as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorReportText(message),
                    QMessageBox::Ok, Modal::Owner());
    box.setTextFormat(Qt::PlainText);
    GiveOnlyACloseButton(box);
    Modal::Exec(box);
}
