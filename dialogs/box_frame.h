#pragma once

class QString;
class QWidget;

// What the window system's frame of a box (a message box, the progress window) needs.

// A close button only, as a message box has: no minimise or maximise.
void GiveOnlyACloseButton(QWidget &box);

// How wide a box must be for the window system to show its whole caption beside a close
// button.
int WidthForCaption(const QWidget &box, const QString &caption);
