#include "documents/plain_keys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

struct Binding {
    QsciCommand::Command command;
    int key;
    int alternateKey;
};

constexpr int Shift = Qt::SHIFT;
constexpr int Ctrl = Qt::CTRL;
constexpr int Alt = Qt::ALT;

// Every key the editor keeps. Home goes to the start of the line, not to its first non-blank.
const Binding keptKeys[] = {
    {QsciCommand::LineDown, Qt::Key_Down, 0},
    {QsciCommand::LineDownExtend, Shift | Qt::Key_Down, 0},
    {QsciCommand::LineUp, Qt::Key_Up, 0},
    {QsciCommand::LineUpExtend, Shift | Qt::Key_Up, 0},
    {QsciCommand::CharLeft, Qt::Key_Left, 0},
    {QsciCommand::CharLeftExtend, Shift | Qt::Key_Left, 0},
    {QsciCommand::CharRight, Qt::Key_Right, 0},
    {QsciCommand::CharRightExtend, Shift | Qt::Key_Right, 0},
    {QsciCommand::WordLeft, Ctrl | Qt::Key_Left, 0},
    {QsciCommand::WordLeftExtend, Ctrl | Shift | Qt::Key_Left, 0},
    {QsciCommand::WordRight, Ctrl | Qt::Key_Right, 0},
    {QsciCommand::WordRightExtend, Ctrl | Shift | Qt::Key_Right, 0},
    {QsciCommand::Home, Qt::Key_Home, 0},
    {QsciCommand::HomeExtend, Shift | Qt::Key_Home, 0},
    {QsciCommand::LineEnd, Qt::Key_End, 0},
    {QsciCommand::LineEndExtend, Shift | Qt::Key_End, 0},
    {QsciCommand::DocumentStart, Ctrl | Qt::Key_Home, 0},
    {QsciCommand::DocumentStartExtend, Ctrl | Shift | Qt::Key_Home, 0},
    {QsciCommand::DocumentEnd, Ctrl | Qt::Key_End, 0},
    {QsciCommand::DocumentEndExtend, Ctrl | Shift | Qt::Key_End, 0},
    {QsciCommand::PageUp, Qt::Key_PageUp, 0},
    {QsciCommand::PageUpExtend, Shift | Qt::Key_PageUp, 0},
    {QsciCommand::PageDown, Qt::Key_PageDown, 0},
    {QsciCommand::PageDownExtend, Shift | Qt::Key_PageDown, 0},
    {QsciCommand::SelectAll, Ctrl | Qt::Key_A, 0},
    {QsciCommand::Delete, Qt::Key_Delete, 0},
    {QsciCommand::DeleteBack, Qt::Key_Backspace, Shift | Qt::Key_Backspace},
    {QsciCommand::Newline, Qt::Key_Return, Shift | Qt::Key_Return},
    {QsciCommand::SelectionCut, Ctrl | Qt::Key_X, Shift | Qt::Key_Delete},
    {QsciCommand::SelectionCopy, Ctrl | Qt::Key_C, Ctrl | Qt::Key_Insert},
    {QsciCommand::Paste, Ctrl | Qt::Key_V, Shift | Qt::Key_Insert},
    {QsciCommand::Undo, Ctrl | Qt::Key_Z, Alt | Qt::Key_Backspace},
    {QsciCommand::Redo, Ctrl | Qt::Key_Y, 0},
};

// What the key bindings cannot say: Tab, Ctrl with the wheel, and the mouse's modifiers.
class PlainInput : public QObject {
public:
    explicit PlainInput(QsciScintilla &editor)
        : QObject(&editor)
        , m_editor(editor)
    {
        editor.installEventFilter(this);
        editor.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Tab and Shift+Tab type a tab character over the selection, however many lines
            // it spans, where the engine would indent or unindent them.
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                             (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
            if (watched == &m_editor && tab && !m_editor.isReadOnly()) {
                m_editor.replaceSelectedText(QStringLiteral("\t"));
                return true;
            }
            // A key with Ctrl or Alt that no command takes types nothing (Ctrl+Alt is AltGr).
            const Qt::KeyboardModifiers held =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            const bool oneOfThem = held == Qt::ControlModifier || held == Qt::AltModifier;
            if (watched == &m_editor && oneOfThem && !key->text().isEmpty()) {
                QKeyEvent withoutText(QEvent::KeyPress, key->key(), key->modifiers(), QString(),
                                      key->isAutoRepeat(), static_cast<quint16>(key->count()));
                // Sent on its own way, parents included: the original stops here.
                QCoreApplication::sendEvent(&m_editor, &withoutText);
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::Wheel:
            // The engine zooms with Ctrl and the wheel; a plain edit control does nothing.
            return static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            // With Ctrl or Alt the engine selects a rectangle; without them it is a plain click.
            auto *mouse = static_cast<QMouseEvent *>(event);
            mouse->setModifiers(mouse->modifiers() & ~(Qt::ControlModifier | Qt::AltModifier));
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QsciScintilla &m_editor;
};

} // namespace

void MakePlainKeys(QsciScintilla &editor)
{
    QsciCommandSet *commands = editor.standardCommands();
    commands->clearKeys();
    commands->clearAlternateKeys();
    for (const Binding &binding : keptKeys) {
        QsciCommand *command = commands->find(binding.command);
        command->setKey(binding.key);
        command->setAlternateKey(binding.alternateKey);
    }
    editor.setOverwriteMode(false);
    new PlainInput(editor);
}
