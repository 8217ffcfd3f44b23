#pragma once

#include <QString>

// A window's label in the Window menu: its number, a colon and its document's name.
QString MakeLabel(qsizetype number, const QString &name);

// Text for a menu entry that shows exactly as written: Qt would read a lone '&' as a mnemonic.
QString EscapeMnemonics(QString text);

// A caption that shows exactly as written: Qt reads "[*]" in a window title as the place of the
// modified mark and shows a pair of them as one.
QString EscapeTitlePlaceholder(QString text);

// The caption Qt shows for a window title: each pair of "[*]" in a row is shown as one, and a
// lone one, the place of the modified mark, not at all (no document window is marked).
QString ShownTitle(const QString &title);
