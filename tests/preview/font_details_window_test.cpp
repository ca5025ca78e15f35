// The font details window: opened from the preview's font list (double-click
// and the list menu's fourth command), one window reused; its text is plain,
// copyable and offers only safe addresses as links; every face and named
// instance has its own sample, and a variable font's sliders and the
// feature boxes redraw it; a font from an archive shows the archive's licence
// file as text.
#include "tests/preview/preview_fixture.h"

#include "platform/font_archives.h"
#include "preview/font_details_text.h"
#include "preview/font_details_window.h"
#include "tests/support/archive_maker.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

using namespace gv::preview;
using namespace gv::test;

namespace {

QStringList sampleCaptions(const FontDetailsWindow *window)
{
    QStringList captions;
    for (const QLabel *label : window->samplesArea->widget()->findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            captions << label->text();
    }
    return captions;
}

int sampleImages(const FontDetailsWindow *window)
{
    int images = 0;
    for (const QLabel *label : window->samplesArea->widget()->findChildren<QLabel *>())
        images += label->pixmap().isNull() ? 0 : 1;
    return images;
}

QImage shownImage(const QLabel *label) { return label->pixmap().toImage(); }

TEST(FontDetailsWindow, DoubleClickAndTheListMenusFourthCommandOpenOneWindowForTheChosenFont)
{
    PreviewSeams seams;
    PreviewWindow *prev = openFonts(seams, {"details/details_glyph_test.ttf", "plain_alpha_glyph_test.ttf"});
    ASSERT_EQ(prev->fontList->count(), 2);
    const QString messages = prev->messagePane->toPlainText();

    const QList<QAction *> menu = prev->listMenu->actions();
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[3], prev->fontDetailsAction);
    EXPECT_EQ(menu[3]->text(), "Font Details...");

    prev->show();
    const QRect rect = prev->fontList->visualRect(prev->fontList->model()->index(1, 0));
    // What a double-click sends: a click, then the second press as a double-click.
    QTest::mouseClick(prev->fontList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(prev->fontList->viewport(), Qt::LeftButton, {}, rect.center());
    FontDetailsWindow *window = fontDetailsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->details().path, testFont("plain_alpha_glyph_test.ttf"));
    EXPECT_EQ(prev->fontList->currentRow(), 1) << "the click still chooses the entry";

    prev->fontList->setCurrentRow(0);
    prev->fontDetailsAction->trigger();
    EXPECT_EQ(fontDetailsWindow(), window) << "reused";
    EXPECT_EQ(window->details().path, testFont("details/details_glyph_test.ttf"));
    EXPECT_EQ(window->windowTitle(), "Font Details - Details Glyph Test Regular");
    EXPECT_FALSE(window->isModal());

    EXPECT_EQ(prev->fontList->count(), 2);
    EXPECT_EQ(prev->messagePane->toPlainText(), messages) << "the preview does nothing else";
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, ShowsEveryDetailAsPlainTextThatCtrlACtrlCCopies)
{
    PreviewSeams seams;
    FontDetailsWindow *window = showFontDetails({testFont("details/details_glyph_test.ttf")}, "Sample");
    const QString text = window->detailsView->toPlainText();
    for (const char *line :
         {"Full name: Details Glyph Test Regular", "Typographic family: Details Glyph Test Family",
          "PostScript name: DetailsGlyphTest-Regular", "Version: Version 1.002", "Designer: Ada Designer",
          "Designer URL: https://ada.example.org/", "Vendor code: GVTS", "Licence URL: https://openfontlicense.org",
          "Embedding: preview and print only, no subsetting", "Format: TrueType", "Glyphs: 192"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(text.contains("File: " + testFont("details/details_glyph_test.ttf")));
    EXPECT_FALSE(text.contains("Languages")) << "only on request";

    window->activateWindow();
    window->detailsView->setFocus();
    QTest::keyClick(window->detailsView, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->detailsView, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), text.trimmed());

    window->languagesButton->click();
    EXPECT_TRUE(window->detailsView->toPlainText().contains(QRegularExpression("Languages: .*English")));
    EXPECT_TRUE(window->plainText().contains("Languages: "));
}

TEST(FontDetailsWindow, OffersOnlyHttpHttpsAndMailtoLinksAndOpensThemThroughTheShell)
{
    PreviewSeams seams;
    QStringList opened;
    gv::seams().shellOpen = [&](const QString &target) { opened << target; };
    FontDetailsWindow *window = showFontDetails({testFont("details/hostile_details_glyph_test.ttf")}, "Sample");
    const QString html = window->detailsView->toHtml();
    EXPECT_FALSE(html.contains("href=\"javascript")) << "markup in a name is text, and javascript: no link";
    EXPECT_FALSE(html.contains("href=\"file:"));
    EXPECT_TRUE(html.contains("href=\"mailto:foundry@example.org\""));
    const QString text = window->detailsView->toPlainText();
    EXPECT_TRUE(text.contains(R"x(Full name: <b>Bold</b> <a href="javascript:alert(1)">x</a>)x"));
    EXPECT_TRUE(text.contains("&lt;Foundry&gt; & <i>Co</i>"));
    EXPECT_FALSE(text.contains(QChar(0x202E)));

    emit window->detailsView->anchorClicked(QUrl("javascript:alert(1)"));
    emit window->detailsView->anchorClicked(QUrl("https://elsewhere.example.org/"));
    EXPECT_TRUE(opened.isEmpty()) << "only what the text offers opens";
    emit window->detailsView->anchorClicked(QUrl("mailto:foundry@example.org"));
    EXPECT_EQ(opened, QStringList{"mailto:foundry@example.org"});
}

TEST(FontDetailsWindow, DrawsEachFaceOfACollectionAndEachNamedInstanceAndItsSlidersRedraw)
{
    PreviewSeams seams;
    FontDetailsWindow *window = showFontDetails({testFont("collection_glyph_test.ttc")}, "ABC");
    EXPECT_EQ(sampleCaptions(window),
              (QStringList{"Collection One Glyph Test Regular", "Collection Two Glyph Test Regular"}));
    EXPECT_EQ(sampleImages(window), 2);
    EXPECT_FALSE(window->positionGroup->isVisibleTo(window));

    window = showFontDetails({testFont("details/variable_glyph_test.ttf")}, "ABC");
    EXPECT_EQ(sampleCaptions(window), (QStringList{"Variable Glyph Test Regular", "Thin (wght 100, wdth 100)",
                                                   "Regular (wght 400, wdth 100)", "Black Wide (wght 900, wdth 125)"}));
    EXPECT_EQ(sampleImages(window), 4);
    ASSERT_TRUE(window->positionGroup->isVisibleTo(window));
    ASSERT_EQ(window->axisSliders.size(), 2);
    EXPECT_EQ(window->axisPosition(), (QList<double>{400, 100}));

    const QImage atDefault = shownImage(window->positionSample);
    window->instanceChooser->setCurrentIndex(3);
    EXPECT_EQ(window->axisPosition(), (QList<double>{900, 125}));
    EXPECT_EQ(shownImage(window->positionSample),
              gv::fonts::details::drawSample(window->details().path, 3 << 16, "ABC", 28)
                  .convertToFormat(shownImage(window->positionSample).format()));
    window->axisSliders[0]->setValue(1000);
    EXPECT_EQ(window->axisPosition(), (QList<double>{100, 125}));
    EXPECT_NE(shownImage(window->positionSample), atDefault);
}

TEST(FontDetailsWindow, FeatureBoxesStartAtTheShapersDefaultsAndRedrawTheSample)
{
    using gv::fonts::details::FeatureSetting;
    PreviewSeams seams;
    const QString sample = "fi abc AV 12";
    FontDetailsWindow *window = showFontDetails({testFont("details/features_glyph_test.ttf")}, sample);
    ASSERT_TRUE(window->positionGroup->isVisibleTo(window));
    EXPECT_EQ(window->instanceChooser, nullptr) << "no axes, no instances";
    EXPECT_TRUE(window->axisSliders.isEmpty());
    EXPECT_TRUE(window->plainText().contains("OpenType features: kern, liga, smcp, ss01 (Boxed Digits)"));
    QStringList captions;
    QList<bool> checked;
    for (const QCheckBox *box : window->featureBoxes) {
        captions << box->text();
        checked << box->isChecked();
    }
    EXPECT_EQ(captions,
              (QStringList{"kern Kerning", "liga Standard ligatures", "smcp Small capitals", "ss01 Boxed Digits"}));
    EXPECT_EQ(checked, (QList<bool>{true, true, false, false}));

    const auto shown = [&] { return shownImage(window->positionSample); };
    const auto drawn = [&](const QList<FeatureSetting> &features) {
        return gv::fonts::details::drawSample(window->details().path, 0, sample, 28, {}, features)
            .convertToFormat(shown().format());
    };
    const QImage atDefaults = shown();
    EXPECT_EQ(atDefaults, drawn({}));
    window->featureBoxes[2]->click();
    window->featureBoxes[1]->click();
    EXPECT_EQ(window->featureSettings(), (QList<FeatureSetting>{{"liga", false}, {"smcp", true}}));
    EXPECT_EQ(shown(), drawn({{"liga", false}, {"smcp", true}}));
    EXPECT_NE(shown(), atDefaults);

    window = showFontDetails({testFont("details/variable_glyph_test.ttf")}, "ABC");
    EXPECT_TRUE(window->featureBoxes.isEmpty()) << "the next font has its own boxes";
    EXPECT_TRUE(window->featureSettings().isEmpty());
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, AFontFromAnArchiveShowsTheArchivesPathAndItsLicenceFileAsText)
{
    PreviewSeams seams;
    const QString archive = workDir() + "/Family.zip";
    const QByteArray licence = "<b>SIL OPEN FONT LICENSE</b>\x07 & <a href=\"javascript:x\">more</a>\r\nline two\n";
    writeArchive(archive, ArchiveFormat::Zip,
                 {{"Family/OFL.txt", licence},
                  {"Family/static/duo_glyph_test_regular.ttf", readFile(testFont("duo_glyph_test_regular.ttf"))},
                  {"loose/plain_beta_glyph_test.ttf", readFile(testFont("plain_beta_glyph_test.ttf"))}});
    const auto expansion = gv::fonts::archives::expandArchives({archive});
    ASSERT_EQ(expansion.files.size(), 2);
    QList<gv::documents::FontEntry> entries;
    for (const QString &file : expansion.files) {
        const auto extracted = expansion.extracted.value(file);
        entries.append({"", file, "", "", extracted.shownPath, extracted.licenceFile});
    }
    ASSERT_FALSE(entries[0].licenceFile.isEmpty());
    ASSERT_TRUE(entries[1].licenceFile.isEmpty()) << "no licence beside or above it";

    FontDetailsWindow *window = showOpenedFontDetails(entries, "ABC");
    const QString text = window->plainText();
    EXPECT_TRUE(text.contains("File: " + archive + "/Family/static/duo_glyph_test_regular.ttf\n"));
    EXPECT_TRUE(text.contains("Extracted to: " + entries[0].path + "\n"));
    EXPECT_TRUE(text.contains("\nLicence file in the archive\nLicence file: " + archive + "/Family/OFL.txt\n"));
    EXPECT_TRUE(text.contains("Licence text: <b>SIL OPEN FONT LICENSE</b>\uFFFD & "
                              "<a href=\"javascript:x\">more</a>\nline two\n"))
        << text.toStdString();
    EXPECT_EQ(window->detailsView->toPlainText().count("<b>SIL OPEN FONT LICENSE</b>"), 1) << "shown, not interpreted";
    EXPECT_FALSE(window->detailsView->toHtml().contains("href=\"javascript"));
    EXPECT_EQ(window->fileChooser->itemText(0), "duo_glyph_test_regular.ttf");

    window->fileChooser->setCurrentIndex(1);
    EXPECT_TRUE(window->plainText().contains("File: " + archive + "/loose/plain_beta_glyph_test.ttf\n"));
    EXPECT_FALSE(window->plainText().contains("Licence file"));

    // The licence went with the archive's last entry: the window says so rather than showing stale text.
    gv::fonts::archives::release(entries[0].path);
    gv::fonts::archives::release(entries[1].path);
    window->fileChooser->setCurrentIndex(0);
    EXPECT_TRUE(window->plainText().contains("Licence text: (the file cannot be read or is empty)"));
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, ABrokenFileOrAFamilyWithoutFilesSaysWhy)
{
    PreviewSeams seams;
    FontDetailsWindow *window = showFontDetails({testFont("broken_random.ttf")}, "ABC");
    EXPECT_TRUE(window->detailsView->toPlainText().contains("Error: "));
    EXPECT_FALSE(window->languagesButton->isEnabled());
    window = showFontDetails({}, "ABC");
    EXPECT_TRUE(window->detailsView->toPlainText().contains("Error: fontconfig names no file for this family."));

    window = showFontDetails({testFont("duo_glyph_test_regular.ttf"), testFont("duo_glyph_test_bold.ttf")}, "ABC");
    ASSERT_TRUE(window->fileChooser->isVisibleTo(window));
    window->fileChooser->setCurrentIndex(1);
    EXPECT_EQ(window->details().path, testFont("duo_glyph_test_bold.ttf"));
    EXPECT_TRUE(seams.errors.isEmpty());
}

// Under a real display (-platform xcb in Xvfb) only: the preview with the
// variable test font and a collection opened and the details window over it,
// as $GLYPHVANE_SCREENSHOT_DIR/font-details-variable.png.
TEST(FontDetailsScreenshot, VariableFontOverThePreview)
{
    const QString dir = qEnvironmentVariable("GLYPHVANE_SCREENSHOT_DIR");
    if (dir.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run with -platform xcb and GLYPHVANE_SCREENSHOT_DIR to write the screenshot";
    PreviewSeams seams;
    PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    prev->sampleEdit->setText("Glyph Vane 0123");
    seams.openAnswer = {testFont("details/variable_glyph_test.ttf"), testFont("details/details_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    ASSERT_EQ(prev->fontList->count(), 2);
    prev->fontList->setCurrentRow(0);
    prev->fontDetailsAction->trigger();
    FontDetailsWindow *window = fontDetailsWindow();
    ASSERT_NE(window, nullptr);
    window->move(prev->x() + 300, 40);
    window->instanceChooser->setCurrentIndex(3);
    window->axisSliders[0]->setValue(6500);
    window->languagesButton->click();
    QTest::qWait(800);
    QDir().mkpath(dir);
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", dir + "/font-details-variable.png"}), 0);
}

TEST(DetailLines, LinksOnlyOfferedAddressesAndEscapesEverythingElse)
{
    gv::fonts::details::FileDetails file;
    file.path = "/fonts/<x>.ttf";
    file.size = 2048;
    file.format = "TrueType";
    gv::fonts::details::FaceDetails face;
    face.names.fullName = "A & <B>";
    face.format = "TrueType";
    face.names.designerUrl = "https://a.example.org/?q=1&r=2";
    face.names.licenceUrl = "javascript:alert(1)";
    face.names.licence = "line one\nline two";
    file.faces = {face};
    const QList<DetailLine> lines = detailLines(file, {{0, {"English", "French"}}});
    const QString plain = detailsPlainText(lines);
    EXPECT_EQ(plain.toStdString(),
              "File: /fonts/<x>.ttf\nSize: 2,048 bytes (2.0 kB)\nFormat: TrueType\nFull name: A & <B>\n"
              "Format: TrueType\nGlyphs: 0\nDesigner URL: https://a.example.org/?q=1&r=2\nLicence: line one\nline two\n"
              "Licence URL: javascript:alert(1)\nLanguages: English, French\n");
    const QString html = detailsHtml(lines);
    EXPECT_TRUE(html.contains("A &amp; &lt;B&gt;"));
    EXPECT_TRUE(html.contains("/fonts/&lt;x&gt;.ttf"));
    EXPECT_TRUE(html.contains("<a href=\"https://a.example.org/?q=1&amp;r=2\">"));
    EXPECT_FALSE(html.contains("<a href=\"javascript"));
}

TEST(PathInArchive, NamesAFileExtractedBesideAFontByItsPathInTheArchive)
{
    const struct {
        const char *extracted, *shown, *other, *expected;
    } cases[] = {
        {"/c/9-ab/1/Fam/static/a.ttf", "/h/x.zip/Fam/static/a.ttf", "/c/9-ab/1/Fam/OFL.txt", "/h/x.zip/Fam/OFL.txt"},
        {"/c/9-ab/1/Fam/static/a.ttf", "/h/x.zip/Fam/static/a.ttf", "/c/9-ab/1/LICENSE", "/h/x.zip/LICENSE"},
        {"/c/9-ab/1/a.ttf", "/h/x.zip/a.ttf", "/c/9-ab/1/OFL.txt", "/h/x.zip/OFL.txt"},
        {"/c/9-ab/1/Fam.zip/a.ttf", "/h/Fam.zip/Fam.zip/a.ttf", "/c/9-ab/1/OFL.txt", "/h/Fam.zip/OFL.txt"},
        {"/c/9-ab/1/a.ttf", "/h/x.zip/a.ttf", "/c/9-ab/2/OFL.txt", "OFL.txt"}, // another archive's folder
        {"/c/9-ab/1/a.ttf", "/h/x.zip/b.ttf", "/c/9-ab/1/OFL.txt", "OFL.txt"}, // not the font's own shown path
    };
    for (const auto &c : cases)
        EXPECT_EQ(pathInArchive(c.extracted, c.shown, c.other), c.expected) << c.other;
}

} // namespace
