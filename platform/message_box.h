#pragma once

#include <QDialog>

class QFont;
class QLabel;

// The program's message box: the text, no icon and one OK button that Enter and Esc both
// press, captioned with the application title and centred on the screen. The text breaks at
// word boundaries within half the screen's width; a carriage return starts a new line.
class MessageBox : public QDialog {
    Q_OBJECT
public:
    explicit MessageBox(const QString &text, QWidget *parent = nullptr);

    // The text as given, before its line breaks were laid out.
    QString text() const { return m_text; }

    // Esc and the close box press OK too: the box has nothing to refuse.
    void reject() override { accept(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
    QLabel *m_label;
};

// The text's lines as the box lays them out: broken at word boundaries within limit pixels
// and, for a word longer than that, wherever it must be. widest is the widest line's width.
QStringList LaidOutLines(const QString &text, const QFont &font, int limit, int &widest);

// Shows the message box and returns when it is closed.
void ShowMessage(const QString &text);
