/*
 * Runs a dialog with its own exec(), unless an answerer is set: that gets the dialog and returns
 * the result.
 */
#include "platform/modal.h"

#include <QDialog>

namespace {
Modal::Answerer &answerer() {
    static Modal::Answerer instance;
    return instance;
}
} // namespace

int Modal::Exec(QDialog &dialog) {
    if (answerer())
        return answerer()(dialog);
    return dialog.exec();
}

void Modal::SetAnswerer(Answerer answer) {
    answerer() = std::move(answer);
}
