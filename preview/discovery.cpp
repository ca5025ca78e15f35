#include "preview/discovery.h"

#include "platform/font_table.h"

#include <QFileInfo>

namespace gv::preview {

Discovery compareSnapshots(QStringList before, const QStringList &after,
                           const std::function<void()> &beforeEachComparison)
{
    if (before.size() == after.size())
        return {};
    before.append(QString());
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (beforeEachComparison)
            beforeEachComparison();
        // A load that removed names leaves before longer; past its end the
        // after-snapshot's names are all new.
        if (i >= before.size() || before.at(i) != after.at(i))
            return {Discovery::Outcome::Found, after.at(i)};
    }
    return {Discovery::Outcome::NoDifference, {}};
}

Discovery discoverFamily(const QString &path, const std::function<void()> &processPending)
{
    const QStringList before = fonts::installedFamilies();
    fonts::load(path);
    fonts::notifyApplication();
    const QStringList after = fonts::installedFamilies();
    Discovery result = compareSnapshots(before, after, processPending);
    fonts::unload(path);
    fonts::notifyApplication();
    return result;
}

QString alreadyInstalledMessage(const QString &path)
{
    return QStringLiteral("Font \"%1\" may be already installed.").arg(QFileInfo(path).fileName());
}

} // namespace gv::preview
