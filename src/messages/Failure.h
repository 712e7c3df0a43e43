#pragma once

#include <QString>

#include <exception>

// The one exception type of the program: it carries the text shown to the user. Nothing
// between the place of failure and the application's fatal-error handler catches it.
class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
