#include "platform/message_box.h"

#include "platform/modal.h"
#include "platform/title.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString withLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QRect screenArea(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

MessageBox::MessageBox(const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_text(text)
    , m_label(new QLabel(withLineBreaks(text), this))
{
    setWindowTitle(ApplicationTitle());
    setModal(true);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // As wide as the longest line needs, up to half the screen; longer lines wrap at words.
    const int widest = [this] {
        int width = 0;
        const QFontMetrics metrics(m_label->font());
        for (const QString &line : m_label->text().split(QLatin1Char('\n')))
            width = qMax(width, metrics.horizontalAdvance(line));
        return width + 1;
    }();
    const int limit = screenArea(this).width() / 2;
    m_label->setWordWrap(widest > limit);
    m_label->setFixedWidth(qMin(widest, limit));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon());
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QRect frame = frameGeometry();
    frame.moveCenter(screenArea(this).center());
    move(frame.topLeft());
}

void ShowMessage(const QString &text)
{
    MessageBox box(text);
    Modal::Exec(box);
}
