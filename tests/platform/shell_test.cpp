// Shell open and the other desktop services.
#include "platform/seams.h"
#include "platform/shell.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace gv::shell {
namespace {

TEST(Shell, OpenTargetKeepsSchemesOpensFilesAndMakesTheRestWebAddresses)
{
    // These files must exist before openTarget runs, because existence decides the result:
    // "FontTable.html" becomes a full path, while "missing.html", which is not there, becomes a
    // web address. The full path for "-rf" starts with a slash, so an opener can't read it as an
    // option.
    test::writeFile(test::workDir() + QStringLiteral("/FontTable.html"), "<html>");
    test::writeFile(test::workDir() + QStringLiteral("/-rf"), "a file named like an option");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com")},
        {QStringLiteral("www.example.com/fonts/page.html?a=1&b=2"),
         QStringLiteral("http://www.example.com/fonts/page.html?a=1&b=2")},
        {QStringLiteral("localhost:8080/x"), QStringLiteral("http://localhost:8080/x")},
        {QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/a")},
        {QStringLiteral("http://example.com"), QStringLiteral("http://example.com")},
        {QStringLiteral("file:///tmp/x.html"), QStringLiteral("file:///tmp/x.html")},
        {QStringLiteral("mailto:someone@example.com"), QStringLiteral("mailto:someone@example.com")},
        {QStringLiteral("FontTable.html"), test::workDir() + QStringLiteral("/FontTable.html")},
        {test::workDir() + QStringLiteral("/FontTable.html"), test::workDir() + QStringLiteral("/FontTable.html")},
        {QStringLiteral("-rf"), test::workDir() + QStringLiteral("/-rf")},
        {QStringLiteral("missing.html"), QStringLiteral("http://missing.html")},
    };
    for (const auto &[target, expected] : cases)
        EXPECT_EQ(openTarget(target), expected) << target.toStdString();
}

TEST(Shell, OpenGoesThroughTheSeamAndIgnoresAnEmptyTarget)
{
    ScopedSeams scoped;
    QStringList opened;
    seams().shellOpen = [&](const QString &target) { opened << target; };
    open(QStringLiteral("www.example.com/page"));
    open(QString());
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.example.com/page")});
}

TEST(Shell, FolderChooserGetsTheTitleAndGivesItsChoice)
{
    ScopedSeams scoped;
    QString title;
    seams().chooseFolder = [&](QWidget *, const QString &t) {
        title = t;
        return QStringLiteral("/chosen");
    };
    EXPECT_EQ(chooseFolder(nullptr, QStringLiteral("Save fonts in folder...")), QStringLiteral("/chosen"));
    EXPECT_EQ(title, QStringLiteral("Save fonts in folder..."));
}

// The real opener: a stand-in xdg-open on PATH records the arguments it got.
TEST(Shell, DefaultOpenerGetsTheTargetAsOneArgument)
{
    const QString bin = test::workDir() + QStringLiteral("/bin");
    const QString record = test::workDir() + QStringLiteral("/opened.txt");
    QDir().mkpath(bin);
    // The script writes the number of arguments, then each argument, with a bar after every item.
    // A target split at its space would therefore start with "2|" instead of "1|".
    test::writeFile(bin + QStringLiteral("/xdg-open"),
                    QByteArray("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"") + QFile::encodeName(record) + "\"\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + savedPath);

    // The space, the semicolon and the $( ) would each take effect if the target passed through a
    // shell unquoted.
    open(QStringLiteral("www.example.com/a b;$(touch pwned)"));

    QElapsedTimer waited;
    waited.start();
    // The opener runs as another process, so the test polls for its record, giving up after ten
    // seconds.
    while (!QFileInfo::exists(record) && waited.elapsed() < 10000)
        QThread::msleep(20);
    // The shell creates the record file before printf fills it, so the file existing does not yet
    // mean it is complete.
    QThread::msleep(50);
    qputenv("PATH", savedPath);
    EXPECT_EQ(test::readFile(record), QByteArray("1|http://www.example.com/a b;$(touch pwned)|"));
    // Had a shell run the text inside $( ), touch would have left this file in the working folder.
    EXPECT_FALSE(QFileInfo::exists(test::workDir() + QStringLiteral("/pwned")));
}

} // namespace
} // namespace gv::shell
