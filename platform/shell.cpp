#include "platform/shell.h"

#include "platform/seams.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace gv::shell {
namespace {

// "scheme://..." or one of the schemes written without slashes. A bare
// "host:port" is not a scheme.
bool hasScheme(const QString &target)
{
    static const QRegularExpression withSlashes(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression withoutSlashes(QStringLiteral("^(mailto|about|data|tel|news):"),
                                                   QRegularExpression::CaseInsensitiveOption);
    return withSlashes.match(target).hasMatch() || withoutSlashes.match(target).hasMatch();
}

} // namespace

QString openTarget(const QString &target)
{
    if (target.isEmpty() || hasScheme(target))
        return target;
    const QFileInfo file(target);
    if (file.exists())
        return file.absoluteFilePath(); // never starts with "-", so no handler takes it for an option
    return QStringLiteral("http://") + target;
}

void open(const QString &target)
{
    if (!target.isEmpty())
        seams().shellOpen(openTarget(target));
}

QString chooseFolder(QWidget *parent, const QString &title) { return seams().chooseFolder(parent, title); }

} // namespace gv::shell
