// Installing the program puts it, its desktop entry and its icon where a
// Linux desktop looks for them.
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessResult {
    int exitCode = -1;
    QString output;
};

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
    static inline QTemporaryDir *prefix = nullptr;
    static inline QString failure;

    static void SetUpTestSuite()
    {
        const QString binaryDir = QStringLiteral(GLYPHVANE_BINARY_DIR);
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
    void SetUp() override
    {
        if (failure.startsWith(QStringLiteral("cmake --install")))
            FAIL() << failure.toStdString();
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
    }
    static QString installed(const QString &relative) { return prefix->path() + QLatin1Char('/') + relative; }
};

TEST_F(DesktopInstall, PutsProgramEntryAndIconsInTheStandardPlaces)
{
    const QFileInfo program(installed(QStringLiteral("bin/glyphvane")));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();

    const QString entryPath = installed(QStringLiteral("share/applications/glyphvane.desktop"));
    ASSERT_TRUE(QFileInfo::exists(entryPath)) << entryPath.toStdString();
    QSettings entry(entryPath, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), "Application");
    EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), "Glyph Vane");
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), "glyphvane"); // the installed program's name
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    EXPECT_EQ(icon, "glyphvane");

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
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
    EXPECT_EQ(r.output.trimmed(), "") << "warnings or hints";
}

} // namespace
