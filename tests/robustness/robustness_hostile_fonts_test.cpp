// Fonts from strangers: damaged files are opened without a crash or a hang
// and leave the font table as it was; hostile family names go through Open
// Fonts, Install Fonts, every saved document and Uninstall Fonts escaped
// where a document needs it and unchanged in the install records.
#include "app/windows.h"
#include "documents/font_table_page.h"
#include "documents/rtf_writer.h"
#include "platform/font_table.h"
#include "platform/install_records.h"
#include "platform/registry.h"
#include "platform/save_dialog.h"
#include "preview/operation_runner.h"
#include "preview/preview_window.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace gv::preview;
using namespace gv::documents;

using namespace gv::app;

using namespace gv;
using namespace gv::robust;

using namespace gv::test;

namespace {

// Opens files through the window's Open Fonts, answering its dialog.
void openFonts(gv::preview::PreviewWindow *prev, const QStringList &files)
{
    ScopedSeams seams;
    gv::seams().openFiles = [&](QWidget *, const OpenFilesRequest &) { return files; };
    prev->onOpenFontsClicked();
}

QStringList familiesListed(const gv::preview::PreviewWindow *prev)
{
    QStringList families;
    for (const auto &entry : prev->openedFonts())
        families << entry.family;
    return families;
}

// Saves the preview in a type (1 RTF, 2 Word, 3 HTML, 4 BMP) and returns the file's bytes.
QByteArray save(gv::preview::PreviewWindow *prev, int type, const QString &path)
{
    ScopedSeams dialog;
    gv::seams().saveFile = [&](QWidget *, const SaveDialogRequest &) { return SaveDialogAnswer{path, type}; };
    prev->onSavePreviewClicked();
    return test::readFile(path);
}

} // namespace

TEST(HostileFonts, DamagedFilesNeitherCrashNorHangAndLeaveTheFontTableAsItWas)
{
    QStringList files = damagedFonts();
    ASSERT_GE(files.size(), 200);
    files << makeRandomFile(test::workDir(), 50 * 1024 * 1024);
    const QStringList installedBefore = fonts::installedFamilies();

    QElapsedTimer timer;
    timer.start();
    int withFamilies = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        withFamilies += !fonts::familiesInFile(path).isEmpty();
        fonts::load(path);
        fonts::notifyApplication();
        (void)fonts::installedFamilies();
        fonts::unload(path);
        fonts::notifyApplication();
    }
    EXPECT_TRUE(fonts::loadedPaths().isEmpty());
    EXPECT_EQ(fonts::installedFamilies(), installedBefore);
    std::printf("%lld damaged files (%d still name a family) in %lld ms\n", static_cast<long long>(files.size()),
                withFamilies, static_cast<long long>(timer.elapsed()));
}

TEST(HostileFonts, DamagedFilesThroughOpenFontsGiveEntriesOrMessagesOnly)
{
    QStringList files = damagedFonts();
    files << makeRandomFile(test::workDir(), 50 * 1024 * 1024);
    ErrorBoxRecorder errors;
    gv::preview::PreviewWindow *prev = createPreviewWindow();
    openFonts(prev, files);
    EXPECT_TRUE(errors.messages.isEmpty());
    const QString pane = messagePane(prev)->toPlainText();
    const int messages = int(pane.count(QStringLiteral("may be already installed.")) +
                             pane.count(QStringLiteral("\" cannot be opened: ")));
    EXPECT_EQ(messages + prev->openedFonts().size(), files.size()) << "one entry or one message per file";
    // A damaged file is listed under a family the file itself names (or its
    // file name, which fontconfig offers when the name table is unreadable).
    for (const auto &entry : prev->openedFonts())
        EXPECT_TRUE(fonts::familiesInFile(entry.path).contains(entry.family)) << entry.path.toStdString();
    prev->onRemoveFontsClicked();
    EXPECT_TRUE(fonts::loadedPaths().isEmpty());
}

TEST(HostileFonts, HostileNamesSurviveOpenInstallSaveAndUninstall)
{
    QDir().mkpath(userFontsFolder());
    QStringList files;
    QStringList expected; // the families the platform reads from each file
    for (const HostileName &n : hostileNames()) {
        files << n.path;
        expected << fonts::familiesInFile(n.path).value(0);
    }
    ErrorBoxRecorder errors;
    gv::preview::PreviewWindow *prev = createPreviewWindow();
    sampleEdit(prev)->setText(QStringLiteral("<b>\"Sample\" & {\\rtf1} \u202e"));
    openFonts(prev, files);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();

    // A name that differs only in case from an installed family adds no family: it is reported.
    const QStringList listed = familiesListed(prev);
    const QString pane = messagePane(prev)->toPlainText();
    const QStringList installed = fonts::installedFamilies();
    for (int i = 0; i < files.size(); ++i) {
        const QString family = expected.at(i);
        const bool installedInOtherCase = std::any_of(installed.begin(), installed.end(), [&](const QString &f) {
            return f.compare(family, Qt::CaseInsensitive) == 0 && !listed.contains(f);
        });
        if (installedInOtherCase)
            EXPECT_TRUE(
                pane.contains(QFileInfo(files.at(i)).fileName() + QStringLiteral("\" may be already installed.")))
                << family.toStdString();
        else
            EXPECT_TRUE(listed.contains(family)) << "not listed: " << family.toStdString();
    }
    ASSERT_GE(listed.size(), 20);

    // Saved documents: every name and path escaped in HTML, RTF balanced and whole.
    const QString saved = test::workDir() + QStringLiteral("/saved");
    QDir().mkpath(saved);
    const QByteArray html = save(prev, 3, saved + QStringLiteral("/page.Html"));
    for (const QByteArray &line : html.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("<B>") && l.endsWith("</B><BR>")) {
            const auto name = fuzz::readHtmlText(l.mid(3, l.size() - 11));
            ASSERT_TRUE(name.has_value()) << l.toStdString();
            EXPECT_TRUE(listed.contains(*name)) << name->toStdString();
        }
    }
    EXPECT_EQ(html.count("<HR>"), listed.size());
    const QByteArray rtf = save(prev, 1, saved + QStringLiteral("/preview.rtf"));
    EXPECT_EQ(rtf, documentToRtf(*previewEdit(prev)->document(), prev->logicalDpiY()));
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\')
            ++i;
        else if (rtf.at(i) == '{' || rtf.at(i) == '}')
            lowest = std::min(lowest, depth += rtf.at(i) == '{' ? 1 : -1);
        EXPECT_LT(uchar(rtf.at(i)), 0x80);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(save(prev, 2, saved + QStringLiteral("/preview.doc")), rtf);
    save(prev, 4, saved + QStringLiteral("/preview.bmp"));
    EXPECT_FALSE(QImage(saved + QStringLiteral("/preview.bmp")).isNull());
    for (const QString &family : listed)
        if (!family.contains(u'\n') && !family.contains(u'\r')) {
            EXPECT_TRUE(fuzz::readHtmlText(fontTablePage(family).split('\n').first().mid(19).chopped(9)) == family)
                << family.toStdString();
        }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();

    // Install: every face answers to its registration name with an existing copy.
    prev->onInstallFontsClicked();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    for (const auto &entry : prev->openedFonts()) {
        const QString data = installs::pathOfValue(installs::valueName({entry.family, entry.style}));
        EXPECT_TRUE(QFileInfo(data).isFile()) << entry.family.toStdString() << " -> " << data.toStdString();
    }

    // Uninstall: the records are gone and so are the copies.
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    EXPECT_TRUE(installs::allRecords().isEmpty());
    EXPECT_TRUE(QDir(userFontsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(prev->openedFonts().isEmpty());
}

TEST(HostileFonts, HostileFileNamesAreOpenedInstalledAndRemovedAsOneFileEach)
{
    QDir().mkpath(userFontsFolder());
    ErrorBoxRecorder errors;
    gv::preview::PreviewWindow *prev = createPreviewWindow();
    const QStringList files = hostileFileNames();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        openFonts(prev, {file});
        ASSERT_EQ(prev->openedFonts().size(), 1);
        prev->onInstallFontsClicked();
        const QString copy = userFontsFolder() + u'/' + QFileInfo(file).fileName();
        EXPECT_TRUE(QFileInfo(copy).isFile());
        // The name as the pane shows it: a line break in it made visible.
        const QString shownName = gv::preview::visibleMessageLine(QFileInfo(file).fileName());
        EXPECT_TRUE(messagePane(prev)->toPlainText().contains(shownName + QStringLiteral(" installed as ")));
        prev->onUninstallFontsClicked();
        EXPECT_FALSE(QFile::exists(copy));
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    EXPECT_TRUE(QDir(userFontsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
