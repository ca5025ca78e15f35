// "Font Details..." opens the family's regular face first, whichever of its
// files sorts first by name.
#include "tests/support/test_env.h"
#include "tests/table/table_test_support.h"

#include "platform/font_table.h"
#include "platform/registry.h"
#include "table/regular_face.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace gv::table;
using namespace gv::test;

namespace {

// fontconfig's scales: weight 50 light, 80 regular, 100 medium, 200 bold;
// slant 0 roman, 100 italic, 110 oblique; width 75 condensed, 100 normal.
constexpr FaceStyle kRegular{80, 0, 100};
constexpr FaceStyle kBold{200, 0, 100};
constexpr FaceStyle kItalic{80, 100, 100};
constexpr FaceStyle kBoldItalic{200, 100, 100};
constexpr FaceStyle kCondensed{80, 0, 75};
constexpr FaceStyle kLight{50, 0, 100};
constexpr FaceStyle kMedium{100, 0, 100};
constexpr FaceStyle kBook{75, 0, 100};
// A value of -1 in each field is how the cases below write a face whose file gives no style at
// all. The test expects even a bold face to come before it.
constexpr FaceStyle kUnknown{-1, -1, -1};

} // namespace

// Read together, the cases fix the order of the criteria: width counts before slant, and slant
// before weight. An italic of normal width beats a condensed upright, and an upright bold beats an
// italic of regular weight.
TEST(RegularFace, TheFileOfTheFaceClosestToRegularComesFirst)
{
    const struct {
        const char *what;
        // A file is listed with the styles of all its faces, and its best face counts. Inter.ttf
        // holds a bold first and a regular second, and still wins over Inter-Italic.ttf.
        QList<FamilyFile> files;
        // The whole order is compared, not just the winner: one file moves to the front and the
        // others keep their places. In the first case DejaVuSans.ttf goes from index 3 to 0 and
        // the four others follow as they stood.
        QStringList expected;
    } cases[] = {
        {"DejaVu Sans: Bold sorts before the regular",
         {{"DejaVuSans-Bold.ttf", {kBold}},
          {"DejaVuSans-BoldOblique.ttf", {{200, 110, 100}}},
          {"DejaVuSans-ExtraLight.ttf", {{40, 0, 100}}},
          {"DejaVuSans.ttf", {kRegular}},
          {"DejaVuSansCondensed.ttf", {kCondensed}}},
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf", "DejaVuSans-ExtraLight.ttf",
          "DejaVuSansCondensed.ttf"}},
        {"Inter: Italic sorts before the upright variable font",
         {{"Inter-Italic.ttf", {kItalic, kBoldItalic}}, {"Inter.ttf", {kBold, kRegular}}},
         {"Inter.ttf", "Inter-Italic.ttf"}},
        {"no regular: medium before lighter, lighter before bolder",
         {{"a-bold.ttf", {kBold}}, {"b-light.ttf", {kLight}}, {"c-medium.ttf", {kMedium}}},
         {"c-medium.ttf", "a-bold.ttf", "b-light.ttf"}},
        {"no medium: the nearest lighter",
         {{"a-bold.ttf", {kBold}}, {"b-book.ttf", {kBook}}, {"c-light.ttf", {kLight}}},
         {"b-book.ttf", "a-bold.ttf", "c-light.ttf"}},
        {"upright before the right weight",
         {{"a-italic.ttf", {kItalic}}, {"b-bold.ttf", {kBold}}},
         {"b-bold.ttf", "a-italic.ttf"}},
        {"normal width before upright",
         {{"a-condensed.ttf", {kCondensed}}, {"b-italic.ttf", {kItalic}}},
         {"b-italic.ttf", "a-condensed.ttf"}},
        {"what a file does not say lies farthest",
         {{"a.ttf", {kUnknown}}, {"b-bold.ttf", {kBold}}},
         {"b-bold.ttf", "a.ttf"}},
        {"ties keep their order", {{"a.ttf", {kRegular}}, {"b.ttf", {kRegular}}}, {"a.ttf", "b.ttf"}},
        {"a file without faces stays", {{"a.ttf", {}}}, {"a.ttf"}},
        {"no files", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regularFaceFirst(c.files), c.expected) << c.what;
}

TEST(RegularFace, FontDetailsOfTheTableAsksForTheRegularFileFirst)
{
    const QString fonts = gv::userFontsFolder();
    QDir().mkpath(fonts);
    // The bold file's name sorts first.
    for (const char *file : {"duo_glyph_test_bold.ttf", "duo_glyph_test_regular.ttf"})
        ASSERT_TRUE(QFile::copy(testFontsDir() + "/" + file, fonts + "/" + file)) << file;
    // The two copies were made behind the font table's back, so it is told of them before the
    // window is created and its list is looked at.
    gv::fonts::noticeFromElsewhere();

    TableWindow *form = shownTableWindow();
    // If the family is missing, itemIndexOf gives -1 and the check of the current font name ends
    // the test.
    clickEntry(fontList(form), itemIndexOf(fontList(form), "Duo Glyph Test"));
    ASSERT_EQ(form->currentFontName(), "Duo Glyph Test");
    // A spy records only what is emitted after it is made, so it has to stand before the trigger.
    QSignalSpy asked(form, &TableWindow::fontDetailsRequested);
    fontDetailsAction(form)->trigger();
    ASSERT_EQ(asked.size(), 1);
    // The outer first() is the single emission and the inner one its first argument, the list of
    // files.
    const QStringList files = asked.first().first().toStringList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(QFileInfo(files.first()).fileName(), "duo_glyph_test_regular.ttf");
}
