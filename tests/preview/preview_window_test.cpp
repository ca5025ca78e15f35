// The preview window's creation, close, install-folder box, progress area,
// hover highlight and keyboard.
#include "tests/preview/preview_fixture.h"

#include "documents/rtf_writer.h"
#include "platform/font_substitutes.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "preview/operation_runner.h"
#include "preview/panel_shapes.h"
#include "preview/progress_gauge.h"
#include "table/table_window.h"
#include "tests/support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>
#include <functional>

using namespace gv::preview;

using namespace gv::test;

namespace {

void writeSettings(const QByteArray &text) { writeFile(workDir() + "/GlyphVane.conf", text); }

QString setting(const char *section, const char *key)
{
    return gv::IniFile(gv::settings::kSettingsFileName).readString(section, key, "<absent>");
}

} // namespace

TEST(PreviewWindow, FirstCreationWithoutSettingsUsesTheDesign)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->windowTitle(), "Preview Fonts");
    EXPECT_EQ(prev->size(), QSize(700, 625));
    EXPECT_EQ(prev->pos(), QPoint(290, 202));
    EXPECT_EQ(prev->minimumSize(), QSize(700, 400));
    // The design family, or the installed family fontconfig draws it with.
    EXPECT_EQ(prev->font().family(), gv::test::drawnFamilyFor("MS Sans Serif"));
    EXPECT_EQ(prev->font().pixelSize(), 11);
    EXPECT_EQ(prev->fontNameSizeBox->value(), 10);
    EXPECT_EQ(prev->fileNameSizeBox->value(), 10);
    EXPECT_EQ(prev->sampleTextSizeBox->value(), 20);
    EXPECT_EQ(prev->sampleEdit->text(), "Sample Text");
    EXPECT_EQ(prev->progressCaption->text(), "Progress");
    EXPECT_EQ(prev->progressGauge->maxValue(), 100);
    EXPECT_EQ(prev->progressGauge->progress(), 0);
    EXPECT_FALSE(prev->installVirtuallyBox->isChecked());
    const std::array<bool, 9> creation{true, true, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), creation);
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_TRUE(prev->lastOpenedPath().isEmpty());
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, ControlsHaveTheirNamesCaptionsAndMenu)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"openFontsButton", "Open Fonts"},
                   {"removeFontsButton", "Remove Fonts"},
                   {"installFontsButton", "Install Fonts"},
                   {"uninstallFontsButton", "Uninstall Fonts"},
                   {"showTableButton", "Glyph Vane"}};
    for (const auto &b : buttons) {
        auto *button = prev->findChild<QPushButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    EXPECT_EQ(prev->findChild<QCheckBox *>("installVirtuallyBox")->text(), "Install Virtually");
    for (const char *name : {"titleBand", "portalHeader", "sampleCaption", "progressCaption", "fontNameSizeCaption",
                             "fileNameSizeCaption", "sampleTextSizeCaption"})
        EXPECT_NE(prev->findChild<QLabel *>(name), nullptr) << name;
    for (const char *name : {"sampleEdit", "panel", "previewEdit", "fontList", "progressGauge", "installFolderBox",
                             "messagePane", "sizeRowShape", "savePreviewButton", "fontNameSizeBox", "fileNameSizeBox",
                             "sampleTextSizeBox", "portalGroup"})
        EXPECT_NE(prev->findChild<QWidget *>(name), nullptr) << name;
    const QList<QAction *> menu = prev->listMenu->actions();
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0]->text(), "Delete Font [Del]");
    EXPECT_EQ(menu[1]->text(), "Clear List (Ctrl+Del)");
    EXPECT_EQ(menu[2]->text(), "SaveFonts (Ctrl+S)");
    EXPECT_EQ(menu[0]->objectName(), "deleteFontAction");
    EXPECT_EQ(menu[1]->objectName(), "clearListAction");
    EXPECT_EQ(menu[2]->objectName(), "saveFontsAction");
    EXPECT_EQ(menu[3]->text(), "Font Details...");
    EXPECT_EQ(menu[3]->objectName(), "fontDetailsAction");
    EXPECT_TRUE(prev->openFontsButton->isDefault());
    EXPECT_TRUE(prev->previewEdit->acceptRichText());
    EXPECT_FALSE(prev->previewEdit->isReadOnly());
}

TEST(PreviewWindow, SpinBoxesHaveNoBoundsAndTakeNoTyping)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    for (QSpinBox *spin : {prev->fontNameSizeBox, prev->fileNameSizeBox, prev->sampleTextSizeBox}) {
        spin->setValue(0);
        spin->stepDown();
        EXPECT_EQ(spin->value(), -1);
        spin->setValue(10000);
        spin->stepUp();
        EXPECT_EQ(spin->value(), 10001);
        EXPECT_TRUE(spin->findChild<QLineEdit *>()->isReadOnly());
        EXPECT_EQ(spin->focusPolicy(), Qt::ClickFocus);
    }
}

TEST(PreviewWindow, StoredOptionsAreReadOnlyWhenActiveIsYes)
{
    PreviewSeams seams;
    writeSettings("[PrevOptions]\r\nActive=yes\r\nSampleText=Ignored\r\nWidth=900\r\nFontNameSize=30\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->sampleEdit->text(), "Sample Text");
    EXPECT_EQ(prev->width(), 700);
    EXPECT_EQ(prev->fontNameSizeBox->value(), 10);
}

TEST(PreviewWindow, StoredOptionsAreRestoredAndTheMinimumSizeHolds)
{
    PreviewSeams seams;
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=Quick brown fox\r\nTop=40\r\nLeft=50\r\n"
                  "Width=500\r\nHeight=300\r\nFontNameSize=12\r\nFileNameSize=-3\r\nSampleTextSize=$1E\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->sampleEdit->text(), "Quick brown fox");
    EXPECT_EQ(prev->pos(), QPoint(50, 40));
    EXPECT_EQ(prev->size(), QSize(700, 400));
    EXPECT_EQ(prev->fontNameSizeBox->value(), 12);
    EXPECT_EQ(prev->fileNameSizeBox->value(), -3);
    EXPECT_EQ(prev->sampleTextSizeBox->value(), 30);
    EXPECT_EQ(prev->previewEdit->document()->defaultFont().pointSize(), 12);
    // Drawn with what the machine has for Arial; saved documents still name Arial.
    EXPECT_EQ(prev->previewEdit->document()->defaultFont().family(), gv::fonts::drawableFamily("Arial"));
    EXPECT_TRUE(gv::documents::documentToRtf(*prev->previewEdit->document())
                    .startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}"));
}

TEST(PreviewWindow, MissingKeysKeepTheCurrentValuesAndAnEmptySampleBecomesSampleText)
{
    PreviewSeams seams;
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=\r\nHeight=700\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->sampleEdit->text(), "Sample Text");
    EXPECT_EQ(prev->size(), QSize(700, 700));
    EXPECT_EQ(prev->pos(), QPoint(290, 202));
    EXPECT_EQ(prev->sampleTextSizeBox->value(), 20);
}

// Hostile stored geometry opens a window the screen can show (a stored
// 2147483647 square once took 17 GB and crashed the first paint), and the
// close stores the window as it really is.
TEST(PreviewWindow, StoredGeometryIsKeptToTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800)) << "the offscreen screen";
    const struct {
        const char *what;
        const char *keys;
        QRect expected;
    } cases[] = {
        {"huge", "Top=2147483647\r\nLeft=2147483647\r\nWidth=2147483647\r\nHeight=2147483647\r\n", {0, 0, 800, 800}},
        {"huge size at a visible corner",
         "Top=20\r\nLeft=10\r\nWidth=2147483647\r\nHeight=2147483647\r\n",
         {10, 20, 800, 800}},
        {"zero", "Top=50\r\nLeft=60\r\nWidth=0\r\nHeight=0\r\n", {60, 50, 700, 400}},
        {"negative", "Top=-2147483648\r\nLeft=-100\r\nWidth=-700\r\nHeight=-1\r\n", {0, 0, 700, 400}},
        {"off the screen", "Top=5000\r\nLeft=9000\r\nWidth=750\r\nHeight=450\r\n", {50, 350, 750, 450}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PreviewSeams seams;
        writeSettings(QByteArray("[PrevOptions]\r\nActive=Yes\r\n") + c.keys);
        gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
        ASSERT_EQ(QRect(prev->pos(), prev->size()), c.expected);
        prev->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prev));
        const QRect shown(prev->pos(), prev->size());
        EXPECT_TRUE(prev->close());
        EXPECT_EQ(QRect(setting("PrevOptions", "Left").toInt(), setting("PrevOptions", "Top").toInt(),
                        setting("PrevOptions", "Width").toInt(), setting("PrevOptions", "Height").toInt()),
                  shown);
        gv::app::destroyWindows();
    }
}

TEST(PreviewWindow, CreatedFromTheCharacterTableTakesItsSampleAndPosition)
{
    PreviewSeams seams;
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->move(123, 77);
    form->sampleEdit->setPlainText("Glyphs from the table");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->sampleEdit->text(), "Glyphs from the table");
    EXPECT_EQ(prev->pos(), QPoint(123, 77));
    EXPECT_EQ(prev->size(), QSize(700, 625));
}

TEST(PreviewWindow, PreviewStartsWithAFirstLineIndentOfFivePoints)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const qreal expected = 5.0 * prev->previewEdit->logicalDpiX() / 72.0;
    EXPECT_DOUBLE_EQ(prev->previewEdit->document()->firstBlock().blockFormat().textIndent(), expected);
}

TEST(PreviewWindow, InstallFolderComesFromTheShellFoldersKeyAndHistoryFromTheListFile)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    ASSERT_EQ(prev->installFolderBox->count(), 3);
    EXPECT_EQ(prev->installFolderBox->itemText(0), "/srv/fonts");
    EXPECT_EQ(prev->installFolderBox->itemText(1), "/home/u/Fonts");
    EXPECT_EQ(prev->installFolderBox->itemText(2), gv::userFontsFolder()); // offered, though never used
    // The shell folder of a fresh data folder is the user's fonts folder.
    EXPECT_EQ(prev->installFolderBox->currentText(), gv::userFontsFolder());
}

TEST(PreviewWindow, InstallFolderIsEmptyWhenTheShellFolderValueIsMissing)
{
    PreviewSeams seams;
    if (auto key = gv::RegistryKey::open(gv::kShellFoldersKey)) {
        key->deleteValue("Fonts");
        key->close();
    }
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(prev->installFolderBox->currentText(), "");
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, LeavingTheInstallFolderBoxKeepsTheHistoryMostRecentFirst)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const auto history = [prev] {
        QStringList items;
        for (int i = 0; i < prev->installFolderBox->count(); ++i)
            items << prev->installFolderBox->itemText(i);
        return items;
    };
    prev->installFolderBox->setEditText("/HOME/U/fonts");
    prev->installFolderBox->rememberTypedFolder();
    const QString fonts = gv::userFontsFolder();
    EXPECT_EQ(history(), (QStringList{"/home/u/Fonts", "/srv/fonts", fonts}));
    EXPECT_EQ(prev->installFolderBox->currentText(), "/HOME/U/fonts");
    prev->installFolderBox->setEditText("/opt/new");
    prev->installFolderBox->rememberTypedFolder();
    EXPECT_EQ(history(), (QStringList{"/opt/new", "/home/u/Fonts", "/srv/fonts", fonts}));
    EXPECT_EQ(prev->installFolderBox->currentText(), "/opt/new");
    prev->installFolderBox->widenDropDown();
    EXPECT_GE(prev->installFolderBox->view()->minimumWidth(), 250);
}

namespace {

QStringList folderHistory(const gv::preview::PreviewWindow *prev)
{
    QStringList items;
    for (int i = 0; i < prev->installFolderBox->count(); ++i)
        items << prev->installFolderBox->itemText(i);
    return items;
}

gv::preview::PreviewWindow *shownPreviewWindow()
{
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    prev->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(prev));
    return prev;
}

// Keys go where the keyboard sends them: to an open drop-down first.
QWidget *keyTarget()
{
    return QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
}

// Escape closes an open drop-down, as the user's first click elsewhere does.
void closeDropDown()
{
    if (QWidget *dropDown = QApplication::activePopupWidget())
        QTest::keyClick(dropDown, Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Clicks into the box and types folder over its text.
void typeFolder(gv::preview::PreviewWindow *prev, const QString &folder)
{
    QTest::mouseClick(prev->installFolderBox->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), prev->installFolderBox);
    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(), folder);
    ASSERT_EQ(prev->installFolderBox->currentText(), folder);
}

} // namespace

TEST(PreviewWindow, EnteringTheInstallFolderBoxWidensItsDropDown)
{
    PreviewSeams seams;
    const QString kLongFolder = "/home/user/Fonts/Collections/Humanist Sans and Serif Families";
    writeFile(workDir() + "/Folders.qgv", (kLongFolder + "\r\n").toUtf8());
    const struct {
        const char *way;
        std::function<void(gv::preview::PreviewWindow *)> enter;
    } ways[] = {
        {"click",
         [](gv::preview::PreviewWindow *prev) {
             QTest::mouseClick(prev->installFolderBox->lineEdit(), Qt::LeftButton);
         }},
        {"focus by program",
         [](gv::preview::PreviewWindow *prev) { prev->installFolderBox->setFocus(Qt::OtherFocusReason); }},
        {"focus by shortcut",
         [](gv::preview::PreviewWindow *prev) {
             prev->installFolderBox->lineEdit()->setFocus(Qt::ShortcutFocusReason);
         }},
    };
    for (const auto &w : ways) {
        gv::preview::PreviewWindow *prev = shownPreviewWindow();
        EXPECT_LT(prev->installFolderBox->view()->minimumWidth(), 250) << w.way;
        w.enter(prev);
        EXPECT_TRUE(prev->installFolderBox->hasFocus()) << w.way;
        EXPECT_GE(prev->installFolderBox->view()->minimumWidth(), 250) << w.way;
        prev->installFolderBox->showPopup();
        EXPECT_GE(prev->installFolderBox->view()->window()->width(), 250) << w.way;
        prev->installFolderBox->hidePopup();
        // Its own drop-down took the focus for a while: that is no leaving.
        EXPECT_EQ(folderHistory(prev), (QStringList{kLongFolder, gv::userFontsFolder()})) << w.way;
        gv::app::destroyWindows();
    }
}

TEST(PreviewWindow, LeavingTheInstallFolderBoxPutsTheTypedFolderFirstInTheFolderList)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n");
    gv::preview::PreviewWindow *prev = shownPreviewWindow();
    // Typing opens the drop-down of the folders; Tab leaves through it, a
    // click elsewhere first closes it.
    const struct {
        const char *folder;
        const char *way;
        std::function<void()> leave;
        QStringList history;
    } steps[] = {
        {"/home/user/Fonts/first",
         "Tab",
         [] { QTest::keyClick(keyTarget(), Qt::Key_Tab); },
         {"/home/user/Fonts/first", "/srv/fonts"}},
        {"/home/user/Fonts/second",
         "click elsewhere",
         [prev] {
             closeDropDown();
             QTest::mouseClick(prev->sampleEdit, Qt::LeftButton);
         },
         {"/home/user/Fonts/second", "/home/user/Fonts/first", "/srv/fonts"}},
        {"/home/user/Fonts/third",
         "focus moved by program",
         [prev] {
             closeDropDown();
             prev->previewEdit->setFocus(Qt::OtherFocusReason);
         },
         {"/home/user/Fonts/third", "/home/user/Fonts/second", "/home/user/Fonts/first", "/srv/fonts"}},
        // A folder the list holds in another case moves first as stored.
        {"/SRV/FONTS",
         "Shift+Tab",
         [] { QTest::keyClick(keyTarget(), Qt::Key_Backtab, Qt::ShiftModifier); },
         {"/srv/fonts", "/home/user/Fonts/third", "/home/user/Fonts/second", "/home/user/Fonts/first"}},
    };
    // The user's fonts folder, never used, is offered after them.
    const QString fonts = gv::userFontsFolder();
    QStringList before{"/srv/fonts", fonts};
    for (const auto &step : steps) {
        typeFolder(prev, QLatin1String(step.folder));
        EXPECT_EQ(folderHistory(prev), before) << step.way;
        step.leave();
        EXPECT_NE(QApplication::focusWidget(), prev->installFolderBox) << step.way;
        EXPECT_EQ(folderHistory(prev), step.history + QStringList{fonts}) << step.way;
        EXPECT_EQ(prev->installFolderBox->currentText(), QLatin1String(step.folder)) << step.way;
        before = step.history + QStringList{fonts};
    }
    // Closing the window while in the box leaves it too.
    typeFolder(prev, "/home/user/Fonts/last");
    EXPECT_TRUE(prev->close());
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"),
              "/home/user/Fonts/last\r\n/srv/fonts\r\n/home/user/Fonts/third\r\n/home/user/Fonts/second\r\n"
              "/home/user/Fonts/first\r\n");
}

namespace {

// HOME pointed at a folder of the test's own for the test's lifetime.
class ScopedHome {
public:
    ScopedHome() : m_saved(qgetenv("HOME")), m_home(workDir() + "/home")
    {
        QDir().mkpath(m_home);
        qputenv("HOME", QFile::encodeName(m_home));
    }
    ~ScopedHome() { qputenv("HOME", m_saved); }
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;
    const QString &path() const { return m_home; }

private:
    QByteArray m_saved;
    QString m_home;
};

} // namespace

// "~" is the home folder; an empty or relative folder is refused by Install
// and so never remembered; the user's fonts folder stays in the drop-down
// however the history changes.
TEST(PreviewWindow, TheInstallFolderBoxSpellsOutHomeAndRemembersOnlyUsableFolders)
{
    PreviewSeams seams;
    const ScopedHome home;
    // An empty line and a relative folder an earlier version stored.
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n\r\nrelative\r\n");
    gv::preview::PreviewWindow *prev = shownPreviewWindow();
    const QString fonts = gv::userFontsFolder();
    EXPECT_EQ(folderHistory(prev), (QStringList{"/srv/fonts", fonts}));

    const struct {
        const char *typed;
        QString shown;
        QStringList history;
    } steps[] = {
        {"~/MyFonts", home.path() + "/MyFonts", {home.path() + "/MyFonts", "/srv/fonts", fonts}},
        {"relative/fonts", "relative/fonts", {home.path() + "/MyFonts", "/srv/fonts", fonts}},
        {"~", home.path(), {home.path(), home.path() + "/MyFonts", "/srv/fonts", fonts}},
        {"/srv/fonts", "/srv/fonts", {"/srv/fonts", home.path(), home.path() + "/MyFonts", fonts}},
    };
    for (const auto &step : steps) {
        typeFolder(prev, QString::fromUtf8(step.typed));
        closeDropDown();
        QTest::mouseClick(prev->sampleEdit, Qt::LeftButton);
        EXPECT_EQ(prev->installFolderBox->currentText(), step.shown) << step.typed;
        EXPECT_EQ(folderHistory(prev), step.history) << step.typed;
    }
    // An emptied box is left as it is.
    QTest::mouseClick(prev->installFolderBox->lineEdit(), Qt::LeftButton);
    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keyTarget(), Qt::Key_Backspace);
    ASSERT_EQ(prev->installFolderBox->currentText(), "");
    closeDropDown();
    QTest::mouseClick(prev->sampleEdit, Qt::LeftButton);
    EXPECT_EQ(folderHistory(prev), steps[3].history);

    EXPECT_TRUE(prev->close());
    // The default folder was never used: it is offered, not stored.
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"),
              ("/srv/fonts\r\n" + home.path() + "\r\n" + home.path() + "/MyFonts\r\n").toUtf8());
}

TEST(PreviewWindow, InstallingIntoAFolderUnderTheHomeTildeInstallsThere)
{
    PreviewSeams seams;
    const ScopedHome home;
    QDir().mkpath(home.path() + "/MyFonts");
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    prev->installFolderBox->setEditText("~/MyFonts");
    prev->installFontsButton->click();
    const QString folder = home.path() + "/MyFonts";
    EXPECT_EQ(readFile(folder + "/plain_alpha_glyph_test.ttf"), readFile(testFont("plain_alpha_glyph_test.ttf")));
    ASSERT_FALSE(messageLines(prev).isEmpty());
    EXPECT_TRUE(messageLines(prev).first().startsWith("plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in "
                                                      "folder " +
                                                      folder))
        << messageLines(prev).join('\n').toStdString();
    EXPECT_EQ(prev->installFolderBox->currentText(), folder);
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, AnotherWindowTakingTheFocusIsNoLeavingOfTheInstallFolderBox)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = shownPreviewWindow();
    typeFolder(prev, "/home/user/Fonts/typed");
    QWidget other;
    other.setGeometry(prev->frameGeometry().right() + 40, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const QStringList offered{gv::userFontsFolder()};
    EXPECT_EQ(folderHistory(prev), offered);
    prev->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prev));
    EXPECT_EQ(QApplication::focusWidget(), prev->installFolderBox);
    EXPECT_EQ(folderHistory(prev), offered);
    QTest::mouseClick(prev->sampleEdit, Qt::LeftButton);
    EXPECT_EQ(folderHistory(prev), QStringList{"/home/user/Fonts/typed"} + offered);
}

TEST(PreviewWindow, HintsShowWhileAnotherWindowIsActive)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"});
    prev->show();
    QWidget other;
    other.setGeometry(prev->frameGeometry().right() + 40, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(prev->isActiveWindow());
    QWidget *list = prev->fontList->viewport();
    QTest::mouseRelease(prev->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1)); // no button held
    QTest::mouseMove(prev->windowHandle(), list->mapTo(prev, QPoint(list->width() / 2, list->height() - 5)));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), "2");
    QToolTip::hideText();
}

TEST(PreviewWindow, DoubleClickOnTheInstallFolderBoxChoosesAFolder)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->installFolderBox->setEditText("/before");
    seams.folderAnswer = "";
    QTest::mouseDClick(prev->installFolderBox->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(seams.folderTitles, QStringList{"Choose folder to install fonts"});
    EXPECT_EQ(prev->installFolderBox->currentText(), "/before");
    EXPECT_EQ(folderHistory(prev), QStringList{gv::userFontsFolder()});

    seams.folderAnswer = "/picked/folder";
    prev->installFolderBox->chooseFolder();
    EXPECT_EQ(prev->installFolderBox->currentText(), "/picked/folder");
    EXPECT_EQ(folderHistory(prev), (QStringList{"/picked/folder", gv::userFontsFolder()}));
}

TEST(PreviewWindow, CloseWritesOptionsGlobalAndTheFolderList)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->sampleEdit->setText("Stored sample");
    prev->fileNameSizeBox->setValue(14);
    prev->move(10, 20);
    prev->resize(800, 500);
    prev->installFolderBox->setEditText("/opt/fonts");
    prev->installFolderBox->rememberTypedFolder();
    EXPECT_TRUE(prev->close());
    EXPECT_TRUE(seams.errors.isEmpty());
    EXPECT_EQ(readFile(workDir() + "/GlyphVane.conf"),
              "[PrevOptions]\r\nActive=Yes\r\nSampleText=Stored sample\r\nTop=20\r\nLeft=10\r\nWidth=800\r\n"
              "Height=500\r\nFontNameSize=10\r\nFileNameSize=14\r\nSampleTextSize=20\r\n"
              "[Global]\r\nCurrentApp=Prev\r\nInstalled=Yes\r\n");
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"), "/opt/fonts\r\n");
}

TEST(PreviewWindow, ClosingWithTheCharacterTableClosesItFirst)
{
    PreviewSeams seams;
    gv::app::createTableWindow();
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    gv::app::tableWindow()->show();
    EXPECT_TRUE(prev->close());
    EXPECT_FALSE(gv::app::tableWindow()->isVisible());
    EXPECT_EQ(setting("Global", "CurrentApp"), "Prev");
    EXPECT_NE(setting("GlyphVane", "Sample"), "<absent>");
}

TEST(PreviewWindow, AFolderListThatCannotBeWrittenKeepsTheWindowOpen)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    QDir(workDir()).mkdir("Folders.qgv"); // a folder where the file should go
    EXPECT_FALSE(prev->close());
    EXPECT_TRUE(prev->isVisible());
    EXPECT_EQ(seams.errors, QStringList{"Cannot create file Folders.qgv"});
    // The settings were written before.
    EXPECT_EQ(setting("PrevOptions", "Active"), "Yes");
    EXPECT_EQ(setting("Global", "CurrentApp"), "Prev");
}

TEST(PreviewWindow, ProgressAreaIsUncoveredAndCoveredByThirtyFivePixels)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const QRect full = prev->fontList->geometry();
    EXPECT_EQ(full, QRect(8, 8, 193, 161));
    EXPECT_TRUE(prev->fontList->geometry().contains(prev->progressGauge->geometry()));
    runToEnd(prev->operationRunner().uncoverProgressArea());
    EXPECT_EQ(prev->fontList->geometry(), QRect(8, 8, 193, 126));
    EXPECT_FALSE(prev->fontList->geometry().intersects(prev->progressGauge->geometry()));
    EXPECT_FALSE(prev->fontList->geometry().intersects(prev->progressCaption->geometry()));
    runToEnd(prev->operationRunner().coverProgressArea());
    EXPECT_EQ(prev->fontList->geometry(), full);
}

TEST(PreviewWindow, AnchoredControlsFollowTheWindowAndLinksShowWhenWide)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    const QRect preview = prev->previewEdit->geometry();
    const QRect button = prev->showTableButton->geometry();
    const QRect pane = prev->messagePane->geometry();
    const QRect list = prev->fontList->geometry();
    prev->resize(prev->width() + 300, prev->height() + 100);
    EXPECT_EQ(prev->previewEdit->geometry(), preview.adjusted(0, 0, 300, 100));
    EXPECT_EQ(prev->showTableButton->geometry(), button.translated(0, 100));
    EXPECT_EQ(prev->messagePane->geometry(), pane.adjusted(0, 0, 300, 0));
    EXPECT_EQ(prev->fontList->geometry(), list);
    // The links lie right of the designed width and come into view when wider.
    EXPECT_GE(prev->portalGroup->x(), 700);
    EXPECT_LT(prev->portalGroup->x(), prev->width());
}

TEST(PreviewWindow, HoverThickensTheSizeRowFrameAndOtherControlsThinIt)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    const auto moveOver = [](QWidget *w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_EQ(prev->sizeRowShape->penWidth(), 1);
    for (QWidget *thick : std::initializer_list<QWidget *>{prev->sizeRowShape, prev->fontNameSizeCaption,
                                                           prev->sampleTextSizeCaption, prev->fileNameSizeBox}) {
        moveOver(prev->removeFontsButton);
        EXPECT_EQ(prev->sizeRowShape->penWidth(), 1);
        moveOver(thick);
        EXPECT_EQ(prev->sizeRowShape->penWidth(), 2) << thick->objectName().toStdString();
    }
    for (QWidget *thin : std::initializer_list<QWidget *>{
             prev->panel, prev->sampleCaption, prev->fontList->viewport(), prev->openFontsButton, prev->sampleEdit,
             prev->showTableButton, prev->previewEdit->viewport(), prev->messagePane->viewport()}) {
        moveOver(prev->sizeRowShape);
        moveOver(thin);
        EXPECT_EQ(prev->sizeRowShape->penWidth(), 1) << thin->objectName().toStdString();
    }
    // Other controls leave it as it is.
    moveOver(prev->sizeRowShape);
    moveOver(prev->progressCaption);
    moveOver(prev->savePreviewButton);
    EXPECT_EQ(prev->sizeRowShape->penWidth(), 2);
}

TEST(PreviewWindow, DoubleClickOnTheBareBackgroundSavesFontsButNotOnAControl)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    QTest::mouseDClick(prev, Qt::LeftButton, Qt::NoModifier, QPoint(300, 607));
    EXPECT_EQ(seams.folderTitles, QStringList{"Save fonts in folder..."});
    QTest::mouseDClick(prev->panel, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    QTest::mouseDClick(prev->showTableButton, Qt::LeftButton);
    EXPECT_EQ(seams.folderTitles.size(), 1);
}

TEST(PreviewWindow, TabOrderRunsThroughTheEnabledControls)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    QApplication::setActiveWindow(prev);
    prev->openFontsButton->setFocus();
    // At creation the list and the three font buttons are disabled.
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"openFontsButton", "sampleEdit", "previewEdit"}));

    for (QWidget *w : std::initializer_list<QWidget *>{prev->fontList, prev->removeFontsButton,
                                                       prev->installFontsButton, prev->uninstallFontsButton})
        w->setEnabled(true);
    prev->openFontsButton->setFocus();
    order.clear();
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"openFontsButton", "fontList", "removeFontsButton", "installFontsButton",
                                  "uninstallFontsButton", "sampleEdit", "previewEdit"}));
}

TEST(PreviewWindow, EnterRunsOpenFontsUnlessAButtonOrRichTextHasTheFocus)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    QApplication::setActiveWindow(prev);
    prev->sampleEdit->setFocus();
    QTest::keyClick(prev->sampleEdit, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    prev->previewEdit->setFocus();
    QTest::keyClick(prev->previewEdit, Qt::Key_A);
    QTest::keyClick(prev->previewEdit, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    EXPECT_EQ(prev->previewEdit->document()->blockCount(), 2);
    prev->openFontsButton->setEnabled(false);
    prev->sampleEdit->setFocus();
    QTest::keyClick(prev->sampleEdit, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
}

TEST(PreviewWindow, GlyphVaneSwitchesToTheCharacterTableCreatingItOnce)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    EXPECT_EQ(gv::app::tableWindow(), nullptr);
    prev->showTableButton->click();
    ASSERT_NE(gv::app::tableWindow(), nullptr);
    gv::table::TableWindow *first = gv::app::tableWindow();
    EXPECT_TRUE(gv::app::tableWindow()->isVisible());
    EXPECT_FALSE(prev->isVisible());
    prev->show();
    prev->onShowTableClicked();
    EXPECT_EQ(gv::app::tableWindow(), first);
}
