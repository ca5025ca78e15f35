// The save button of the real preview window after Open Fonts: the page is
// made of the window's own opened-font list, font list and sample text.
#include "documents/preview_page.h"
#include "documents/rtf_writer.h"
#include "platform/save_dialog.h"
#include "tests/preview/preview_fixture.h"
#include "tests/support/test_env.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace gv::preview;

using namespace gv;

TEST(SavePreviewWindow, SaveButtonWritesTheWindowsFontsAndPreview)
{
    // The replaced seams must be in place before the window is created and used.
    test::PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    seams.openAnswer = {test::testFont(QStringLiteral("plain_alpha_glyph_test.ttf")),
                        test::testFont(QStringLiteral("duo_glyph_test_regular.ttf"))};
    prev->onOpenFontsClicked();
    // The counts and the pages below depend on both fonts being open, so the test stops here
    // otherwise.
    ASSERT_EQ(prev->openedFonts().size(), 2);
    ASSERT_TRUE(test::savePreviewButton(prev)->isEnabled());
    // Changed after Open Fonts, so the page has to take the text from the box at the time of
    // saving. The & and < also have to pass through the page's escaping.
    test::sampleEdit(prev)->setText(QStringLiteral("later & <sample>"));

    const QString page = test::workDir() + QStringLiteral("/page.Html");
    const QString rtf = test::workDir() + QStringLiteral("/preview.rtf");
    // The first click saves as HTML, the second as Rich Text. takeFirst needs an entry, so the
    // list must hold one answer for each click.
    QList<SaveDialogAnswer> answers = {{page, 3}, {rtf, 1}};
    QList<QWidget *> parents;
    ScopedSeams dialog;
    gv::seams().saveFile = [&](QWidget *parent, const SaveDialogRequest &) {
        parents << parent;
        return answers.takeFirst();
    };
    QTest::mouseClick(test::savePreviewButton(prev), Qt::LeftButton);
    QTest::mouseClick(test::savePreviewButton(prev), Qt::LeftButton);

    EXPECT_TRUE(seams.errors.isEmpty()) << seams.errors.join(';').toStdString();
    // Both dialogs must have the preview window as parent, so that they open over it.
    EXPECT_EQ(parents, (QList<QWidget *>{prev, prev}));
    const QList<preview::FontEntry> fonts = prev->openedFonts().entries();
    EXPECT_EQ(fonts[0].path, test::testFont(QStringLiteral("plain_alpha_glyph_test.ttf")));
    // The 2 is the number of items in the window's font list, here equal to the opened fonts.
    EXPECT_EQ(test::readFile(page), previewPage(fonts, 2, QStringLiteral("later & <sample>")));
    const QByteArray saved = test::readFile(rtf);
    EXPECT_EQ(saved, gv::documents::documentToRtf(*test::previewEdit(prev)->document(),
                                                  test::previewEdit(prev)->logicalDpiX()));
    // Each family name must end a paragraph in the Rich Text: a space before it and \par right
    // after.
    for (const preview::FontEntry &font : fonts)
        EXPECT_TRUE(saved.contains(" " + font.family.toLatin1() + "\\par")) << font.family.toStdString();
}
