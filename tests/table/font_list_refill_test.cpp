// The font list refilled on a font change notice: the selected family and
// the list's scroll follow their names.
#include "tests/support/test_env.h"
#include "tests/table/table_test_support.h"

#include "platform/font_table.h"
#include "platform/font_watcher.h"
#include "platform/registry.h"
#include "table/font_list_refill.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace gv::table;
using namespace gv::test;

TEST(FontListRefill, SelectionAndTopRowFollowTheirFamilies)
{
    const QStringList six{"Arial", "Bitter", "Courier", "DejaVu Sans", "Eczar", "Fira"};
    const struct {
        const char *what;
        QStringList before;
        ListPlace place;
        QStringList after;
        ListPlace expected;
    } cases[] = {
        {"families added above and below",
         six,
         {3, 1},
         {"Aaa", "Arial", "Bitter", "Bz", "Courier", "DejaVu Sans", "Eczar", "Fira"},
         {5, 2}},
        {"a family removed above", six, {3, 1}, {"Bitter", "Courier", "DejaVu Sans", "Eczar", "Fira"}, {2, 0}},
        {"the selected family gone", six, {3, 1}, {"Arial", "Bitter", "Courier", "Eczar", "Fira"}, {-1, 1}},
        {"the top family gone: the next one still listed",
         six,
         {4, 1},
         {"Arial", "DejaVu Sans", "Eczar", "Fira"},
         {2, 1}},
        {"the top family and all after it gone: the one before", six, {5, 3}, {"Arial", "Bitter"}, {-1, 1}},
        {"everything gone", six, {2, 2}, {}, {-1, 0}},
        {"another letter case is the same family",
         six,
         {1, 0},
         {"ARIAL", "bitter", "Courier", "DejaVu Sans", "Eczar", "Fira"},
         {1, 0}},
        {"nothing selected before", six, {-1, 2}, six, {-1, 2}},
        {"an empty list before", {}, {-1, 0}, {"Arial"}, {-1, 0}},
    };
    for (const auto &c : cases) {
        const ListPlace got = placeAfterRefill(c.before, c.place, c.after);
        EXPECT_EQ(got.selected, c.expected.selected) << c.what;
        EXPECT_EQ(got.top, c.expected.top) << c.what;
    }
}

namespace {

// Far longer than a notice takes: only a notice that never comes fails.
constexpr int kPatienceMs = 20000;

QString topFamily(const ListBox *list) { return list->indexAt(QPoint(0, 0)).data().toString(); }

QString selectedFamily(const ListBox *list)
{
    return list->selectedRow() >= 0 ? list->item(list->selectedRow())->text() : QString();
}

} // namespace

// Another program installs and removes fonts in the user's fonts folder:
// the watcher's notice refills the list as a running copy wires it.
TEST(FontListRefill, ANoticeRefillsTheListKeepingSelectionAndScroll)
{
    const QString fonts = gv::userFontsFolder();
    QDir().mkpath(fonts);
    const auto install = [&fonts](const char *file) {
        ASSERT_TRUE(QFile::copy(testFontsDir() + "/" + file, fonts + "/" + file)) << file;
    };
    for (const char *file : {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf", "plain_gamma_glyph_test.ttf",
                             "plain_delta_glyph_test.ttf", "plain_epsilon_glyph_test.ttf", "ecole_glyph_test.ttf",
                             "long_name_glyph_test.ttf", "duo_glyph_test_regular.ttf"})
        install(file);
    gv::fonts::noticeFromElsewhere(); // as if installed before the start

    gv::table::TableWindow *form = shownTableWindow();
    ListBox *list = fontList(form);
    // Short enough to scroll on any machine.
    list->resize(list->width(), list->visualItemRect(list->item(0)).height() * 4);
    favouritesList(form)->setEntries({"Delta Glyph Test"});
    clickEntry(list, itemIndexOf(list, "Delta Glyph Test"));
    ASSERT_EQ(fontNameBar(form)->toPlainText(), "Delta Glyph Test");
    list->scrollToItem(list->item(itemIndexOf(list, "Beta Glyph Test")), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topFamily(list), "Beta Glyph Test");

    gv::fonts::FontWatcher watcher;
    QObject::connect(&watcher, &gv::fonts::FontWatcher::noticed, form, &TableWindow::onFontsChanged);
    watcher.start();
    QSignalSpy notices(&watcher, &gv::fonts::FontWatcher::noticed);

    install("aaaa_glyph_test.ttf");
    install("zzzz_glyph_test.ttf");
    ASSERT_TRUE(notices.wait(kPatienceMs));
    EXPECT_GE(itemIndexOf(list, "AAAA Glyph Test"), 0);
    EXPECT_GE(itemIndexOf(list, "zzzz Glyph Test"), 0);
    EXPECT_EQ(selectedFamily(list), "Delta Glyph Test");
    EXPECT_EQ(topFamily(list), "Beta Glyph Test");

    // The selected family goes: nothing is selected, the name bar and the
    // favourites keep it, the list stays where it was.
    ASSERT_TRUE(QFile::remove(fonts + "/plain_delta_glyph_test.ttf"));
    ASSERT_TRUE(notices.wait(kPatienceMs));
    EXPECT_EQ(itemIndexOf(list, "Delta Glyph Test"), -1);
    EXPECT_EQ(list->selectedRow(), -1);
    EXPECT_EQ(fontNameBar(form)->toPlainText(), "Delta Glyph Test");
    EXPECT_EQ(favouritesList(form)->entries(), QStringList{"Delta Glyph Test"});
    EXPECT_EQ(topFamily(list), "Beta Glyph Test");

    // The double-click refill is as before: it selects nothing and starts at the top.
    clickEntry(list, itemIndexOf(list, "Gamma Glyph Test"));
    QTest::mouseDClick(fontListCaption(form), Qt::LeftButton);
    EXPECT_EQ(list->selectedRow(), -1);
}
