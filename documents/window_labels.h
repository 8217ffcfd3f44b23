#pragma once

#include <QString>

// A window's label in the Window menu: its number, a colon and its document's name.
QString MakeLabel(qsizetype number, const QString &name);

// Text for a menu entry that shows exactly as written: Qt would read a lone '&' as a mnemonic.
QString EscapeMnemonics(QString text);
