/*
 * Shows a message, its ending adjusted first, in a critical box run through Modal::Exec, where an
 * answerer can take it. As plain text, tags in it appear literally.
 */
#include "dialogs/error_report.h"

#include "dialogs/box_frame.h"
#include "dialogs/modal.h"
#include "dialogs/title.h"

#include <QMessageBox>

QString ErrorReportText(const QString &message)
{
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
