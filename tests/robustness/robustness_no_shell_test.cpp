// No shell anywhere: the browser and the font cache refresh get a hostile
// path or address as exactly one argument that no
// program can take for an option, and nothing in it runs. Fake programs
// first on PATH record the arguments they receive.
#include "platform/font_table.h"
#include "platform/seams.h"
#include "platform/shell.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// Hostile texts: option-like, blanks, quotes, substitutions, a line break.
const QStringList kHostile = {
    QStringLiteral("-rf"),
    QStringLiteral("--help"),
    QStringLiteral("a b  c"),
    QStringLiteral("it's \"quoted\""),
    QStringLiteral("$(touch pwned-subst)"),
    QStringLiteral("`touch pwned-backtick`"),
    QStringLiteral("x; touch pwned-semicolon"),
    QStringLiteral("new\nline && touch pwned-newline"),
};

// Fake programs that record their arguments, first on PATH for the test's life.
class FakePrograms {
public:
    explicit FakePrograms(const QStringList &names)
        : m_bin(test::workDir() + QStringLiteral("/fake-bin")), m_records(test::workDir() + QStringLiteral("/records")),
          m_path(qgetenv("PATH"))
    {
        QDir().mkpath(m_bin);
        QDir().mkpath(m_records);
        for (const QString &name : names) {
            const QString script = m_bin + u'/' + name;
            test::writeFile(script, "#!/bin/sh\n"
                                    "out=\"" +
                                        QFile::encodeName(m_records) +
                                        "/$$\"\n"
                                        "printf '%s\\n' \"$(basename \"$0\")\" > \"$out.tmp\"\n"
                                        "printf '%s\\0' \"$@\" >> \"$out.tmp\"\n"
                                        "mv \"$out.tmp\" \"$out.rec\"\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_path);
    }
    ~FakePrograms() { qputenv("PATH", m_path); }

    // The calls recorded so far (program name, then its arguments), waiting
    // up to 5 s for count of them: the programs run detached.
    QList<QStringList> calls(int count) const
    {
        QElapsedTimer timer;
        timer.start();
        QStringList files;
        while ((files = QDir(m_records).entryList({QStringLiteral("*.rec")}, QDir::Files, QDir::Time | QDir::Reversed))
                       .size() < count &&
               timer.elapsed() < 5000)
            QThread::msleep(20);
        QList<QStringList> out;
        for (const QString &f : files) {
            const QByteArray bytes = test::readFile(m_records + u'/' + f);
            const qsizetype nl = bytes.indexOf('\n');
            QStringList call{QString::fromUtf8(bytes.left(nl))};
            QList<QByteArray> args = bytes.mid(nl + 1).split('\0');
            args.removeLast(); // after the last argument's terminator
            for (const QByteArray &a : args)
                call << QString::fromUtf8(a);
            out << call;
            QFile::remove(m_records + u'/' + f);
        }
        return out;
    }

private:
    QString m_bin;
    QString m_records;
    QByteArray m_path;
};

// True when something a hostile text holds has run.
bool anythingRan()
{
    QStringList found;
    for (const QString &dir : {test::workDir(), QDir::currentPath(), QDir::homePath()})
        found << QDir(dir).entryList({QStringLiteral("pwned*")});
    return !found.isEmpty();
}

} // namespace

TEST(NoShell, TheBrowserGetsEachAddressOrPathAsOneArgument)
{
    FakePrograms fake({QStringLiteral("xdg-open")});
    QDir::setCurrent(test::workDir());
    for (const QString &text : kHostile) {
        SCOPED_TRACE(text.toStdString());
        // Once as an address, once as a file that exists under that name.
        for (bool asFile : {false, true}) {
            if (asFile)
                test::writeFile(text, "page");
            shell::open(text);
            const QList<QStringList> calls = fake.calls(1);
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0], (QStringList{QStringLiteral("xdg-open"), shell::openTarget(text)}));
            EXPECT_FALSE(calls[0].value(1).startsWith(u'-')) << "an argument that looks like an option";
            if (asFile) {
                EXPECT_EQ(calls[0].value(1), QFileInfo(text).absoluteFilePath());
            }
            QFile::remove(text);
        }
    }
    EXPECT_FALSE(anythingRan());
}

// The font cache refresh after Install and Uninstall Fonts names the install
// folder, which is whatever the user typed into the install-folder box.
TEST(NoShell, TheFontCacheRefreshGetsTheFolderAsOneArgumentThatIsNoOption)
{
    FakePrograms fake({QStringLiteral("fc-cache")});
    QDir::setCurrent(test::workDir());
    for (const QString &text : kHostile) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(QDir().mkpath(test::workDir() + u'/' + text));
        for (const QString &folder : {text, test::workDir() + u'/' + text}) {
            fonts::broadcast(folder);
            const QList<QStringList> calls = fake.calls(1);
            ASSERT_EQ(calls.size(), 1);
            ASSERT_EQ(calls[0].size(), 2) << calls[0].join(u'|').toStdString();
            EXPECT_FALSE(calls[0][1].startsWith(u'-'))
                << "fc-cache takes " << calls[0][1].toStdString()
                << " for an option: platform/font_table.cpp refreshFontconfigCache must pass an absolute path";
            EXPECT_EQ(QFileInfo(calls[0][1]).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
        }
    }
    EXPECT_FALSE(anythingRan());
}
