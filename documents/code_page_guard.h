#pragma once

#include "documents/insertion_guard.h"

class TMemo;

// Keeps an 8-bit document's text what the user typed, pasted or dropped: the engine would put a
// '?' in place of each character past Latin-1, so input that holds one is refused as a whole,
// with a notice. Characters of Latin-1 go in as their bytes, and a UTF-8 document takes any.
class CodePageGuard : public InsertionGuard {
    Q_OBJECT
public:
    explicit CodePageGuard(TMemo &memo);

protected:
    QString Refusal(qint64 length) override;
    void ShowRefusal(const QString &reason) override;

private:
    TMemo &m_input;
};
