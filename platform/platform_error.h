#pragma once
// The one exception the platform layer throws for the failures the windows
// report in the error box ("Unable to write to %s", "Cannot create file %s", ...).
// Window handlers catch it at their entry; it never crosses a Qt signal.
#include <QString>
#include <stdexcept>

namespace gv {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The message texts, with %s filled in.
QString unableToWriteTo(const QString &name);
QString cannotCreateFile(const QString &name);
QString failedToSetData(const QString &valueName);
QString invalidDataType(const QString &valueName);
// A failure message with the reason a lock gave: another program held it past the wait.
QString lockedElsewhere(const QString &message);

} // namespace gv
