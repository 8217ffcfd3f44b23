/*
 * Either runs a dialog itself or hands it to a stored answerer, and finds the window to own it.
 * The answerer is one function-local static shared by Exec, Show and SetAnswerer; while it is
 * empty, dialogs run normally.
 */
#include "dialogs/modal.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

namespace {
Modal::Answerer &answerer()
{
    static Modal::Answerer instance;
    return instance;
}
} // namespace

QWidget *Modal::Owner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Right after another dialog closed no window may be active yet.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden main windows are passed over; with none visible the owner is null.
        if (window->isVisible() && qobject_cast<QMainWindow *>(window))
            return window;
    }
    return nullptr;
}

int Modal::Exec(QDialog &dialog)
{
    if (answerer())
        return answerer()(dialog);
    return dialog.exec();
}

int Modal::Show(QDialog &dialog)
{
    if (answerer())
        return answerer()(dialog);
    dialog.show();
    return QDialog::Accepted;
}

void Modal::SetAnswerer(Answerer answer)
{
    answerer() = std::move(answer);
}
