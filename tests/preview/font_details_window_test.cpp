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
#include <QFontDatabase>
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

// Captions and drawings are both labels in the samples area; one without a pixmap is a caption.
// The tests compare the texts in order, so the order in which findChildren returns the labels
// matters.
QStringList sampleCaptions(const FontDetailsWindow *window)
{
    QStringList captions;
    for (const QLabel *label : window->samplesArea->widget()->findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            captions << label->text();
    }
    return captions;
}

// Counts the labels that sampleCaptions passes over, so each label in the area belongs to one of
// the two.
int sampleImages(const FontDetailsWindow *window)
{
    int images = 0;
    for (const QLabel *label : window->samplesArea->widget()->findChildren<QLabel *>())
        images += label->pixmap().isNull() ? 0 : 1;
    return images;
}

// The image has the pixmap's own format, which can differ from that of a freshly drawn sample.
// Tests that compare the two convert the drawn one to this format first.
QImage shownImage(const QLabel *label) { return label->pixmap().toImage(); }

// The file is read on a worker: the window as it is once every face is shown.
FontDetailsWindow *whenRead(FontDetailsWindow *window)
{
    // qWaitFor keeps the event loop running while it waits. A timeout is recorded as a failure but
    // does not stop the test, and the window is returned either way so that calls can be wrapped.
    // Call it again after each step that may start another read, such as choosing a file or asking
    // for languages.
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isReading(); }, 20000));
    return window;
}

TEST(FontDetailsWindow, DoubleClickAndTheListMenusFourthCommandOpenOneWindowForTheChosenFont)
{
    PreviewSeams seams;
    PreviewWindow *prev = openFonts(seams, {"details/details_glyph_test.ttf", "plain_alpha_glyph_test.ttf"});
    ASSERT_EQ(fontList(prev)->count(), 2);
    const QString messages = messagePane(prev)->toPlainText();

    const QList<QAction *> menu = listMenu(prev)->actions();
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[3], fontDetailsAction(prev));
    EXPECT_EQ(menu[3]->text(), "Font Details...");

    // Shown first, so that the list is laid out and the rectangle of row 1 is a place the mouse
    // can hit.
    prev->show();
    const QRect rect = fontList(prev)->visualRect(fontList(prev)->model()->index(1, 0));
    // What a double-click sends: a click, then the second press as a double-click.
    QTest::mouseClick(fontList(prev)->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(fontList(prev)->viewport(), Qt::LeftButton, {}, rect.center());
    FontDetailsWindow *window = fontDetailsWindow();
    ASSERT_NE(window, nullptr);
    whenRead(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->details().path, testFont("plain_alpha_glyph_test.ttf"));
    EXPECT_EQ(fontList(prev)->currentRow(), 1) << "the click still chooses the entry";

    fontList(prev)->setCurrentRow(0);
    // The window is still open from the double-click, so the menu command has to give the same
    // pointer back with other contents.
    fontDetailsAction(prev)->trigger();
    EXPECT_EQ(fontDetailsWindow(), window) << "reused";
    whenRead(window);
    EXPECT_EQ(window->details().path, testFont("details/details_glyph_test.ttf"));
    EXPECT_EQ(window->windowTitle(), "Font Details - Details Glyph Test Regular");
    EXPECT_FALSE(window->isModal());

    EXPECT_EQ(fontList(prev)->count(), 2);
    EXPECT_EQ(messagePane(prev)->toPlainText(), messages) << "the preview does nothing else";
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, ShowsEveryDetailAsPlainTextThatCtrlACtrlCCopies)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/details_glyph_test.ttf")}, "Sample"));
    const QString text = window->detailsView->toPlainText();
    for (const char *line :
         {"Full name: Details Glyph Test Regular", "Typographic family: Details Glyph Test Family",
          "PostScript name: DetailsGlyphTest-Regular", "Version: Version 1.002", "Designer: Ada Designer",
          "Designer URL: https://ada.example.org/", "Vendor code: GVTS", "Licence URL: https://openfontlicense.org",
          "Embedding: preview and print only, no subsetting", "Format: TrueType", "Glyphs: 192"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(text.count("Format: "), 1) << "the file's format is the face's";
    EXPECT_TRUE(text.contains("File: " + testFont("details/details_glyph_test.ttf")));
    EXPECT_FALSE(text.contains("Languages")) << "only on request";

    window->activateWindow();
    window->detailsView->setFocus();
    QTest::keyClick(window->detailsView, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->detailsView, Qt::Key_C, Qt::ControlModifier);
    // Trimmed on both sides, so that a line break at the end makes no difference.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), text.trimmed());

    // Languages are left out until asked for. The click may start another read, so the text is
    // looked at after whenRead.
    window->languagesButton->click();
    whenRead(window);
    EXPECT_TRUE(window->detailsView->toPlainText().contains(QRegularExpression("Languages: .*English")));
    EXPECT_TRUE(window->plainText().contains("Languages: "));
}

// A 30,000-character description is shown shortened and copied whole.
TEST(FontDetailsWindow, CtrlCCopiesTheWholeTextOfAShortenedValue)
{
    PreviewSeams seams;
    FontDetailsWindow *window =
        whenRead(showFontDetails({testFont("details/hostile_details_glyph_test.ttf")}, "Sample"));
    // The same 30,000 letters are looked for three times: they must be missing on screen, but
    // present in the clipboard and in plainText.
    const QString whole = QString(30000, u'A');
    const QString shown = window->detailsView->toPlainText();
    EXPECT_FALSE(shown.contains(whole)) << "shortened on screen";
    EXPECT_TRUE(shown.contains(QString(1000, u'A') + QChar(0x2026)));
    window->activateWindow();
    window->detailsView->setFocus();
    QTest::keyClick(window->detailsView, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->detailsView, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    // The value starts with a replacement character, then has all the letters. An ellipsis in the
    // clipboard would mean that the shortened form had been copied.
    EXPECT_TRUE(copied.contains("Description: \uFFFD" + whole + "\n"));
    EXPECT_FALSE(copied.contains(QChar(0x2026)));
    EXPECT_TRUE(window->plainText().contains(whole));
}

TEST(FontDetailsWindow, OffersOnlyHttpHttpsAndMailtoLinksAndOpensThemThroughTheShell)
{
    PreviewSeams seams;
    QStringList opened;
    // Stands in for the desktop's opener: targets are recorded in the list and nothing is
    // launched.
    gv::seams().shellOpen = [&](const QString &target) { opened << target; };
    FontDetailsWindow *window =
        whenRead(showFontDetails({testFont("details/hostile_details_glyph_test.ttf")}, "Sample"));
    // The HTML shows which links exist, the plain text below what the reader sees. Both are
    // needed: a name with markup must stay readable without becoming a link.
    const QString html = window->detailsView->toHtml();
    EXPECT_FALSE(html.contains("href=\"javascript")) << "markup in a name is text, and javascript: no link";
    EXPECT_FALSE(html.contains("href=\"file:"));
    EXPECT_TRUE(html.contains("href=\"mailto:foundry@example.org\""));
    const QString text = window->detailsView->toPlainText();
    EXPECT_TRUE(text.contains(R"x(Full name: <b>Bold</b> <a href="javascript:alert(1)">x</a>)x"));
    EXPECT_TRUE(text.contains("&lt;Foundry&gt; & <i>Co</i>"));
    // U+202E reverses the direction of the text after it, which could make a name or address read
    // as another, so it must not reach the view.
    EXPECT_FALSE(text.contains(QChar(0x202E)));

    // The signal is sent by hand, as no such link can be clicked. The first target has a refused
    // scheme; the second is an ordinary https address that this font does not offer. Neither may
    // reach shellOpen, so the scheme alone does not decide.
    emit window->detailsView->anchorClicked(QUrl("javascript:alert(1)"));
    emit window->detailsView->anchorClicked(QUrl("https://elsewhere.example.org/"));
    EXPECT_TRUE(opened.isEmpty()) << "only what the text offers opens";
    emit window->detailsView->anchorClicked(QUrl("mailto:foundry@example.org"));
    EXPECT_EQ(opened, QStringList{"mailto:foundry@example.org"});
}

TEST(FontDetailsWindow, DrawsEachFaceOfACollectionAndEachNamedInstanceAndItsSlidersRedraw)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("collection_glyph_test.ttc")}, "ABC"));
    EXPECT_EQ(sampleCaptions(window),
              (QStringList{"Collection One Glyph Test Regular", "Collection Two Glyph Test Regular"}));
    EXPECT_EQ(sampleImages(window), 2);
    // isVisibleTo asks whether the group would show along with the window, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(window->positionGroup->isVisibleTo(window));

    window = whenRead(showFontDetails({testFont("details/variable_glyph_test.ttf")}, "ABC"));
    // The face itself comes first, then its three named instances with their axis values, which
    // makes four drawings from one file.
    EXPECT_EQ(sampleCaptions(window), (QStringList{"Variable Glyph Test Regular", "Thin (wght 100, wdth 100)",
                                                   "Regular (wght 400, wdth 100)", "Black Wide (wght 900, wdth 125)"}));
    EXPECT_EQ(sampleImages(window), 4);
    ASSERT_TRUE(window->positionGroup->isVisibleTo(window));
    ASSERT_EQ(window->axisSliders.size(), 2);
    EXPECT_EQ(window->axisPosition(), (QList<double>{400, 100}));

    const QImage atDefault = shownImage(window->positionSample);
    EXPECT_EQ(window->instanceChooser->currentText(), "Default");
    // Entry 0 is "Default", so the instances start at entry 1 and entry 3 is the third, Black
    // Wide.
    window->instanceChooser->setCurrentIndex(3);
    EXPECT_EQ(window->axisPosition(), (QList<double>{900, 125}));
    // The upper 16 bits of the face index hold the number of the named instance, so 3 << 16 is the
    // third instance of face 0. The sample drawn at the sliders' position must equal, pixel for
    // pixel, the one drawn by that number.
    EXPECT_EQ(shownImage(window->positionSample),
              gv::fonts::details::drawSample(window->details().path, 3 << 16, "ABC", 28, {}, {}, window->sampleStyle())
                  .convertToFormat(shownImage(window->positionSample).format()));
    // Slider values are tenths of an axis unit: 1000 is weight 100. The width stays at 125, and no
    // instance lies at weight 100 with width 125, so the chooser shows none.
    window->axisSliders[0]->setValue(1000);
    EXPECT_EQ(window->axisPosition(), (QList<double>{100, 125}));
    EXPECT_NE(shownImage(window->positionSample), atDefault);
    EXPECT_EQ(window->instanceChooser->currentIndex(), -1) << "no instance is shown where none is";
    window->axisSliders[0]->setValue(9000);
    EXPECT_EQ(window->instanceChooser->currentIndex(), 3) << "back at Black Wide";
    // Weight 400 and width 100 are both the default position and the instance Regular. The chooser
    // goes to entry 0, as the entry chosen before, Black Wide, does not lie there.
    window->axisSliders[0]->setValue(4000);
    window->axisSliders[1]->setValue(1000);
    EXPECT_EQ(window->instanceChooser->currentIndex(), 0) << "the default position";
}

TEST(FontDetailsWindow, FeatureBoxesStartAtTheShapersDefaultsAndRedrawTheSample)
{
    using gv::fonts::details::FeatureSetting;
    PreviewSeams seams;
    const QString sample = "fi abc AV 12";
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/features_glyph_test.ttf")}, sample));
    ASSERT_TRUE(window->positionGroup->isVisibleTo(window));
    // The pointer is null for a font without axes, not a hidden widget, so code that uses the
    // chooser has to test it first.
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
    // Kerning and standard ligatures start on, small capitals and the stylistic set off, in the
    // order of the captions above.
    EXPECT_EQ(checked, (QList<bool>{true, true, false, false}));

    const auto shown = [&] { return shownImage(window->positionSample); };
    // Draws the reference with the window's own path, text and style at size 28, so that the
    // features are all that can make it differ from the sample shown.
    const auto drawn = [&](const QList<FeatureSetting> &features) {
        return gv::fonts::details::drawSample(window->details().path, 0, sample, 28, {}, features,
                                              window->sampleStyle())
            .convertToFormat(shown().format());
    };
    const QImage atDefaults = shown();
    // With the boxes untouched no setting is passed at all, which leaves the choice to the shaper.
    EXPECT_EQ(atDefaults, drawn({}));
    // Clicked in reverse order, but the settings come in box order. They name just the boxes that
    // differ from their start: kern and ss01 are absent.
    window->featureBoxes[2]->click();
    window->featureBoxes[1]->click();
    EXPECT_EQ(window->featureSettings(), (QList<FeatureSetting>{{"liga", false}, {"smcp", true}}));
    EXPECT_EQ(shown(), drawn({{"liga", false}, {"smcp", true}}));
    // Without this the two equal comparisons would also pass if the features had no effect on the
    // drawing.
    EXPECT_NE(shown(), atDefaults);

    window = whenRead(showFontDetails({testFont("details/variable_glyph_test.ttf")}, "ABC"));
    EXPECT_TRUE(window->featureBoxes.isEmpty()) << "the next font has its own boxes";
    EXPECT_TRUE(window->featureSettings().isEmpty());
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, AFontFromAnArchiveShowsTheArchivesPathAndItsLicenceFileAsText)
{
    PreviewSeams seams;
    const QString archive = workDir() + "/Family.zip";
    // Holds three things the window must treat as text: tags, a control character and a Windows
    // line end.
    const QByteArray licence = "<b>SIL OPEN FONT LICENSE</b>\x07 & <a href=\"javascript:x\">more</a>\r\nline two\n";
    writeArchive(archive, ArchiveFormat::Zip,
                 {{"Family/OFL.txt", licence},
                  {"Family/static/duo_glyph_test_regular.ttf", readFile(testFont("duo_glyph_test_regular.ttf"))},
                  {"loose/plain_beta_glyph_test.ttf", readFile(testFont("plain_beta_glyph_test.ttf"))}});
    // The archive has three members but gives two files: the licence text is not listed as a font,
    // it is attached to the font it belongs to.
    const auto expansion = gv::fonts::archives::expandArchives({archive});
    ASSERT_EQ(expansion.files.size(), 2);
    QList<gv::documents::FontEntry> entries;
    // An entry has two paths. The second field is where the font was extracted to, which is what
    // gets read; shownPath names it inside the archive, for the reader.
    for (const QString &file : expansion.files) {
        const auto extracted = expansion.extracted.value(file);
        entries.append({"", file, "", "", extracted.shownPath, extracted.licenceFile});
    }
    // The licence lies one folder above the font, in Family rather than in Family/static, so the
    // search must go upwards. The loose font has no such folder above it.
    ASSERT_FALSE(entries[0].licenceFile.isEmpty());
    ASSERT_TRUE(entries[1].licenceFile.isEmpty()) << "no licence beside or above it";

    FontDetailsWindow *window = whenRead(showOpenedFontDetails(entries, "ABC"));
    const QString text = window->plainText();
    EXPECT_TRUE(text.contains("File: " + archive + "/Family/static/duo_glyph_test_regular.ttf\n"));
    EXPECT_TRUE(text.contains("Extracted to: " + entries[0].path + "\n"));
    EXPECT_TRUE(text.contains("\nLicence file in the archive\nLicence file: " + archive + "/Family/OFL.txt\n"));
    // The control character has become U+FFFD and the Windows line end a plain one, while the tags
    // are kept letter for letter.
    EXPECT_TRUE(text.contains("Licence text: <b>SIL OPEN FONT LICENSE</b>\uFFFD & "
                              "<a href=\"javascript:x\">more</a>\nline two\n"))
        << text.toStdString();
    EXPECT_EQ(window->detailsView->toPlainText().count("<b>SIL OPEN FONT LICENSE</b>"), 1) << "shown, not interpreted";
    EXPECT_FALSE(window->detailsView->toHtml().contains("href=\"javascript"));
    EXPECT_EQ(window->fileChooser->itemText(0), "duo_glyph_test_regular.ttf");

    window->fileChooser->setCurrentIndex(1);
    whenRead(window);
    EXPECT_TRUE(window->plainText().contains("File: " + archive + "/loose/plain_beta_glyph_test.ttf\n"));
    EXPECT_FALSE(window->plainText().contains("Licence file"));

    // The licence went with the archive's last entry: the window says so rather than showing stale text.
    gv::fonts::archives::release(entries[0].path);
    // Both entries are given up, since the archive's extracted files stay while one of them is in
    // use.
    gv::fonts::archives::release(entries[1].path);
    // Entry 1 is current, so going to 0 is a real change and makes the window read again, now from
    // a path that is gone.
    window->fileChooser->setCurrentIndex(0);
    whenRead(window);
    EXPECT_TRUE(window->plainText().contains("Licence text: (the file cannot be read or is empty)"));
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(FontDetailsWindow, ABrokenFileOrAFamilyWithoutFilesSaysWhy)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("broken_random.ttf")}, "ABC"));
    EXPECT_TRUE(window->detailsView->toPlainText().contains("Error: "));
    // A file that cannot be read has no languages to ask for, so the button is off.
    EXPECT_FALSE(window->languagesButton->isEnabled());
    // An empty list of files still opens the window. The error is then its whole text, and the
    // title names no font.
    window = whenRead(showFontDetails({}, "ABC"));
    EXPECT_EQ(window->detailsView->toPlainText().trimmed(),
              "Error: fontconfig names no installed file of this family.");
    EXPECT_EQ(window->windowTitle(), "Font Details");

    window =
        whenRead(showFontDetails({testFont("duo_glyph_test_regular.ttf"), testFont("duo_glyph_test_bold.ttf")}, "ABC"));
    // With two files the chooser is offered, in the order the files were given, so entry 1 is the
    // bold one.
    ASSERT_TRUE(window->fileChooser->isVisibleTo(window));
    window->fileChooser->setCurrentIndex(1);
    whenRead(window);
    EXPECT_EQ(window->details().path, testFont("duo_glyph_test_bold.ttf"));
    EXPECT_TRUE(seams.errors.isEmpty());
}

// A thousand faces or axes: read on a worker, so the window is there at
// once and its text and samples come after; the axes scroll in a window
// no taller than the screen.
TEST(FontDetailsWindow, ReadsAThousandFacesOrAxesOnAWorkerAndTheAxesScroll)
{
    PreviewSeams seams;
    FontDetailsWindow *window = showFontDetails({testFont("details/many_faces_glyph_test.ttc")}, "ABC");
    // Asked straight after the call, without whenRead: the window must come back while the read is
    // still going on.
    EXPECT_TRUE(window->isReading());
    EXPECT_LT(window->details().faces.size(), 1000) << "not read on the window's thread";
    // The title needs just the first face, so this waits for any faces to arrive and not for the
    // end of the read.
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->details().faces.isEmpty(); }, 20000));
    EXPECT_EQ(window->windowTitle(), "Font Details - Many Faces Glyph Test Regular") << "shown with its first face";
    whenRead(window);
    EXPECT_EQ(window->details().faces.size(), 1000);
    const QString text = window->plainText();
    EXPECT_TRUE(text.contains("Format: TrueType collection of 1000 faces\n"));
    EXPECT_TRUE(text.contains("\nFace 1 of 1000\n"));
    EXPECT_TRUE(text.contains("\nFace 1000 of 1000\n"));
    // The thousand faces share one full name, so counting that line counts the faces shown.
    EXPECT_EQ(window->detailsView->toPlainText().count("\nFull name: Many Faces Glyph Test Regular\n"), 1000);
    // Empty lines are left out on both sides, so the view may space its blocks differently as long
    // as the lines and their order agree.
    EXPECT_EQ(window->detailsView->toPlainText().split(u'\n', Qt::SkipEmptyParts),
              text.split(u'\n', Qt::SkipEmptyParts))
        << "each line its own, as it came";
    // The text covers all the faces, but drawing stops at 100, which bounds the work and the
    // number of labels.
    EXPECT_EQ(sampleImages(window), 100) << "the first hundred faces drawn";

    window = whenRead(showFontDetails({testFont("details/many_axes_glyph_test.ttf")}, "ABC"));
    ASSERT_EQ(window->axisSliders.size(), 1000);
    ASSERT_NE(window->axesArea, nullptr);
    EXPECT_LE(window->axesArea->height(), 130);
    // At more than 10 pixels for each of 1,000 sliders the content is over 10,000 pixels high,
    // inside an area of at most 130.
    EXPECT_GT(window->axesArea->widget()->height(), 1000 * 10) << "scrolled, every slider in it";
    const QRect screen = window->screen()->availableGeometry();
    // The minimum is checked as well as the frame: were the sliders' full height part of it, the
    // window could not be made to fit the screen.
    EXPECT_LE(window->minimumSizeHint().height(), screen.height());
    EXPECT_LE(window->frameGeometry().height(), screen.height());
    window->instanceChooser->setCurrentIndex(3);
    // This instance puts each of the thousand axes at 100, so a slider that was not moved would
    // show up here.
    EXPECT_EQ(window->axisPosition(), QList<double>(1000, 100));
    EXPECT_TRUE(seams.errors.isEmpty());
}

// The features take as many columns as the width allows, none cut off.
TEST(FontDetailsWindow, FeatureBoxesFitTheWindowsWidth)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/features_glyph_test.ttf")}, "ABC"));
    for (const int width : {760, 420}) {
        SCOPED_TRACE(width);
        window->resize(width, window->height());
        // Gives the resize and the new layout time to be carried out before positions are
        // measured.
        QTest::qWait(50);
        // Two levels up from a box: the part that is visible, whose width the boxes have to fit.
        const QWidget *viewport = window->featureBoxes.first()->parentWidget()->parentWidget();
        for (const QCheckBox *box : window->featureBoxes) {
            // Measured with the width a box asks for, not the one it was given: a squeezed box
            // would end inside the edge with its caption cut off. At width 420, a box starting at
            // 300 and asking for 140 would end at 440 and fail.
            EXPECT_LE(box->mapTo(viewport, QPoint(box->sizeHint().width(), 0)).x(), viewport->width())
                << box->text().toStdString();
        }
    }
}

TEST(FontDetailsWindow, SamplesFollowTheWindowsPalette)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/features_glyph_test.ttf")}, "ABC"));
    // The palette changes after the samples were drawn, so the window has to draw them again by
    // itself. Both text and background roles are set, to make light ink on a dark ground.
    QPalette dark = window->palette();
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    window->setPalette(dark);
    // The large sample and the single drawing of this font's one face, two in all.
    QList<const QLabel *> samples{window->positionSample};
    for (const QLabel *label : window->samplesArea->widget()->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            samples << label;
    }
    ASSERT_EQ(samples.size(), 2);
    for (const QLabel *label : samples) {
        // In this format the colours are not multiplied by alpha, so the grey of a
        // half-transparent edge pixel is that of the ink itself.
        const QImage image = shownImage(label).convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Over the dark background: light ink, nothing dark laid on it.
                ASSERT_TRUE(qAlpha(pixel) == 0 || qGray(pixel) > 200) << x << "," << y;
                // Fully opaque pixels are counted because an empty image would pass the check
                // above: each of its pixels has alpha 0.
                inked += qAlpha(pixel) == 255 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

TEST(FontDetailsWindow, EscapeAndCtrlWCloseIt)
{
    PreviewSeams seams;
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        // Opened again for each key, since the one before closed the window.
        FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/details_glyph_test.ttf")}, "ABC"));
        // Window shortcuts need an active window. The keys go to the text view, which must not
        // keep them to itself.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->detailsView, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(window->isVisible());
    }
}

// A text the font has no character of: boxes, and its own sample offered.
TEST(FontDetailsWindow, OffersTheFontsOwnSampleWhenTheTextIsAllBoxes)
{
    PreviewSeams seams;
    FontDetailsWindow *window = whenRead(showFontDetails({testFont("details/features_glyph_test.ttf")}, "ABC"));
    EXPECT_FALSE(window->sampleOffer->isVisibleTo(window)) << "the font has the text";
    // Three Chinese characters that the font lacks. The space between them does not keep the text
    // from counting as all boxes.
    window = whenRead(showFontDetails({testFont("details/features_glyph_test.ttf")}, "\u4E00\u4E8C \u4E09"));
    ASSERT_TRUE(window->sampleOffer->isVisibleTo(window));
    // The boxes are still drawn, so the offer stands beside a sample and does not replace it.
    const QImage boxes = shownImage(window->positionSample);
    EXPECT_FALSE(boxes.isNull());
    EXPECT_EQ(window->ownSampleButton->toolTip(), "The quick brown fox jumps over the lazy dog");
    // The click makes the font's own text the window's sample text. The font has those characters,
    // so the offer goes away and the drawing changes.
    window->ownSampleButton->click();
    EXPECT_EQ(window->sampleText(), "The quick brown fox jumps over the lazy dog");
    EXPECT_FALSE(window->sampleOffer->isVisibleTo(window));
    EXPECT_NE(shownImage(window->positionSample), boxes);
    EXPECT_TRUE(seams.errors.isEmpty());
}

// Remove Fonts, or deleting the entry, deletes an archive's extracted file:
// its details window goes too rather than name a file that is gone.
TEST(FontDetailsWindow, ClosesWhenThePreviewRemovesItsFont)
{
    PreviewSeams seams;
    const QString archive = workDir() + "/Removed.zip";
    writeArchive(archive, ArchiveFormat::Zip,
                 {{"a/plain_alpha_glyph_test.ttf", readFile(testFont("plain_alpha_glyph_test.ttf"))},
                  {"a/plain_beta_glyph_test.ttf", readFile(testFont("plain_beta_glyph_test.ttf"))}});
    PreviewWindow *prev = openFonts(seams, {archive});
    ASSERT_EQ(fontList(prev)->count(), 2);
    // Chooses a row, opens its details and waits for the read. The window is shared, so each call
    // changes what the earlier pointer shows.
    const auto detailsOfRow = [&](int row) {
        fontList(prev)->setCurrentRow(row);
        fontDetailsAction(prev)->trigger();
        return whenRead(fontDetailsWindow());
    };

    FontDetailsWindow *window = detailsOfRow(1);
    ASSERT_TRUE(window->isVisible());
    // Row 0 is deleted while the details show the font of row 1, so the window has no reason to
    // close.
    fontList(prev)->setCurrentRow(0);
    prev->onDeleteFontTriggered();
    EXPECT_TRUE(window->isVisible()) << "another entry went";

    // The remaining font has moved up to row 0.
    window = detailsOfRow(0);
    ASSERT_TRUE(window->isVisible());
    prev->onRemoveFontsClicked();
    EXPECT_EQ(fontList(prev)->count(), 0);
    // Asked through the pointer after closing, so closing hides the window and does not delete it.
    EXPECT_FALSE(window->isVisible());

    // The extracted files went with Remove Fonts, so the archive is opened anew and its fonts are
    // extracted again.
    prev->openFiles({archive});
    window = detailsOfRow(1);
    // Kept before the deletion, so that the path can still be checked on disk afterwards.
    const QString shown = window->details().path;
    fontList(prev)->setCurrentRow(1);
    prev->onDeleteFontTriggered();
    EXPECT_FALSE(QFileInfo::exists(shown));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(seams.errors.isEmpty());
}

// fc-scan and hb-view take a font without a name table; fontconfig names its
// family after the file, and so does the preview.
TEST(FontDetailsWindow, AFontWithoutANameTableOpensAndShowsItsDetails)
{
    PreviewSeams seams;
    PreviewWindow *prev = openFonts(seams, {"details/no_names_glyph_test.ttf"});
    ASSERT_EQ(fontList(prev)->count(), 1) << messagePane(prev)->toPlainText().toStdString();
    // The family is the file's name without its extension, whereas the window's title below uses
    // the name with it.
    EXPECT_EQ(prev->openedFonts().at(0).family, "no_names_glyph_test");
    EXPECT_TRUE(QFontDatabase::families().contains("no_names_glyph_test")) << "the preview draws in it";
    fontList(prev)->setCurrentRow(0);
    fontDetailsAction(prev)->trigger();
    FontDetailsWindow *window = whenRead(fontDetailsWindow());
    // There is no full name to show, so the title falls back to the file name.
    EXPECT_EQ(window->windowTitle(), "Font Details - no_names_glyph_test.ttf");
    EXPECT_TRUE(window->plainText().contains("Glyphs: 192\n"));
    EXPECT_EQ(sampleImages(window), 1);
    EXPECT_TRUE(seams.errors.isEmpty());
}

// Under a real display (-platform xcb in Xvfb) only: the preview with the
// variable test font and a collection opened and the details window over it,
// as $GLYPHVANE_SCREENSHOT_DIR/font-details-variable.png.
TEST(FontDetailsScreenshot, VariableFontOverThePreview)
{
    const QString dir = qEnvironmentVariable("GLYPHVANE_SCREENSHOT_DIR");
    // Both conditions are needed: a folder to write to, and an X display whose root window can be
    // captured.
    if (dir.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run with -platform xcb and GLYPHVANE_SCREENSHOT_DIR to write the screenshot";
    PreviewSeams seams;
    PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // Set before the fonts are opened, so the samples show this text from the start.
    sampleEdit(prev)->setText("Glyph Vane 0123");
    // The answer the file dialog would give, so Open Fonts runs through without a dialog.
    seams.openAnswer = {testFont("details/variable_glyph_test.ttf"), testFont("details/details_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    ASSERT_EQ(fontList(prev)->count(), 2);
    fontList(prev)->setCurrentRow(0);
    fontDetailsAction(prev)->trigger();
    FontDetailsWindow *window = fontDetailsWindow();
    ASSERT_NE(window, nullptr);
    whenRead(window);
    window->move(prev->x() + 300, 40);
    // Starts at Black Wide and then sets the weight to 650, a position between the named
    // instances, so the picture shows a slider that was moved.
    window->instanceChooser->setCurrentIndex(3);
    window->axisSliders[0]->setValue(6500);
    window->languagesButton->click();
    whenRead(window);
    // Leaves time for both windows to be painted before the screen is captured.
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
    // The query asks a mail program to attach a private file. The link must therefore carry the
    // bare address, while the text still shows the value as the font has it.
    face.names.vendorUrl = "mailto:a@example.org?attach=/home/u/.ssh/id_rsa";
    face.names.licenceUrl = "javascript:alert(1)";
    face.names.licence = "line one\nline two";
    file.faces = {face};
    // The languages are keyed by face index, here 0 for the single face.
    const QList<DetailLine> lines = detailLines(file, {{0, {"English", "French"}}});
    const QString plain = detailsPlainText(lines);
    // The face's format equals the file's, so it is given once. The refused address still appears
    // as text, and the licence's second line follows without a label.
    EXPECT_EQ(plain.toStdString(),
              "File: /fonts/<x>.ttf\nSize: 2,048 bytes (2.0 kB)\nFormat: TrueType\nFull name: A & <B>\n"
              "Glyphs: 0\nDesigner URL: https://a.example.org/?q=1&r=2\n"
              "Vendor URL: mailto:a@example.org?attach=/home/u/.ssh/id_rsa\nLicence: line one\nline two\n"
              "Licence URL: javascript:alert(1)\nLanguages: English, French\n");
    const QString html = detailsHtml(lines);
    EXPECT_TRUE(html.contains("A &amp; &lt;B&gt;"));
    EXPECT_TRUE(html.contains("/fonts/&lt;x&gt;.ttf"));
    // The "&" in the address is escaped inside the attribute too.
    EXPECT_TRUE(html.contains("<a href=\"https://a.example.org/?q=1&amp;r=2\">"));
    EXPECT_TRUE(html.contains("<a href=\"mailto:a@example.org\">mailto:a@example.org?attach=/home/u/.ssh/id_rsa</a>"))
        << "the address alone is offered";
    EXPECT_FALSE(html.contains("<a href=\"javascript"));

    // A face of another format in a collection says so; a nameless file has no size.
    gv::fonts::details::FaceDetails cff = face;
    cff.format = "OpenType (CFF outlines)";
    file.faces = {face, cff};
    EXPECT_EQ(detailsPlainText(detailLines(file)).count("Format: "), 2);
    EXPECT_EQ(detailsPlainText(detailLines(gv::fonts::details::FileDetails{})), "");
}

TEST(DetailLines, ShowsALongValueShortenedAndCopiesItWhole)
{
    const QString name = QString(1500, u'N');
    // Each of these characters takes two UTF-16 units, so 6,000 of them are 12,000 units. A cut
    // counted in units could split a pair; the 5,000 whole ones kept below make 10,000.
    const QString description = QStringLiteral("\U0001F600").repeated(6000);
    gv::fonts::details::FileDetails file;
    file.path = "/f.ttf";
    gv::fonts::details::FaceDetails face;
    face.names.fullName = name;
    face.names.description = description;
    file.faces = {face};
    const QList<DetailLine> lines = detailLines(file);
    const QString html = detailsHtml(lines);
    EXPECT_TRUE(html.contains(QString(1000, u'N') + QChar(0x2026) + "</p>"));
    // With the check above this fixes the cut at exactly 1,000 letters.
    EXPECT_FALSE(html.contains(QString(1001, u'N')));
    EXPECT_TRUE(html.contains(QStringLiteral("\U0001F600").repeated(5000) + QChar(0x2026) + "</p>"))
        << "cut between characters, not inside one";
    // What a copy from the view holds: the shortened name and a line that was never shortened.
    // wholeText puts the full value back and leaves the other line alone.
    const QString copied = "Full name: " + QString(1000, u'N') + QChar(0x2026) + "\nGlyphs: 0\n";
    EXPECT_EQ(wholeText(copied, lines), "Full name: " + name + "\nGlyphs: 0\n");
    // Text with no shortened value in it comes back unchanged.
    EXPECT_EQ(wholeText("Glyphs: 0", lines), "Glyphs: 0");
}

TEST(InstanceAtPosition, KeepsTheChosenEntryThenTheDefaultThenTheFirstInstanceThere)
{
    gv::fonts::details::FaceDetails face;
    face.axes = {{"wght", "Weight", 100, 400, 900}, {"wdth", "Width", 75, 100, 125}};
    // Entry 0 is the default position and instance i is entry i + 1. Thin and Again share a
    // position, and Regular lies on the default, so both kinds of tie can be tried.
    face.instances = {{"Thin", {100, 100}, 1 << 16}, {"Regular", {400, 100}, 2 << 16}, {"Again", {100, 100}, 3 << 16}};
    const struct {
        QList<double> position;
        int current, expected;
    } cases[] = {
        {{400, 100}, 2, 2},    {{400, 100}, 1, 0},  {{100, 100}, 0, 1}, {{100, 100}, 3, 3},
        {{100.04, 100}, 3, 3}, {{150, 100}, 1, -1}, {{100}, 1, -1},
    };
    // At 400, 100 entry 2 stays if chosen; from entry 1, which is not there, the default 0 goes
    // before Regular. At 100, 100 entry 0 gives way to Thin, 1, but 3 stays. 100.04 is within 0.05
    // of 100. Neither 150, 100 nor a position with one value for two axes matches anything.
    for (const auto &c : cases)
        EXPECT_EQ(instanceAtPosition(face, c.position, c.current, 0.05), c.expected)
            << c.position.first() << " from " << c.current;
}

TEST(PathInArchive, NamesAFileExtractedBesideAFontByItsPathInTheArchive)
{
    // The two paths of the font share their end. For the first row, taking off /Fam/static/a.ttf
    // leaves /c/9-ab/1 and /h/x.zip, so a file under the first is named under the second. The
    // fourth row has a folder named like the archive itself, which must not be taken for it. If
    // the ends do not agree or the file lies elsewhere, its bare name is the answer.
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
