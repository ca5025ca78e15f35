// Installing the program puts it, its desktop entry and its icon where a
// Linux desktop looks for them.
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The exit code starts at -1, so a result nobody filled in does not pass for success.
struct ProcessResult {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end, waiting up to two minutes, and returns its standard output and error
// as one text, so a failure message carries both. A crash gives -1, so a test that compares the
// code with 0 catches it too.
ProcessResult run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Installs the build tree into a fresh prefix once for all tests here.
class DesktopInstall : public ::testing::Test {
protected:
    // Stays null when cmake or the built program is missing. Deleting the object also removes the
    // directory with the installed files.
    static inline QTemporaryDir *prefix = nullptr;
    // Empty after a good install. Otherwise it holds the reason, and its opening words decide in
    // SetUp between failing and skipping.
    static inline QString failure;

    // Looks for what the install needs before creating the prefix. A missing tool or program is
    // only noted here, and SetUp acts on it for each test.
    static void SetUpTestSuite()
    {
        const QString binaryDir = gv::test::binaryDir();
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty()) {
            failure = QStringLiteral("cmake is not on PATH");
            return;
        }
        if (!QFileInfo::exists(binaryDir + QStringLiteral("/glyphvane"))) {
            failure = QStringLiteral("the glyphvane program is not built in ") + binaryDir;
            return;
        }
        prefix = new QTemporaryDir;
        const ProcessResult r =
            run(cmake, {QStringLiteral("--install"), binaryDir, QStringLiteral("--prefix"), prefix->path()});
        if (r.exitCode != 0)
            failure = QStringLiteral("cmake --install failed:\n") + r.output;
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }
    // A failed install fails each test, while a missing prerequisite skips it. The literal must
    // match the start of the message set in SetUpTestSuite: "cmake is not on PATH" also starts
    // with "cmake", but not with "cmake --install", so it skips.
    void SetUp() override
    {
        if (failure.startsWith(QStringLiteral("cmake --install")))
            FAIL() << failure.toStdString();
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
    }
    // Needs a non-null prefix, which SetUp ensures by ending the test early otherwise.
    static QString installed(const QString &relative) { return prefix->path() + QLatin1Char('/') + relative; }
};

TEST_F(DesktopInstall, PutsProgramEntryAndIconsInTheStandardPlaces)
{
    const QFileInfo program(installed(QStringLiteral("bin/glyphvane")));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();

    const QString entryPath = installed(QStringLiteral("share/applications/glyphvane.desktop"));
    // Stops here if the entry is missing, since QSettings would read an absent file as one without
    // values.
    ASSERT_TRUE(QFileInfo::exists(entryPath)) << entryPath.toStdString();
    QSettings entry(entryPath, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), "Application");
    EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), "Glyph Vane");
    // QSettings would read %F and the ';' lists its own way: the lines as written.
    QMap<QString, QString> lines;
    // Splits at the first '=' only, so a value may hold more of them: "Exec=glyphvane %F" gives
    // the key "Exec" and the value "glyphvane %F". If a key occurs twice, the later line wins.
    for (const QString &line : QString::fromUtf8(gv::test::readFile(entryPath)).split(u'\n'))
        lines.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    // The installed program's name, taking the files a file manager hands it.
    EXPECT_EQ(lines.value(QStringLiteral("Exec")), "glyphvane %F");
    // TrueType, OpenType, collections and Type 1 under the names shared-mime-info gives them.
    const QStringList types = lines.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    for (const char *type : {"font/ttf", "font/otf", "font/collection", "application/x-font-ttf",
                             "application/x-font-otf", "application/x-font-type1"})
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    EXPECT_EQ(icon, "glyphvane");

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
        // A missing or unreadable file gives a null image of size 0 x 0, so the size check also
        // proves that the icon exists.
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
    }
}

TEST_F(DesktopInstall, DesktopEntryPassesDesktopFileValidate)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    const ProcessResult r = run(validator, {installed(QStringLiteral("share/applications/glyphvane.desktop"))});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // Checked apart from the exit code, because the validator can print a warning or hint and
    // still exit with 0.
    EXPECT_EQ(r.output.trimmed(), "") << "warnings or hints";
}

// A desktop that registers the installed entry offers it for font files.
TEST_F(DesktopInstall, DesktopDatabaseOffersTheEntryForFontFiles)
{
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (update.isEmpty() || gio.isEmpty())
        GTEST_SKIP() << "update-desktop-database or gio is not installed";
    const QString applications = installed(QStringLiteral("share/applications"));
    // Writes mimeinfo.cache into the applications directory of the prefix; both the next check and
    // gio read it, so this has to come first.
    ASSERT_EQ(run(update, {applications}).exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(gv::test::readFile(applications + QStringLiteral("/mimeinfo.cache")))
                    .contains(QStringLiteral("font/ttf=glyphvane.desktop;")));

    // gio offers the prefix's entry (only while its program is on PATH).
    QProcess p;
    // Starts from the real environment and changes two variables: the prefix's share directory
    // becomes the user's data directory, and its bin directory goes in front of the old PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), installed(QStringLiteral("share")));
    env.insert(QStringLiteral("PATH"), installed(QStringLiteral("bin:")) + env.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    for (const char *type : {"font/ttf", "font/otf", "font/collection", "application/x-font-type1"}) {
        p.start(gio, {QStringLiteral("mime"), QLatin1String(type)});
        // One QProcess serves all four types, so each run must have ended before the next start.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(QStringLiteral("glyphvane.desktop"))) << type;
    }
}

} // namespace
