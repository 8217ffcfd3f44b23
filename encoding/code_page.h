#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// The system's 8-bit code page: the one the desktops of the user's language use for 8-bit text,
// as Windows numbers them (1251 for Cyrillic, 932 for Japanese, ...).

// The code page of a locale such as "ru_RU.UTF-8" or "sr_RS@latin": 1252 for C, POSIX, English
// and any language the table does not know.
int CodePageOfLocale(QByteArrayView locale);

// The code page of the user's language, from LC_ALL, else LC_CTYPE, else LANG, as the C library
// reads them (an empty variable counts as unset). Read afresh each time.
int SystemCodePage();

// The name users know a code page by: "Windows-1251", "Shift-JIS", ...
QString CodePageName(int codePage);

// ICU's name for the code page's converter; null for a number the table does not know.
const char *CodePageConverterName(int codePage);

// The script or region users know the code page's text by: "Cyrillic", "Japanese", ...
QString CodePageScript(int codePage);

// The name an encoding list shows: "Cyrillic (KOI8-R)", "Japanese (Shift-JIS)", ...
QString CodePageLabel(int codePage);

// Every code page the program reads and writes, in the order an encoding list shows them: by
// script, then the Windows code page before its ISO or national sibling.
QList<int> KnownCodePages();
