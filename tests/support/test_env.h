#pragma once
// Every test runs in a fresh temporary working directory with its own
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME, so no test touches a real settings
// file, registry file or fonts folder.
#include <QByteArray>
#include <QString>

namespace gv::test {

QString workDir();      // the current test's working directory
QString dataHome();     // the current test's XDG_DATA_HOME
QString configHome();   // the current test's XDG_CONFIG_HOME
QString sourceDir();    // the repository's top folder
QString binaryDir();    // the build's top folder
QString testFontsDir(); // generated test fonts

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// The family the windows should draw named with: named when installed, else
// the family fontconfig matches it to, as fc-match reports them.
QString drawnFamilyFor(const QString &named);

} // namespace gv::test
