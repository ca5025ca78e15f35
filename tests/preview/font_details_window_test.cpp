// The font details window: opened from the preview's font list (double-click
// and the list menu's fourth command), one window reused; its text is plain,
// copyable and offers only safe addresses as links; every face and named
// instance has its own sample, and a variable font's sliders redraw it.
#include "tests/preview/preview_fixture.h"

#include "preview/font_details_text.h"
#include "preview/font_details_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    QListWidgetItem *second = prev->fontList->item(1);
    const QRect rect = prev->fontList->visualItemRect(second);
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

} // namespace
