#include "platform/error_report.h"

#include "platform/application.h"
#include "platform/modal.h"

#include <QMessageBox>

QString ErrorReportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, TApplication::Title(), ErrorReportText(message),
                    QMessageBox::Ok, Modal::Owner());
    box.setTextFormat(Qt::PlainText);
    Modal::Exec(box);
}
