#pragma once

#include <functional>

class QDialog;
class QWidget;

// Every modal dialog and message box of the program is run through here, so that a test can
// answer it in place instead of through a nested event loop.
namespace Modal {

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int Exec(QDialog &dialog);

// Shows a dialog that stays up while the program works on, such as a progress window, and
// returns QDialog::Accepted. An answerer sees it in place of a person instead, and cancels the
// work by returning QDialog::Rejected; the dialog then stays hidden.
int Show(QDialog &dialog);

// The window a new dialog or box belongs to, and gives the focus back to when it closes: the
// active window, else the main window.
QWidget *Owner();

using Answerer = std::function<int(QDialog &dialog)>;

// For tests: every dialog is handed to the answerer instead of being run, until an empty
// answerer is set again.
void SetAnswerer(Answerer answerer);

} // namespace Modal
