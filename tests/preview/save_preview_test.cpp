// The save command: the dialog's settings, the stored folder, the format
// chosen by the type, and the failures the error box shows.
#include "documents/preview_page.h"
#include "documents/rtf_writer.h"
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "platform/save_dialog.h"
#include "platform/seams.h"
#include "preview/save_preview.h"
#include "tests/support/preview_stand_in.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace gv::preview;

using namespace gv;

namespace {

// The default "<absent>" cannot be mistaken for a folder, so a test can tell a key that was never
// written from one stored empty.
QString storedSaveDir()
{
    return IniFile(QStringLiteral("GlyphVane.conf"))
        .readString(QStringLiteral("PrevOptions"), QStringLiteral("InitialSaveDir"), QStringLiteral("<absent>"));
}

// Answers the save dialog from a list of answers and records what it was asked.
struct DialogScript {
    // Requests are kept as copies, so they can be compared after the save that made them has
    // ended.
    QList<SaveDialogRequest> requests;
    // Taken from the front, one for each dialog. When the list is empty the answer is a default
    // one, which the saver treats as a cancel.
    QList<SaveDialogAnswer> answers;
    // Runs after the request is recorded and before the answer is taken, as a user's action in the
    // open dialog would. It stays set for later dialogs too.
    std::function<void(const SaveDialogRequest &)> whileOpen;
    ScopedSeams scoped;
    DialogScript()
    {
        // The lambda holds this, so the script must stay at its address while the seam is in use.
        // As a member of the fixture it does.
        gv::seams().saveFile = [this](QWidget *, const SaveDialogRequest &request) {
            requests << request;
            if (whileOpen)
                whileOpen(request);
            return answers.isEmpty() ? SaveDialogAnswer{} : answers.takeFirst();
        };
    }
};

// Collects messages in place of the error box, so a failing save neither blocks the test nor goes
// unnoticed.
struct ErrorBox {
    QStringList shown;
    ScopedSeams scoped;
    ErrorBox()
    {
        seams().showError = [this](const QString &message) { shown << message; };
    }
};

// googletest builds a new fixture for each test, so the saver begins with its first-use state.
// Members are destroyed in reverse order, so the seam scope of errors ends before that of dialog,
// the reverse of how they were set up.
struct SaveFixture : ::testing::Test {
    test::PreviewStandIn stand{test::threeInstalledFonts(), QStringLiteral("Sample Text")};
    PreviewSaver saver;
    DialogScript dialog;
    ErrorBox errors;

    // True means no error was reported. A cancelled dialog also gives true, so a test that expects
    // a file has to check the file itself.
    bool save()
    {
        return reportErrors([this] { stand.save(saver); });
    }
    QString path(const QString &name) const { return test::workDir() + QLatin1Char('/') + name; }
};

} // namespace

TEST(SavePreviewRules, FolderStoredForASavedFile)
{
    // The folder is what stands before the last slash. The root keeps its slash instead of
    // becoming empty, and the dot in "c.d" is not taken for an extension.
    const struct {
        const char *path;
        const char *folder;
    } cases[] = {
        {"/tmp/out/Sample.rtf", "/tmp/out"},
        {"/Sample.rtf", "/"},
        {"/a b/c.d/e.Html", "/a b/c.d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(folderOfSavedFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
}

TEST_F(SaveFixture, FirstUseOffersTypeOneSampleTextAndTheDefaultFolder)
{
    // No answer is scripted, so this save is a cancel; only the recorded request matters.
    ASSERT_TRUE(save());
    ASSERT_EQ(dialog.requests.size(), 1);
    const SaveDialogRequest &r = dialog.requests[0];
    EXPECT_EQ(r.nameFilters, (QStringList{"RichText Format (Rtf) (*.rtf)", "MS Word (Doc) (*.doc)",
                                          "HTML (Html) (*.Html)", "Bitmap (Bmp) (*.bmp)"}));
    EXPECT_EQ(r.typeIndex, 1);
    EXPECT_EQ(r.fileName, "SampleText");
    EXPECT_EQ(r.initialDir, "/tmp");
    EXPECT_EQ(r.defaultSuffix, "Rtf");
    ASSERT_TRUE(r.typeChanged);
    const QStringList suffixes = {r.typeChanged(1), r.typeChanged(2), r.typeChanged(3), r.typeChanged(4)};
    EXPECT_EQ(suffixes, (QStringList{"Rtf", "Doc", "Html", "Bmp"})) << "onSaveDialogTypeChanged";
}

TEST_F(SaveFixture, CancelWritesAndStoresNothingAndKeepsTheConfirmedType)
{
    // Three saves follow: one confirmed as type 3, one cancelled after a change to type 4, and one
    // cancelled after the stored folder was changed from outside.
    QDir().mkpath(path("out"));
    dialog.answers = {{path("out/a.Html"), 3}};
    ASSERT_TRUE(save());
    EXPECT_EQ(storedSaveDir(), path("out"));
    EXPECT_EQ(saver.fileName(), "");

    // Select the bitmap type, then cancel.
    dialog.whileOpen = [](const SaveDialogRequest &r) { r.typeChanged(4); };
    ASSERT_TRUE(save());
    // Written behind the saver's back. The third request must show this folder, which proves that
    // the setting is read again for each dialog and not remembered.
    IniFile(QStringLiteral("GlyphVane.conf"))
        .writeString(QStringLiteral("PrevOptions"), QStringLiteral("InitialSaveDir"), QStringLiteral("/elsewhere"));
    ASSERT_TRUE(save());

    ASSERT_EQ(dialog.requests.size(), 3);
    EXPECT_EQ(dialog.requests[1].typeIndex, 3);
    EXPECT_EQ(dialog.requests[1].defaultSuffix, "Html");
    EXPECT_EQ(dialog.requests[1].fileName, "") << "emptied after the confirmed save";
    EXPECT_EQ(dialog.requests[1].initialDir, path("out"));
    // The second dialog reported type 4, but only a confirmed save moves the remembered type, so
    // it is still 3.
    EXPECT_EQ(dialog.requests[2].typeIndex, 3) << "the cancelled type change is forgotten";
    EXPECT_EQ(dialog.requests[2].defaultSuffix, "Html");
    EXPECT_EQ(dialog.requests[2].initialDir, "/elsewhere");
    EXPECT_EQ(storedSaveDir(), "/elsewhere") << "a cancel stores nothing";
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList{"a.Html"});
}

TEST_F(SaveFixture, CancelAtFirstUseTouchesNoFile)
{
    const QString start = QDir::currentPath();
    ASSERT_TRUE(save());
    // Even reading the stored folder must not create the settings file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("GlyphVane.conf")));
    EXPECT_EQ(saver.fileName(), "SampleText");
    EXPECT_EQ(QDir::currentPath(), start);
}

TEST_F(SaveFixture, TheSelectedTypeDecidesTheContent)
{
    // The last three names disagree with their types on purpose: type 1 as .Html, type 3 as .rtf
    // and type 4 as .txt. A saver that looked at the extension would write the wrong content.
    dialog.answers = {
        {path("a.rtf"), 1}, {path("a.doc"), 2}, {path("rtf.Html"), 1}, {path("page.rtf"), 3}, {path("x.bmp.txt"), 4}};
    // One pass for each scripted answer. A further pass would be a cancel and still return true.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(save()) << errors.shown.join(';').toStdString();

    const QByteArray rtf = test::readFile(path("a.rtf"));
    EXPECT_EQ(rtf, gv::documents::documentToRtf(*stand.previewEdit->document(), stand.previewEdit->logicalDpiX()));
    EXPECT_EQ(test::readFile(path("a.doc")), rtf) << "Word and Rich Text are the same bytes";
    EXPECT_EQ(test::readFile(path("rtf.Html")), rtf) << "the typed extension does not choose the format";
    EXPECT_EQ(test::readFile(path("page.rtf")), previewPage(stand.fonts, 3, QStringLiteral("Sample Text")));
    // Bitmap files begin with the two letters BM.
    EXPECT_TRUE(test::readFile(path("x.bmp.txt")).startsWith("BM"));
    EXPECT_EQ(storedSaveDir(), test::workDir());
}

TEST_F(SaveFixture, HtmlTakesTheCurrentSampleTextAndTheListsCount)
{
    stand.sampleEdit->setText(QStringLiteral("changed <text>"));
    // The list now has four items while the opened fonts are still three, so the expected page
    // below tells the two counts apart.
    stand.fontList->addItem(QStringLiteral("an extra item"));
    dialog.answers = {{path("p.Html"), 3}};
    ASSERT_TRUE(save());
    EXPECT_EQ(test::readFile(path("p.Html")), previewPage(stand.fonts, 4, QStringLiteral("changed <text>")));
}

TEST_F(SaveFixture, ReadOnlyFolderShowsCannotCreateAndStoresNothing)
{
    // Type 2 is left out because it writes the same bytes as type 1.
    for (int type : {1, 3, 4}) {
        QDir().mkpath(path("locked"));
        // The folder can be listed and entered but nothing can be created in it. The superuser is
        // not bound by these permissions, so the test needs an ordinary user.
        QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
        const QString target = path("locked/out.any");
        dialog.answers = {{target, type}};
        // All rounds share one fixture, so the message of the previous type has to go first.
        errors.shown.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(errors.shown, QStringList{"Cannot create file " + target}) << type;
        EXPECT_EQ(storedSaveDir(), "<absent>");
        EXPECT_EQ(saver.fileName(), "SampleText") << "the name box is not emptied";
        // Hidden entries are included, so a leftover temporary file with a leading dot would be
        // found too.
        EXPECT_TRUE(QDir(path("locked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(SaveFixture, FailedRtfWriteIsFailedToSaveStreamAndKeepsTheOldFile)
{
    // A file-size limit makes the write itself fail after the file was created.
    const QString target = path("full.rtf");
    test::writeFile(target, "old content");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error the saver can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards. 64 bytes is less than the document needs.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    dialog.answers = {{target, 1}};
    // The result is kept and checked only after the limit and the signal handler are restored,
    // because the limit holds for every file this process writes, test output included.
    const bool saved_ok = save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(errors.shown.size(), 1);
    EXPECT_TRUE(errors.shown[0].startsWith("Failed to Save Stream (")) << errors.shown[0].toStdString();
    // The message must be longer than the same text with empty brackets, so a reason stands
    // between them.
    EXPECT_GT(errors.shown[0].size(), QString("Failed to Save Stream ()").size()) << "the line says why";
    // The old content survives, so the target is not truncated before the new content is complete.
    EXPECT_EQ(test::readFile(target), "old content");
    EXPECT_EQ(storedSaveDir(), "<absent>");
    EXPECT_EQ(QDir(test::workDir()).entryList(QDir::Files), (QStringList{"full.rtf"})) << "no temporary file left";
}
