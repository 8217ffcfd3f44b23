#pragma once

#include "documents/insertion_guard.h"

class TMemo;

// Keeps a document to the characters its file's encoding holds, so that saving writes what the
// user typed, pasted or dropped: input with a character the code page has no place for is
// refused as a whole, with a notice naming the code page. In a document taken as its bytes the
// engine would put a '?' in place of each character past Latin-1; characters of Latin-1 go in
// as their bytes. UTF-8, UTF-16 and UTF-32 documents take any character.
class CodePageGuard : public InsertionGuard {
    Q_OBJECT
public:
    explicit CodePageGuard(TMemo &memo);

protected:
    QString Refusal(const char *bytes, qint64 length) override;
    void ShowRefusal(const QString &reason) override;

private:
    TMemo &m_input;
};
