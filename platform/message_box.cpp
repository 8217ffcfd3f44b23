/*
 * Shows a plain text message in a dialog sized to its text. ShowMessage runs the box through
 * Modal::Exec. The constructor unifies the line breaks, has LaidOutLines split the text within
 * half the screen's width, and fixes the label at the measured width or a larger minimum;
 * showEvent then centres the finished window. m_text keeps the text as given, while the label
 * holds the broken lines.
 */
#include "platform/message_box.h"

#include "platform/box_frame.h"
#include "platform/modal.h"
#include "platform/title.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString withLineBreaks(QString text)
{
    // CR LF pairs go first: with lone CRs replaced before them, each pair would turn into two line
    // breaks.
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

QStringList LaidOutLines(const QString &text, const QFont &font, int limit, int &widest)
{
    QStringList lines;
    widest = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line takes up text only once its width is set, so its start, length and natural
            // width are read after this.
            line.setLineWidth(limit);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
            // Rounded up with a pixel to spare, but capped at limit: with limit 400, a width of
            // 120.3 gives 122 and 399.5 gives 400.
            widest = std::max(
                widest, std::min(limit, static_cast<int>(std::ceil(line.naturalTextWidth())) + 1));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines;
}

MessageBox::MessageBox(const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_text(text)
    , m_label(new QLabel(withLineBreaks(text), this))
{
    setWindowTitle(ApplicationTitle());
    setModal(true);
    GiveOnlyACloseButton(*this);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Lines up to half the screen wide, broken by us: a label wraps only at words, and cuts
    // off a word longer than the line, such as a long file name.
    int widest = 0;
    const QStringList lines =
        LaidOutLines(withLineBreaks(text), m_label->font(), screenArea(this).width() / 2, widest);
    m_label->setText(lines.join(QLatin1Char('\n')));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon());
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // Wide enough for the whole caption and the button, however short the text.
    const QMargins margins = layout->contentsMargins();
    // The label sits inside the margins, so a caption needing 300 pixels, with margins of 9 on
    // each side, asks 282 of it.
    m_label->setFixedWidth(
        std::max({widest, ok->sizeHint().width(),
                  WidthForCaption(*this, windowTitle()) - margins.left() - margins.right()}));
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // move() places the corner of the frame, so the frame is what gets centred, title bar
    // included.
    QRect frame = frameGeometry();
    frame.moveCenter(screenArea(this).center());
    move(frame.topLeft());
}

void ShowMessage(const QString &text)
{
    MessageBox box(text);
    Modal::Exec(box);
}
