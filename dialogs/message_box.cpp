/*
 * Breaks a text into lines first and sizes the box around them: the constructor normalises the
 * line breaks, lays the text out within half the screen's width, then fixes the label's width from
 * the widest line, the buttons and the caption. ShowMessage and AskYesNo each run such a box
 * through Modal::Exec, and its result is the answer. The kind is kept because reject() still
 * depends on it after construction.
 */
#include "dialogs/message_box.h"

#include "dialogs/box_frame.h"
#include "dialogs/modal.h"
#include "dialogs/title.h"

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
    // CR LF goes first: with lone CRs replaced first, "a\r\nb" would end up with two breaks and an
    // empty line between.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QRect screenArea(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the fixed rectangle still gives the layout a usable limit, 1024 / 2 =
    // 512 pixels.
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
            // A line holds no text until its width is set, so this comes before its start and
            // length are read.
            line.setLineWidth(limit);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
            // Rounded up with a pixel to spare, but never past limit: a natural width of 120.3
            // gives 122, or 100 when limit is 100.
            widest = std::max(
                widest, std::min(limit, static_cast<int>(std::ceil(line.naturalTextWidth())) + 1));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines;
}

MessageBox::MessageBox(const QString &text, Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_text(text)
    , m_kind(kind)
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

    auto *buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    const auto button = [buttons](QDialogButtonBox::StandardButton which, const char *caption) {
        QPushButton *made = buttons->addButton(which);
        made->setText(QLatin1String(caption));
        made->setIcon(QIcon());
        return made;
    };
    if (kind == Kind::Question) {
        button(QDialogButtonBox::Yes, "&Yes");
        // The default, with the focus: a hurried Enter leaves things as they are.
        QPushButton *no = button(QDialogButtonBox::No, "&No");
        no->setDefault(true);
        no->setFocus();
    } else {
        button(QDialogButtonBox::Ok, "OK")->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // Wide enough for the whole caption and the buttons, however short the text.
    const QMargins margins = layout->contentsMargins();
    // The caption's width is that of the whole box, so the margins come off before it is compared:
    // 300 pixels with margins of 9 ask 282 of the label.
    m_label->setFixedWidth(
        std::max({widest, buttons->sizeHint().width(),
                  WidthForCaption(*this, windowTitle()) - margins.left() - margins.right()}));
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The No button lands here too, as the connection to QDialog::reject calls the override.
void MessageBox::reject()
{
    if (m_kind == Kind::Question)
        QDialog::reject();
    else
        accept();
}

void MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame is centred, not the client area, so the title bar counts; move() also takes the
    // frame's corner.
    QRect frame = frameGeometry();
    frame.moveCenter(screenArea(this).center());
    move(frame.topLeft());
}

void ShowMessage(const QString &text)
{
    MessageBox box(text);
    Modal::Exec(box);
}

bool AskYesNo(const QString &text)
{
    MessageBox box(text, MessageBox::Kind::Question);
    return Modal::Exec(box) == QDialog::Accepted;
}
