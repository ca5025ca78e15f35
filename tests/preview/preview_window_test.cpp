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
#include "tests/support/table_window_controls.h"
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

// Must be called before the window is created, because the tests expect the stored options to be
// taken up at creation.
void writeSettings(const QByteArray &text) { writeFile(workDir() + "/GlyphVane.conf", text); }

// The default "<absent>" tells a missing key from one stored with an empty value.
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
    EXPECT_EQ(fontNameSizeBox(prev)->value(), 10);
    EXPECT_EQ(fileNameSizeBox(prev)->value(), 10);
    EXPECT_EQ(sampleTextSizeBox(prev)->value(), 20);
    EXPECT_EQ(sampleEdit(prev)->text(), "Sample Text");
    EXPECT_EQ(progressCaption(prev)->text(), "Progress");
    EXPECT_EQ(progressGauge(prev)->maxValue(), 100);
    EXPECT_EQ(progressGauge(prev)->progress(), 0);
    EXPECT_FALSE(installVirtuallyBox(prev)->isChecked());
    // In the order of enabledStates: Open Fonts, Install Virtually, the table button and the
    // install folder box are enabled; the other five need fonts to work on.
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
        // The assert ends the test before a null button is used in the next line.
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    EXPECT_EQ(prev->findChild<QCheckBox *>("installVirtuallyBox")->text(), "Install Virtually");
    for (const char *name : {"titleBand", "portalHeader", "sampleCaption", "progressCaption", "fontNameSizeCaption",
                             "fileNameSizeCaption", "sampleTextSizeCaption"})
        EXPECT_NE(prev->findChild<QLabel *>(name), nullptr) << name;
    for (const char *name : {"sampleEdit", "panel", "previewEdit", "fontList", "progressGauge", "installFolderBox",
                             "messagePane", "sizeRowFrame", "savePreviewButton", "fontNameSizeBox", "fileNameSizeBox",
                             "sampleTextSizeBox", "portalGroup"})
        EXPECT_NE(prev->findChild<QWidget *>(name), nullptr) << name;
    const QList<QAction *> menu = listMenu(prev)->actions();
    // The menu is indexed up to 3 below, so a shorter one has to end the test here.
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0]->text(), "Delete Font [Del]");
    EXPECT_EQ(menu[1]->text(), "Clear List (Ctrl+Del)");
    EXPECT_EQ(menu[2]->text(), "SaveFonts (Ctrl+S)");
    EXPECT_EQ(menu[0]->objectName(), "deleteFontAction");
    EXPECT_EQ(menu[1]->objectName(), "clearListAction");
    EXPECT_EQ(menu[2]->objectName(), "saveFontsAction");
    EXPECT_EQ(menu[3]->text(), "Font Details...");
    EXPECT_EQ(menu[3]->objectName(), "fontDetailsAction");
    EXPECT_TRUE(openFontsButton(prev)->isDefault());
    EXPECT_TRUE(previewEdit(prev)->acceptRichText());
    EXPECT_FALSE(previewEdit(prev)->isReadOnly());
}

TEST(PreviewWindow, SpinBoxesHaveNoBoundsAndTakeNoTyping)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    for (QSpinBox *spin : {fontNameSizeBox(prev), fileNameSizeBox(prev), sampleTextSizeBox(prev)}) {
        // Zero is no lower limit: one step down gives -1. In the same way 10000 is no upper limit,
        // as one step up gives 10001.
        spin->setValue(0);
        spin->stepDown();
        EXPECT_EQ(spin->value(), -1);
        spin->setValue(10000);
        spin->stepUp();
        EXPECT_EQ(spin->value(), 10001);
        EXPECT_TRUE(spin->findChild<QLineEdit *>()->isReadOnly());
        // Click focus keeps the spin boxes out of the Tab order, which the tab order test below
        // relies on.
        EXPECT_EQ(spin->focusPolicy(), Qt::ClickFocus);
    }
}

TEST(PreviewWindow, StoredOptionsAreReadOnlyWhenActiveIsYes)
{
    PreviewSeams seams;
    // Active is compared with its case: "yes" is not "Yes", so the sample, the width of 900 and
    // the size of 30 are all passed over and the design values stay.
    writeSettings("[PrevOptions]\r\nActive=yes\r\nSampleText=Ignored\r\nWidth=900\r\nFontNameSize=30\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(sampleEdit(prev)->text(), "Sample Text");
    EXPECT_EQ(prev->width(), 700);
    EXPECT_EQ(fontNameSizeBox(prev)->value(), 10);
}

TEST(PreviewWindow, StoredOptionsAreRestoredAndTheMinimumSizeHolds)
{
    PreviewSeams seams;
    // 500 by 300 lies below the minimum and is raised to 700 by 400. The size -3 is restored as it
    // is, and "$1E" is read as hexadecimal, which gives 30.
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=Quick brown fox\r\nTop=40\r\nLeft=50\r\n"
                  "Width=500\r\nHeight=300\r\nFontNameSize=12\r\nFileNameSize=-3\r\nSampleTextSize=$1E\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(sampleEdit(prev)->text(), "Quick brown fox");
    EXPECT_EQ(prev->pos(), QPoint(50, 40));
    EXPECT_EQ(prev->size(), QSize(700, 400));
    EXPECT_EQ(fontNameSizeBox(prev)->value(), 12);
    EXPECT_EQ(fileNameSizeBox(prev)->value(), -3);
    EXPECT_EQ(sampleTextSizeBox(prev)->value(), 30);
    // The document's default font takes the stored font name size, 12, and not the file name or
    // sample size.
    EXPECT_EQ(previewEdit(prev)->document()->defaultFont().pointSize(), 12);
    // Drawn with what the machine has for Arial; saved documents still name Arial.
    EXPECT_EQ(previewEdit(prev)->document()->defaultFont().family(), gv::fonts::drawableFamily("Arial"));
    EXPECT_TRUE(gv::documents::documentToRtf(*previewEdit(prev)->document())
                    .startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}"));
}

TEST(PreviewWindow, MissingKeysKeepTheCurrentValuesAndAnEmptySampleBecomesSampleText)
{
    PreviewSeams seams;
    // Top, Left, Width and the three text sizes are missing and keep the design values, while
    // Height is taken. SampleText is there but empty, which counts as no sample.
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=\r\nHeight=700\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(sampleEdit(prev)->text(), "Sample Text");
    EXPECT_EQ(prev->size(), QSize(700, 700));
    EXPECT_EQ(prev->pos(), QPoint(290, 202));
    EXPECT_EQ(sampleTextSizeBox(prev)->value(), 20);
}

// Hostile stored geometry opens a window the screen can show (a stored
// 2147483647 square once took 17 GB and crashed the first paint), and the
// close stores the window as it really is.
TEST(PreviewWindow, StoredGeometryIsKeptToTheScreen)
{
    // The expected rectangles are worked out for a screen of 800 by 800, so on another screen the
    // cases would mean nothing.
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
    // The size is first brought between the minimum of 700 by 400 and the screen's 800 by 800. A
    // corner on the screen then stays, even if the window sticks out, as at 10, 20 with 800 by
    // 800. A corner outside is moved until the window fits: Left 9000 with width 750 becomes 800 -
    // 750 = 50, Top 5000 with height 450 becomes 350, and negative values become 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PreviewSeams seams;
        writeSettings(QByteArray("[PrevOptions]\r\nActive=Yes\r\n") + c.keys);
        gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
        ASSERT_EQ(QRect(prev->pos(), prev->size()), c.expected);
        prev->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prev));
        // Taken after the window is on the screen, so that the stored values are compared with
        // what was really shown and not with the expected rectangle.
        const QRect shown(prev->pos(), prev->size());
        EXPECT_TRUE(prev->close());
        EXPECT_EQ(QRect(setting("PrevOptions", "Left").toInt(), setting("PrevOptions", "Top").toInt(),
                        setting("PrevOptions", "Width").toInt(), setting("PrevOptions", "Height").toInt()),
                  shown);
        // Without this the next case would not start with a window created from its own settings.
        gv::app::destroyWindows();
    }
}

TEST(PreviewWindow, CreatedFromTheCharacterTableTakesItsSampleAndPosition)
{
    PreviewSeams seams;
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // Moved away from the preview's design position of 290, 202, so that a position taken from the
    // table can be told from the default. The size is not taken over.
    form->move(123, 77);
    sampleEdit(form)->setPlainText("Glyphs from the table");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(sampleEdit(prev)->text(), "Glyphs from the table");
    EXPECT_EQ(prev->pos(), QPoint(123, 77));
    EXPECT_EQ(prev->size(), QSize(700, 625));
}

TEST(PreviewWindow, PreviewStartsWithAFirstLineIndentOfFivePoints)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    // The block format holds the indent in pixels, so five points are converted with the widget's
    // resolution; at 96 dpi that is about 6.67.
    const qreal expected = 5.0 * previewEdit(prev)->logicalDpiX() / 72.0;
    EXPECT_DOUBLE_EQ(previewEdit(prev)->document()->firstBlock().blockFormat().textIndent(), expected);
}

TEST(PreviewWindow, InstallFolderComesFromTheShellFoldersKeyAndHistoryFromTheListFile)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    // Two folders come from the file and the third is the user's fonts folder, which is added at
    // the end.
    ASSERT_EQ(installFolderBox(prev)->count(), 3);
    EXPECT_EQ(installFolderBox(prev)->itemText(0), "/srv/fonts");
    EXPECT_EQ(installFolderBox(prev)->itemText(1), "/home/u/Fonts");
    EXPECT_EQ(installFolderBox(prev)->itemText(2), gv::userFontsFolder()); // offered, though never used
    // The shell folder of a fresh data folder is the user's fonts folder.
    EXPECT_EQ(installFolderBox(prev)->currentText(), gv::userFontsFolder());
}

TEST(PreviewWindow, InstallFolderIsEmptyWhenTheShellFolderValueIsMissing)
{
    PreviewSeams seams;
    // The value has to be gone before the window is created. The box then starts empty, and this
    // is not reported as an error.
    if (auto key = gv::RegistryKey::open(gv::kShellFoldersKey)) {
        key->deleteValue("Fonts");
        key->close();
    }
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    EXPECT_EQ(installFolderBox(prev)->currentText(), "");
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, LeavingTheInstallFolderBoxKeepsTheHistoryMostRecentFirst)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const auto history = [prev] {
        QStringList items;
        for (int i = 0; i < installFolderBox(prev)->count(); ++i)
            items << installFolderBox(prev)->itemText(i);
        return items;
    };
    // Differs from the second stored folder only in case. That entry moves to the front in its
    // stored spelling and no second one is added, while the edit field keeps what was typed.
    installFolderBox(prev)->setEditText("/HOME/U/fonts");
    installFolderBox(prev)->rememberTypedFolder();
    const QString fonts = gv::userFontsFolder();
    EXPECT_EQ(history(), (QStringList{"/home/u/Fonts", "/srv/fonts", fonts}));
    EXPECT_EQ(installFolderBox(prev)->currentText(), "/HOME/U/fonts");
    // A folder not yet in the list goes to the front and the others move down by one.
    installFolderBox(prev)->setEditText("/opt/new");
    installFolderBox(prev)->rememberTypedFolder();
    EXPECT_EQ(history(), (QStringList{"/opt/new", "/home/u/Fonts", "/srv/fonts", fonts}));
    EXPECT_EQ(installFolderBox(prev)->currentText(), "/opt/new");
    installFolderBox(prev)->widenDropDown();
    // The drop-down list gets a minimum width of at least 250 pixels, here by a direct call; a
    // test below reaches the same through the focus.
    EXPECT_GE(installFolderBox(prev)->view()->minimumWidth(), 250);
}

namespace {

// The entries of the drop-down from top to bottom. The text in the edit field is not among them
// unless it has been remembered.
QStringList folderHistory(const gv::preview::PreviewWindow *prev)
{
    QStringList items;
    for (int i = 0; i < installFolderBox(prev)->count(); ++i)
        items << installFolderBox(prev)->itemText(i);
    return items;
}

// A window that is shown and active, as the tests with real focus changes need: Qt gives the
// keyboard focus to a widget only in the active window. The wait uses EXPECT because ASSERT cannot
// be used in a function that returns a value.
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
    // A failed assert ends only this helper; the calling test goes on.
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Clicks into the box and types folder over its text.
void typeFolder(gv::preview::PreviewWindow *prev, const QString &folder)
{
    QTest::mouseClick(installFolderBox(prev)->lineEdit(), Qt::LeftButton);
    // The click goes to the line edit, but the focus is on the combo box, which is the line edit's
    // focus proxy.
    ASSERT_EQ(QApplication::focusWidget(), installFolderBox(prev));
    // Selects the old text so that the typed folder replaces it. The target is asked for again
    // before the next keys, because a drop-down may have opened or closed by then.
    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(), folder);
    // Exact equality also fails if a completion from the list has lengthened the typed text.
    ASSERT_EQ(installFolderBox(prev)->currentText(), folder);
}

} // namespace

TEST(PreviewWindow, EnteringTheInstallFolderBoxWidensItsDropDown)
{
    PreviewSeams seams;
    // One long folder, so the test has a history entry that must stay as it is while the box is
    // entered and its list opened.
    const QString kLongFolder = "/home/user/Fonts/Collections/Humanist Sans and Serif Families";
    writeFile(workDir() + "/Folders.qgv", (kLongFolder + "\r\n").toUtf8());
    // A mouse click, focus set on the box, and focus set on its line edit each have to widen the
    // list.
    const struct {
        const char *way;
        std::function<void(gv::preview::PreviewWindow *)> enter;
    } ways[] = {
        {"click",
         [](gv::preview::PreviewWindow *prev) {
             QTest::mouseClick(installFolderBox(prev)->lineEdit(), Qt::LeftButton);
         }},
        {"focus by program",
         [](gv::preview::PreviewWindow *prev) { installFolderBox(prev)->setFocus(Qt::OtherFocusReason); }},
        {"focus by shortcut",
         [](gv::preview::PreviewWindow *prev) {
             installFolderBox(prev)->lineEdit()->setFocus(Qt::ShortcutFocusReason);
         }},
    };
    for (const auto &w : ways) {
        gv::preview::PreviewWindow *prev = shownPreviewWindow();
        // Narrower than 250 before entering, which shows that the widening comes from entering and
        // not from the window's creation.
        EXPECT_LT(installFolderBox(prev)->view()->minimumWidth(), 250) << w.way;
        w.enter(prev);
        EXPECT_TRUE(installFolderBox(prev)->hasFocus()) << w.way;
        EXPECT_GE(installFolderBox(prev)->view()->minimumWidth(), 250) << w.way;
        installFolderBox(prev)->showPopup();
        // The list's window is the popup itself, so this checks the width the user sees and not
        // just the minimum that was set.
        EXPECT_GE(installFolderBox(prev)->view()->window()->width(), 250) << w.way;
        installFolderBox(prev)->hidePopup();
        // Its own drop-down took the focus for a while: that is no leaving.
        EXPECT_EQ(folderHistory(prev), (QStringList{kLongFolder, gv::userFontsFolder()})) << w.way;
        // Each way needs a new window, since the list of the old one is already widened.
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
        // The used folders only; the user's fonts folder is added when the lists are compared.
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
             QTest::mouseClick(sampleEdit(prev), Qt::LeftButton);
         },
         {"/home/user/Fonts/second", "/home/user/Fonts/first", "/srv/fonts"}},
        {"/home/user/Fonts/third",
         "focus moved by program",
         [prev] {
             closeDropDown();
             previewEdit(prev)->setFocus(Qt::OtherFocusReason);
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
    // The steps build on each other in one window, so before carries the list of one step into the
    // check of the next.
    QStringList before{"/srv/fonts", fonts};
    for (const auto &step : steps) {
        typeFolder(prev, QLatin1String(step.folder));
        // Typing alone leaves the history as it was; the change comes with leaving the box.
        EXPECT_EQ(folderHistory(prev), before) << step.way;
        step.leave();
        EXPECT_NE(QApplication::focusWidget(), installFolderBox(prev)) << step.way;
        EXPECT_EQ(folderHistory(prev), step.history + QStringList{fonts}) << step.way;
        // The edit field keeps the typed spelling, also for "/SRV/FONTS", where the list shows the
        // stored "/srv/fonts".
        EXPECT_EQ(installFolderBox(prev)->currentText(), QLatin1String(step.folder)) << step.way;
        before = step.history + QStringList{fonts};
    }
    // Closing the window while in the box leaves it too.
    typeFolder(prev, "/home/user/Fonts/last");
    // The focus is still in the box, so the close itself has to remember the folder before the
    // list is written.
    EXPECT_TRUE(prev->close());
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"),
              "/home/user/Fonts/last\r\n/srv/fonts\r\n/home/user/Fonts/third\r\n/home/user/Fonts/second\r\n"
              "/home/user/Fonts/first\r\n");
}

namespace {

// HOME pointed at a folder of the test's own for the test's lifetime.
class ScopedHome {
public:
    // The old HOME is read in the initializer, before the body replaces it. The object has to be
    // created before the window, so that the window's code sees the new home from the start.
    ScopedHome() : m_saved(qgetenv("HOME")), m_home(workDir() + "/home")
    {
        QDir().mkpath(m_home);
        // The environment holds bytes, so the path is put into the encoding used for file names.
        qputenv("HOME", QFile::encodeName(m_home));
    }
    ~ScopedHome() { qputenv("HOME", m_saved); }
    // A copy would put HOME back at its own end, while the first object still stands for the
    // changed one.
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
    // Of the three stored lines only "/srv/fonts" is offered; the empty and the relative one are
    // dropped on reading.
    EXPECT_EQ(folderHistory(prev), (QStringList{"/srv/fonts", fonts}));

    // typed is what the keyboard enters, shown is the edit text after leaving. "~/MyFonts" is
    // spelled out and remembered, while "relative/fonts" stays in the field but leaves the history
    // as it was. "/srv/fonts" is already in the list, so it moves to the front and the list does
    // not grow.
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
        QTest::mouseClick(sampleEdit(prev), Qt::LeftButton);
        EXPECT_EQ(installFolderBox(prev)->currentText(), step.shown) << step.typed;
        EXPECT_EQ(folderHistory(prev), step.history) << step.typed;
    }
    // An emptied box is left as it is.
    QTest::mouseClick(installFolderBox(prev)->lineEdit(), Qt::LeftButton);
    // Selecting the text and deleting it leaves the box empty while it still has the focus.
    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keyTarget(), Qt::Key_Backspace);
    ASSERT_EQ(installFolderBox(prev)->currentText(), "");
    closeDropDown();
    QTest::mouseClick(sampleEdit(prev), Qt::LeftButton);
    // steps[3] is the last step above, so its history is the state before the box was emptied, and
    // nothing may have changed since.
    EXPECT_EQ(folderHistory(prev), steps[3].history);

    // The file holds the three remembered folders in the order of the drop-down.
    EXPECT_TRUE(prev->close());
    // The default folder was never used: it is offered, not stored.
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"),
              ("/srv/fonts\r\n" + home.path() + "\r\n" + home.path() + "/MyFonts\r\n").toUtf8());
}

TEST(PreviewWindow, InstallingIntoAFolderUnderTheHomeTildeInstallsThere)
{
    PreviewSeams seams;
    const ScopedHome home;
    // Made beforehand, so the test does not depend on whether installing creates a folder.
    QDir().mkpath(home.path() + "/MyFonts");
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    // Set by program in a window that is not shown, so the box is never left by focus. Install
    // itself has to spell out the tilde.
    installFolderBox(prev)->setEditText("~/MyFonts");
    installFontsButton(prev)->click();
    const QString folder = home.path() + "/MyFonts";
    // Compares the whole content, so an empty or partly copied file in the right place does not
    // pass.
    EXPECT_EQ(readFile(folder + "/plain_alpha_glyph_test.ttf"), readFile(testFont("plain_alpha_glyph_test.ttf")));
    // Guards the call of first() below, which needs a list that is not empty.
    ASSERT_FALSE(messageLines(prev).isEmpty());
    EXPECT_TRUE(messageLines(prev).first().startsWith("plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in "
                                                      "folder " +
                                                      folder))
        << messageLines(prev).join('\n').toStdString();
    // The box shows the full path after installing, no longer the tilde.
    EXPECT_EQ(installFolderBox(prev)->currentText(), folder);
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, AnotherWindowTakingTheFocusIsNoLeavingOfTheInstallFolderBox)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = shownPreviewWindow();
    // The folder is typed but the box is not left, so nothing is remembered yet.
    typeFolder(prev, "/home/user/Fonts/typed");
    QWidget other;
    // Placed 40 pixels right of the preview's frame so that the two windows do not overlap.
    other.setGeometry(prev->frameGeometry().right() + 40, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const QStringList offered{gv::userFontsFolder()};
    // The focus went to another window, not to another control of this one, so the list still
    // holds just the user's fonts folder.
    EXPECT_EQ(folderHistory(prev), offered);
    prev->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prev));
    // The box has the focus again when its window is active, so the user can go on typing.
    EXPECT_EQ(QApplication::focusWidget(), installFolderBox(prev));
    EXPECT_EQ(folderHistory(prev), offered);
    // This is a real leaving, and it is now that the typed folder goes to the front.
    QTest::mouseClick(sampleEdit(prev), Qt::LeftButton);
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
    // The hint has to appear although the window is not active, so the test makes sure of that
    // state first.
    ASSERT_FALSE(prev->isActiveWindow());
    // Mouse events in a scroll area belong to its viewport. They are sent to the window's handle
    // here, so the point has to be mapped into the window's coordinates.
    QWidget *list = fontList(prev)->viewport();
    QTest::mouseRelease(prev->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1)); // no button held
    QTest::mouseMove(prev->windowHandle(), list->mapTo(prev, QPoint(list->width() / 2, list->height() - 5)));
    // A tool tip comes up after a delay, so the test waits for it, at most three seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    // Two fonts were opened, and the hint over the lower part of the list reads 2.
    EXPECT_EQ(QToolTip::text(), "2");
    // A tool tip belongs to the application, so it is taken down before the next test.
    QToolTip::hideText();
}

TEST(PreviewWindow, DoubleClickOnTheInstallFolderBoxChoosesAFolder)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    installFolderBox(prev)->setEditText("/before");
    // An empty answer stands for a cancelled dialog: both the edit text and the history stay as
    // they were.
    seams.folderAnswer = "";
    QTest::mouseDClick(installFolderBox(prev)->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(seams.folderTitles, QStringList{"Choose folder to install fonts"});
    EXPECT_EQ(installFolderBox(prev)->currentText(), "/before");
    EXPECT_EQ(folderHistory(prev), QStringList{gv::userFontsFolder()});

    seams.folderAnswer = "/picked/folder";
    // Calls the chooser directly. A chosen folder goes into the edit field and to the front of the
    // history at once, without the box being left.
    installFolderBox(prev)->chooseFolder();
    EXPECT_EQ(installFolderBox(prev)->currentText(), "/picked/folder");
    EXPECT_EQ(folderHistory(prev), (QStringList{"/picked/folder", gv::userFontsFolder()}));
}

TEST(PreviewWindow, CloseWritesOptionsGlobalAndTheFolderList)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    sampleEdit(prev)->setText("Stored sample");
    fileNameSizeBox(prev)->setValue(14);
    // x and y come back as Left=10 and Top=20 in the file, where Top is written first.
    prev->move(10, 20);
    prev->resize(800, 500);
    installFolderBox(prev)->setEditText("/opt/fonts");
    // The window is not shown, so the folder is remembered by a direct call and not by a change of
    // focus.
    installFolderBox(prev)->rememberTypedFolder();
    EXPECT_TRUE(prev->close());
    EXPECT_TRUE(seams.errors.isEmpty());
    // The comparison of the whole file also fixes the order of sections and keys and the CR LF
    // line ends.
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
    // Only the table is shown. It has to be closed by the close of the preview, though the preview
    // itself is not visible.
    gv::app::tableWindow()->show();
    EXPECT_TRUE(prev->close());
    // The table window still exists after its close; it is hidden, not destroyed, so the pointer
    // can be asked.
    EXPECT_FALSE(gv::app::tableWindow()->isVisible());
    // Both windows were closed, and the value that remains is the preview's.
    EXPECT_EQ(setting("Global", "CurrentApp"), "Prev");
    // The key is there because the closing table stored its own settings; its value does not
    // matter here.
    EXPECT_NE(setting("GlyphVane", "Sample"), "<absent>");
}

TEST(PreviewWindow, AFolderListThatCannotBeWrittenKeepsTheWindowOpen)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // Made after the window's creation, so reading the list is not disturbed and only the writing
    // at close fails.
    QDir(workDir()).mkdir("Folders.qgv"); // a folder where the file should go
    // The failed write refuses the close, so the window stays and the user can see the message and
    // try again.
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
    // The idle list lies over the gauge and hides it; this geometry has to come back at the end.
    const QRect full = fontList(prev)->geometry();
    EXPECT_EQ(full, QRect(8, 8, 193, 161));
    EXPECT_TRUE(fontList(prev)->geometry().contains(progressGauge(prev)->geometry()));
    // Uncovering is a task that needs the event loop, so runToEnd waits for it. The list then
    // loses 35 pixels at the bottom, from 161 to 126, and no longer touches the gauge or its
    // caption.
    runToEnd(prev->operationRunner().uncoverProgressArea());
    EXPECT_EQ(fontList(prev)->geometry(), QRect(8, 8, 193, 126));
    EXPECT_FALSE(fontList(prev)->geometry().intersects(progressGauge(prev)->geometry()));
    EXPECT_FALSE(fontList(prev)->geometry().intersects(progressCaption(prev)->geometry()));
    runToEnd(prev->operationRunner().coverProgressArea());
    EXPECT_EQ(fontList(prev)->geometry(), full);
}

TEST(PreviewWindow, AnchoredControlsFollowTheWindowAndLinksShowWhenWide)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    const QRect preview = previewEdit(prev)->geometry();
    const QRect button = showTableButton(prev)->geometry();
    const QRect pane = messagePane(prev)->geometry();
    const QRect list = fontList(prev)->geometry();
    // The window grows from 700 to 1000 in width and by 100 in height. The preview takes up both,
    // the table button only moves down, the message pane only gets wider, and the font list stays.
    prev->resize(prev->width() + 300, prev->height() + 100);
    EXPECT_EQ(previewEdit(prev)->geometry(), preview.adjusted(0, 0, 300, 100));
    EXPECT_EQ(showTableButton(prev)->geometry(), button.translated(0, 100));
    EXPECT_EQ(messagePane(prev)->geometry(), pane.adjusted(0, 0, 300, 0));
    EXPECT_EQ(fontList(prev)->geometry(), list);
    // The links lie right of the designed width and come into view when wider.
    EXPECT_GE(portalGroup(prev)->x(), 700);
    // The links start at 700 or further right, which is now inside the width of 1000.
    EXPECT_LT(portalGroup(prev)->x(), prev->width());
}

TEST(PreviewWindow, HoverThickensTheSizeRowFrameAndOtherControlsThinIt)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // Sends the move straight to the widget, so the result does not depend on where the real
    // pointer is or whether another window covers the widget.
    const auto moveOver = [](QWidget *w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_EQ(sizeRowFrame(prev)->penWidth(), 1);
    for (QWidget *thick : std::initializer_list<QWidget *>{sizeRowFrame(prev), fontNameSizeCaption(prev),
                                                           sampleTextSizeCaption(prev), fileNameSizeBox(prev)}) {
        // Thins the frame first. Otherwise a width of 2 left by the widget before would let the
        // next one pass without doing anything.
        moveOver(removeFontsButton(prev));
        EXPECT_EQ(sizeRowFrame(prev)->penWidth(), 1);
        moveOver(thick);
        EXPECT_EQ(sizeRowFrame(prev)->penWidth(), 2) << thick->objectName().toStdString();
    }
    for (QWidget *thin : std::initializer_list<QWidget *>{
             panel(prev), sampleCaption(prev), fontList(prev)->viewport(), openFontsButton(prev), sampleEdit(prev),
             showTableButton(prev), previewEdit(prev)->viewport(), messagePane(prev)->viewport()}) {
        // Thickens the frame first, for the same reason the other way round.
        moveOver(sizeRowFrame(prev));
        moveOver(thin);
        EXPECT_EQ(sizeRowFrame(prev)->penWidth(), 1) << thin->objectName().toStdString();
    }
    // Other controls leave it as it is.
    moveOver(sizeRowFrame(prev));
    // The frame is thick from the move before, and neither the progress caption nor the save
    // button may thin it.
    moveOver(progressCaption(prev));
    moveOver(savePreviewButton(prev));
    EXPECT_EQ(sizeRowFrame(prev)->penWidth(), 2);
}

TEST(PreviewWindow, DoubleClickOnTheBareBackgroundSavesFontsButNotOnAControl)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // A point 18 pixels above the lower edge of the 625 pixel high window, where no control lies.
    // No folder answer is set, so the chooser is asked but returns an empty string.
    QTest::mouseDClick(prev, Qt::LeftButton, Qt::NoModifier, QPoint(300, 607));
    EXPECT_EQ(seams.folderTitles, QStringList{"Save fonts in folder..."});
    QTest::mouseDClick(panel(prev), Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    QTest::mouseDClick(showTableButton(prev), Qt::LeftButton);
    // Still the one title from before, so the double clicks on the panel and the button opened no
    // chooser.
    EXPECT_EQ(seams.folderTitles.size(), 1);
}

TEST(PreviewWindow, TabOrderRunsThroughTheEnabledControls)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // Focus changes take effect only in the active window.
    QApplication::setActiveWindow(prev);
    openFontsButton(prev)->setFocus();
    // At creation the list and the three font buttons are disabled.
    QStringList order;
    // Notes the name before pressing Tab, so the order begins with the control that was given the
    // focus. The disabled controls between the first two are skipped.
    for (int i = 0; i < 3; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"openFontsButton", "sampleEdit", "previewEdit"}));

    // Enabled by hand, since no font is open that would enable them.
    for (QWidget *w : std::initializer_list<QWidget *>{fontList(prev), removeFontsButton(prev),
                                                       installFontsButton(prev), uninstallFontsButton(prev)})
        w->setEnabled(true);
    openFontsButton(prev)->setFocus();
    order.clear();
    // Seven stops: the four newly enabled controls now come between Open Fonts and the sample, in
    // the order they are enabled above.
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
    sampleEdit(prev)->setFocus();
    // A line edit passes Return on, and the window gives it to the default button, Open Fonts. The
    // answer is empty, but the request is recorded.
    QTest::keyClick(sampleEdit(prev), Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    previewEdit(prev)->setFocus();
    QTest::keyClick(previewEdit(prev), Qt::Key_A);
    QTest::keyClick(previewEdit(prev), Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    // The letter and the Return went into the text: the one block of an empty document has become
    // two, and no further request was made.
    EXPECT_EQ(previewEdit(prev)->document()->blockCount(), 2);
    // With the default button disabled, Return in the sample does nothing and the count stays at
    // 1.
    openFontsButton(prev)->setEnabled(false);
    sampleEdit(prev)->setFocus();
    QTest::keyClick(sampleEdit(prev), Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
}

TEST(PreviewWindow, GlyphVaneSwitchesToTheCharacterTableCreatingItOnce)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    EXPECT_EQ(gv::app::tableWindow(), nullptr);
    // The first click creates the table, shows it and hides the preview.
    showTableButton(prev)->click();
    ASSERT_NE(gv::app::tableWindow(), nullptr);
    gv::table::TableWindow *first = gv::app::tableWindow();
    EXPECT_TRUE(gv::app::tableWindow()->isVisible());
    EXPECT_FALSE(prev->isVisible());
    prev->show();
    prev->onShowTableClicked();
    // The second switch reuses the table; a new one would have another address, since the first
    // has not been destroyed.
    EXPECT_EQ(gv::app::tableWindow(), first);
}
