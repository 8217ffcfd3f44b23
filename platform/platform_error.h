#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// A failure raised by the platform layer: a file that cannot be read or written, a settings
// file that cannot be written. It ends the running command and reaches the default error
// report (see TApplication).
class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
