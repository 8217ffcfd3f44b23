#include "dialogs/box_frame.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

void GiveOnlyACloseButton(QWidget &box)
{
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

int WidthForCaption(const QWidget &box, const QString &caption)
{
    // The window manager's title font is not ours to know: take ours in bold, as title bars
    // use, and room for six square title-bar buttons: the window's icon, the buttons some
    // window managers add whatever the window asks (minimise; maximise), close, and padding.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + 6 * titleBar;
}
