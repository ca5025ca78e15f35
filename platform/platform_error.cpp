/*
 * Builds the wording of the platform layer's failure messages from a file or value name; the lock
 * reason is added to the end of a message the caller has already built.
 */
#include "platform/platform_error.h"

namespace gv {

QString unableToWriteTo(const QString &name) { return QStringLiteral("Unable to write to %1").arg(name); }
QString cannotCreateFile(const QString &name) { return QStringLiteral("Cannot create file %1").arg(name); }
QString failedToSetData(const QString &valueName)
{
    return QStringLiteral("Failed to set data for '%1'").arg(valueName);
}
QString invalidDataType(const QString &valueName)
{
    return QStringLiteral("Invalid data type for '%1'").arg(valueName);
}

QString lockedElsewhere(const QString &message)
{
    return message + QStringLiteral(" (another running program holds its lock)");
}

} // namespace gv
