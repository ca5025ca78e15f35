// A link click reaches the desktop's opener as one untouched argument: no
// shell in between, so "&" and the rest arrive as they are.
#include "links/portal_links.h"
#include "links/portal_settings.h"
#include "platform/seams.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace gv::links;

namespace {

// Puts a stand-in xdg-open first on PATH that writes its arguments, one a line.
class StandInOpener {
public:
    StandInOpener() : m_savedPath(qgetenv("PATH"))
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        gv::test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                    "mv \"$0.args.tmp\" \"$0.args\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }
    ~StandInOpener() { qputenv("PATH", m_savedPath); }

    // The arguments of its one run, once it has finished.
    QStringList arguments() const
    {
        const QString record = m_dir.filePath(QStringLiteral("xdg-open.args"));
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(record) && !deadline.hasExpired())
            QThread::msleep(20);
        QStringList lines = QString::fromUtf8(gv::test::readFile(record)).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

} // namespace

TEST(OpenInBrowser, TipsAndTricksReachesTheOpenerWithItsBareAmpersand)
{
    gv::ScopedSeams seams; // the live opener, nothing replaced
    StandInOpener opener;
    openPortalLink(PortalLink::TipsAndTricks, PortalWindow::Preview);
    EXPECT_EQ(opener.arguments(), QStringList({QStringLiteral("http://") + portalBaseAddress.toString() +
                                               QStringLiteral("/Tips&Tricks.php")}));
}
