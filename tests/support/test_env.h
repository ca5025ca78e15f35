#pragma once
// Every test runs in a fresh temporary working directory with its own
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME, so no test touches a real settings
// file, registry file or fonts folder.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// Sets an environment variable for the object's life (unsets it when value
// is null) and puts the test environment's value back after.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value)
        : m_name(name), m_saved(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_was)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_was;
};

} // namespace gv::test
