#pragma once

#include <QDialog>

class QFont;
class QLabel;

// The program's message box: the text, no icon and one OK button that Enter and Esc both
// press, captioned with the application title and centred on the screen. The text breaks at
// word boundaries within half the screen's width; a carriage return starts a new line. As a
// question, it has Yes and No buttons instead; Esc, the close box and Enter answer No.
class MessageBox : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Message, Question };

    explicit MessageBox(const QString &text, Kind kind = Kind::Message, QWidget *parent = nullptr);

    // The text as given, before its line breaks were laid out.
    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }

    // A message's Esc and close box press OK: it has nothing to refuse.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
    Kind m_kind;
    QLabel *m_label;
};

// The text's lines as the box lays them out: broken at word boundaries within limit pixels
// and, for a word longer than that, wherever it must be. widest is the widest line's width.
QStringList LaidOutLines(const QString &text, const QFont &font, int limit, int &widest);

// Shows the message box and returns when it is closed.
void ShowMessage(const QString &text);
// Asks the question in the box; true when the answer is Yes.
bool AskYesNo(const QString &text);
