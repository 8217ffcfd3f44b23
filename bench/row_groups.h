#pragma once

// The benchmark's tables, each a group of rows: main() prints them in the order listed here.

#include <QString>

class QTemporaryDir;

// A row is measured only when its name contains `only` (every row for an empty `only`).

// Files of 1, 10 and 100 MB: Corvane's open and save beside their floors, and its caption and
// peak memory.
void OpenSaveRows(const QTemporaryDir &folder, bool quick, const QString &only);

// Opens through the shown dialog, and listing a folder of 5000 files.
void DialogOpenRows(const QTemporaryDir &folder, const QString &only);

// Long lines and a keystroke in a large file, against the unpatched engine; then, unless
// `quick`, the lines that used to cost many times the file, and a screen reader listening.
void LongLinesAndLargeFiles(const QTemporaryDir &folder, bool quick, const QString &only);

// Files up to 3 GiB: the open beside its floor, and what a person does in one.
void AnySizeRows(const QTemporaryDir &folder, const QString &only);

// Corvane on lines of 1, 50 and 200 MB.
void AnyLengthTable(const QTemporaryDir &folder, bool quick, const QString &only);

// Text in code pages and in UTF-16 without a mark beside the same text in UTF-8.
void CodePageRows(const QTemporaryDir &folder, bool quick, const QString &only);

// What a long line used to cost that it no longer should.
void LineCostRows(const QTemporaryDir &folder, const QString &only);

// A large settings file: the main window's start and close.
void SettingsRows(const QTemporaryDir &folder, bool quick, const QString &only);

// A name recorded in a full recent-files list, and a window renamed among 100: measured on
// every run, whatever `only` names.
void RecentListRows(const QTemporaryDir &folder);
