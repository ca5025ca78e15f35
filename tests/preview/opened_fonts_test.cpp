/*
 * Drives a font list model and the view on top of it through adding, listing, removing and
 * clearing. An entry passes through two stages: add puts it in the model, where size already
 * counts it, and listNext then makes it a row of the view. Tests that need rows call listNext
 * after adding, often in a loop until it returns false. Entries added after that stay unlisted
 * until it is called again.
 */
#include "preview/font_list_view.h"
#include "preview/opened_fonts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace gv::preview;

namespace {

QStringList rows(const FontListView &view)
{
    QStringList texts;
    for (int i = 0; i < view.count(); ++i)
        texts << view.text(i);
    return texts;
}

} // namespace

// The list shows exactly the entries Open has listed, in their order, while
// entries are found, listed and taken out in any mix.
TEST(OpenedFonts, TheListShowsTheListedEntriesThroughEveryChange)
{
    OpenedFonts opened;
    // Aborts the run on a row change the view is not told of correctly.
    const QAbstractItemModelTester checked(&opened, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FontListView view;
    view.setModel(&opened);

    opened.add({"Larkspur", "/f/Larkspur-Regular.ttf", "Regular"});
    opened.add({"Larkspur", "/f/Larkspur-Bold.ttf", "Bold"});
    opened.add({"Larkspur", "/f/Larkspur-Book.ttf", "book"});
    EXPECT_EQ(view.count(), 0) << "found is not listed";
    EXPECT_EQ(opened.size(), 3);

    while (opened.listNext()) {
    }
    // Regular and book add nothing to the family name, whatever their case, while Bold follows it
    // after a middle dot. Two rows may therefore read the same.
    EXPECT_EQ(rows(view), (QStringList{"Larkspur", QString::fromUtf8("Larkspur \u00B7 Bold"), "Larkspur"}));

    opened.add({"Quill", "/f/Quill.ttf", ""});
    view.setCurrentRow(2);
    // The model now holds Regular, Bold, Book and the unlisted Quill. Taking index 1 moves Book
    // from row 2 to row 1 and Quill from index 3 to index 2.
    opened.take(1); // listed
    EXPECT_EQ(rows(view), (QStringList{"Larkspur", "Larkspur"}));
    EXPECT_EQ(view.currentRow(), 1) << "the current entry stays current";
    EXPECT_EQ(opened.at(1).path, "/f/Larkspur-Book.ttf");
    opened.take(2); // found, not listed
    EXPECT_EQ(view.count(), 2);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(opened.listNext());

    opened.clear();
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.currentRow(), -1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(OpenedFonts, AnInstallIsRecordedOnlyOnTheEntryItCopied)
{
    OpenedFonts opened;
    opened.add({"Larkspur", "/f/a.ttf", "Regular"});
    opened.add({"Larkspur", "/f/b.ttf", "Bold"});
    opened.listNext();
    opened.listNext();

    // The given path is compared with the one stored at that index, here /f/b.ttf, so an outdated
    // index changes nothing. An index past the end is ignored.
    opened.setInstalledAs(1, "/f/a.ttf", "/fonts/a.ttf"); // entry 1 is another file now
    opened.setInstalledAs(5, "/f/a.ttf", "/fonts/a.ttf"); // the list shrank meanwhile
    EXPECT_TRUE(opened.at(0).installedAs.isEmpty());
    EXPECT_TRUE(opened.at(1).installedAs.isEmpty());
    opened.setInstalledAs(1, "/f/b.ttf", "/fonts/b.ttf");
    EXPECT_EQ(opened.at(1).installedAs, "/fonts/b.ttf");
}

TEST(FontListView, ReportsTheCurrentRowAndDoubleClickedRow)
{
    OpenedFonts opened;
    FontListView view;
    view.setModel(&opened);
    for (const char *style : {"Regular", "Bold", "Italic"})
        opened.add({"Larkspur", "/f/" + QString::fromLatin1(style) + ".ttf", style});
    while (opened.listNext()) {
    }
    QSignalSpy current(&view, &FontListView::currentRowChanged);
    view.setCurrentRow(2);
    // Row -1 stands for no current row; setting it must report the change and also empty the
    // selection.
    view.setCurrentRow(-1);
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current[0][0].toInt(), 2);
    EXPECT_EQ(current[1][0].toInt(), -1);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 0);

    QSignalSpy doubled(&view, &FontListView::rowDoubleClicked);
    emit view.doubleClicked(opened.index(1, 0));
    ASSERT_EQ(doubled.size(), 1);
    EXPECT_EQ(doubled[0][0].toInt(), 1);
}
