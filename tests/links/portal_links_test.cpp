/*
 * Checks the portal link controls of both windows against labels typed out in expected_links.h and
 * against literal values here. The fixture builds the controls on a bare form, connects their
 * clicks to openPortalLink and replaces the shell opener with a list, so a click ends as a
 * recorded address instead of an open browser. Tests that go through both windows delete one
 * window's controls before building the next on the same form. Two tests compare drawn pixels,
 * because the properties alone do not show how a banner or a caption comes out.
 */
#include "links/link_table.h"
#include "links/portal_links.h"
#include "links/portal_settings.h"
#include "platform/seams.h"
#include "tests/links/expected_links.h"
#include "tests/support/test_env.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv::links;
using gv::test::ExpectedLabel;
using gv::test::expectedLabels;

namespace {

const QString base = portalBaseAddress.toString();
// What the shell hands on for an address without a scheme.
const QString web = "http://" + base;

const PortalWindow bothWindows[] = {PortalWindow::CharacterTable, PortalWindow::Preview};

const char *windowName(PortalWindow w) { return w == PortalWindow::CharacterTable ? "table" : "preview"; }

// A bare form wide enough to hold the portal elements, and what the shell was asked to open.
class PortalLinks : public ::testing::Test {
protected:
    // Declared before the form, so it is destroyed after it.
    gv::ScopedSeams seams;
    QStringList opened;
    QWidget form;

    void SetUp() override
    {
        // Records each target in order and opens nothing, so the list shows how often a click got
        // through as well as where it led.
        gv::seams().shellOpen = [this](const QString &target) { opened << target; };
        form.resize(1300, 200);
    }

    // Builds one window's controls and connects the banner and the text links to openPortalLink.
    // Texts are paired with links by position, so the array below must keep the order and length
    // of c.texts. The caller deletes the header, banner and group before building again; the text
    // labels are children of the group and go with it.
    PortalControls build(PortalWindow window)
    {
        PortalControls c = buildPortalLinks(&form, window);
        QObject::connect(c.banner, &ClickableLabel::clicked, [window] { openPortalLink(PortalLink::Banner, window); });
        const PortalLink links[] = {PortalLink::Humor,       PortalLink::TipsAndTricks, PortalLink::NoticeBoard,
                                    PortalLink::UsefulLinks, PortalLink::Forums,        PortalLink::Commerce,
                                    PortalLink::Downloads};
        for (size_t i = 0; i < c.texts.size(); ++i)
            QObject::connect(c.texts[i], &ClickableLabel::clicked,
                             [window, link = links[i]] { openPortalLink(link, window); });
        form.show();
        return c;
    }
};

// Columns that hold any pixel unlike the background, as [first, last].
std::pair<int, int> inkColumns(const QImage &image, QRgb background)
{
    // These start values give [width, -1] for an image without ink: a blank image 65 pixels wide
    // returns [65, -1], which no drawn text can return.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST(PortalSettings, AddressesAreOurOwnReservedHostsWithoutSchemeOrTrailingSlash)
{
    for (QStringView address : {portalBaseAddress, portalBannerAddress}) {
        EXPECT_FALSE(address.contains(u"://")) << address.toString().toStdString();
        EXPECT_FALSE(address.endsWith(u'/')) << address.toString().toStdString();
        EXPECT_TRUE(address.endsWith(u".example")) << address.toString().toStdString();
    }
}

// Finds each table entry by object name, not by position, so this test does not depend on the
// order of the table. A name without an entry stops the test before the pointer is used.
TEST(PortalAddress, EveryElementOpensTheBaseFollowedByItsPathInEachWindow)
{
    for (PortalWindow w : bothWindows) {
        EXPECT_EQ(portalAddress(PortalLink::Banner, w), base) << windowName(w);
        for (const ExpectedLabel &e : expectedLabels) {
            const PortalLinkEntry *entry = nullptr;
            for (const PortalLinkEntry &candidate : portalLinkTable())
                if (QLatin1String(candidate.objectName) == QLatin1String(e.name))
                    entry = &candidate;
            ASSERT_NE(entry, nullptr) << e.name;
            const char *path = w == PortalWindow::CharacterTable ? e.tablePath : e.previewPath;
            EXPECT_EQ(portalAddress(entry->link, w), base + QString::fromUtf8(path)) << e.name << " " << windowName(w);
        }
    }
    // Forums is the one label whose path differs between the windows, so both results are spelled
    // out without the expected table.
    EXPECT_EQ(portalAddress(PortalLink::Forums, PortalWindow::CharacterTable), base + "/Forums/");
    EXPECT_EQ(portalAddress(PortalLink::Forums, PortalWindow::Preview), base + "/Forums.php");
}

TEST_F(PortalLinks, LabelsShowTheirCaptionsHintsPlacesAndLook)
{
    for (PortalWindow w : bothWindows) {
        const PortalControls c = build(w);
        // The loop indexes both lists with the same i, so unequal lengths must stop the test here.
        ASSERT_EQ(std::size(expectedLabels), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const ExpectedLabel &e = expectedLabels[i];
            ClickableLabel *label = c.texts[i];
            SCOPED_TRACE(std::string(e.name) + " in " + windowName(w));
            EXPECT_EQ(label->objectName(), QLatin1String(e.name));
            EXPECT_EQ(label->parentWidget(), c.group);
            EXPECT_EQ(label->text(), QString::fromUtf8(e.caption));
            EXPECT_EQ(label->toolTip(), QString::fromUtf8(e.hint));
            EXPECT_EQ(label->geometry(), w == PortalWindow::CharacterTable ? e.tableRect : e.previewRect);
            // Only the horizontal part is compared; the mask drops whatever vertical flag the
            // label has.
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, e.alignment);
            EXPECT_EQ(label->font().family(), gv::test::drawnFamilyFor("MS Sans Serif"));
            EXPECT_EQ(label->font().pixelSize(), 11);
            EXPECT_TRUE(label->font().underline());
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(216, 210, 255));
            EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_FALSE(label->autoFillBackground()); // the group's colour shows behind
            // Measured with the label's own font, so a wider substitute font shows up here.
            // "Конференции" has 97 pixels in the table window but only 89 in the preview.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "caption cut off";
        }
        // Both windows use the same form and object names, so these controls must go before the
        // next round builds its own.
        delete c.header;
        delete c.banner;
        delete c.group;
    }
}

TEST_F(PortalLinks, HeaderBannerAndGroupFollowTheWindow)
{
    const struct {
        PortalWindow window;
        QRect header;
        int headerPixels;
        const char *bannerName;
        QRect banner;
        // The picture is 468 pixels wide. The table's frame has 456, so it is squeezed to fit; the
        // preview's has 473, so it keeps its size and leaves 5 columns free.
        bool stretched;
        QRect group;
        // Whether the group itself shows the hand, apart from the links in it.
        bool groupHand;
    } cases[] = {
        {PortalWindow::CharacterTable,
         {8, 6, 657, 58},
         41,
         "banner",
         {819, 36, 456, 60},
         true,
         {784, 118, 210, 66},
         true},
        {PortalWindow::Preview, {8, 4, 673, 58}, 43, "banner", {757, 35, 473, 60}, false, {760, -3, 205, 66}, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(windowName(k.window));
        const PortalControls c = build(k.window);

        EXPECT_EQ(c.header->objectName(), "portalHeader");
        EXPECT_EQ(c.header->text(), base);
        EXPECT_EQ(c.header->geometry(), k.header);
        EXPECT_EQ(c.header->font().family(), gv::test::drawnFamilyFor("Verdana"));
        EXPECT_TRUE(c.header->font().bold());
        EXPECT_EQ(c.header->font().pixelSize(), k.headerPixels);
        EXPECT_EQ(c.header->palette().color(QPalette::WindowText), QColor(255, 223, 255));
        EXPECT_EQ(c.header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_FALSE(c.header->autoFillBackground());

        EXPECT_EQ(c.banner->objectName(), QLatin1String(k.bannerName));
        EXPECT_EQ(c.banner->geometry(), k.banner);
        // The pixmap keeps its full size in both windows; any scaling happens when the label draws
        // it.
        EXPECT_EQ(c.banner->pixmap().size(), QSize(468, 60));
        EXPECT_EQ(c.banner->hasScaledContents(), k.stretched);
        if (!k.stretched) {
            EXPECT_EQ(c.banner->alignment(), Qt::AlignLeft | Qt::AlignTop);
        }
        EXPECT_EQ(c.banner->toolTip(), "Информационно-развлекательный портал " + portalBannerAddress.toString());
        EXPECT_EQ(c.banner->cursor().shape(), Qt::PointingHandCursor);

        EXPECT_EQ(c.group->objectName(), "portalGroup");
        EXPECT_EQ(c.group->title(), "");
        // The preview's group starts at y = -3, so its top three rows lie above the form's edge.
        EXPECT_EQ(c.group->geometry(), k.group);
        EXPECT_TRUE(c.group->autoFillBackground());
        EXPECT_EQ(c.group->palette().color(QPalette::Window), QColor(55, 120, 179));
        EXPECT_EQ(c.group->toolTip(), "");
        // The attribute tells whether the group has a cursor of its own; cursor() alone would also
        // return one inherited from the parent.
        EXPECT_EQ(c.group->testAttribute(Qt::WA_SetCursor), k.groupHand);
        if (k.groupHand) {
            EXPECT_EQ(c.group->cursor().shape(), Qt::PointingHandCursor);
        }

        delete c.header;
        delete c.banner;
        delete c.group;
    }
}

// Grabs each banner as drawn. Column 455 is the last of the 456 in the table's frame, and a pixel
// there unlike the background shows that the picture reaches the edge.
TEST_F(PortalLinks, StretchedBannerFillsItsFrameAndNaturalBannerKeepsItsSize)
{
    const PortalControls table = build(PortalWindow::CharacterTable);
    const QImage stretched = table.banner->grab().toImage();
    const QImage picture = table.banner->pixmap().toImage();
    // The stretched picture's right edge reaches the frame's last column.
    EXPECT_NE(stretched.pixel(455, 30), table.banner->palette().color(QPalette::Window).rgb());
    EXPECT_EQ(stretched.size(), QSize(456, 60));

    // A second form lets both banners exist at once. It calls buildPortalLinks directly, as no
    // clicks are needed.
    QWidget other;
    other.resize(1300, 200);
    const PortalControls preview = buildPortalLinks(&other, PortalWindow::Preview);
    const QImage natural = preview.banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Compares just the top left 468 x 60 pixels, where the unscaled picture must lie, and leaves
    // out the frame's 5 spare columns. Both sides are RGB32, so a difference in image format
    // cannot decide the result.
    EXPECT_EQ(natural.copy(0, 0, 468, 60), picture.convertToFormat(QImage::Format_RGB32));
}

// Clicks each control twice and expects exactly two equal addresses, so a lost click, a doubled
// call or a wrong target all show. The list is cleared before each control, which keeps a fault
// with the control that caused it.
TEST_F(PortalLinks, EachClickOpensItsAddressOncePerClick)
{
    for (PortalWindow w : bothWindows) {
        SCOPED_TRACE(windowName(w));
        const PortalControls c = build(w);
        opened.clear();
        QTest::mouseClick(c.banner, Qt::LeftButton);
        QTest::mouseClick(c.banner, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList({web, web}));
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const ExpectedLabel &e = expectedLabels[i];
            const QString address =
                web + QString::fromUtf8(w == PortalWindow::CharacterTable ? e.tablePath : e.previewPath);
            opened.clear();
            QTest::mouseClick(c.texts[i], Qt::LeftButton);
            QTest::mouseClick(c.texts[i], Qt::LeftButton);
            EXPECT_EQ(opened, QStringList({address, address})) << e.name;
        }
        delete c.header;
        delete c.banner;
        delete c.group;
    }
}

TEST_F(PortalLinks, NothingElseOpensAnything)
{
    const PortalControls c = build(PortalWindow::CharacterTable);
    QTest::mouseClick(c.header, Qt::LeftButton);
    // The topmost label starts at y = 8 in the group, so the point (3, 3) hits the group and no
    // link.
    QTest::mouseClick(c.group, Qt::LeftButton, {}, QPoint(3, 3)); // the group's bare corner
    QTest::mouseClick(c.texts[0], Qt::RightButton);
    // A press on a link that ends outside it is no click.
    QTest::mousePress(c.texts[0], Qt::LeftButton, {}, QPoint(5, 5));
    // The label is 17 pixels high, so a release at y = 40 falls below it.
    QTest::mouseRelease(c.texts[0], Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
}

// QLabel may treat "&" as a shortcut mark and not draw it. The test compares the first and last
// inked column of the label with those of plainly drawn text, which is narrower when the ampersand
// is lost.
TEST_F(PortalLinks, TipsAndTricksShowsOneAmpersand)
{
    const PortalControls c = build(PortalWindow::CharacterTable);
    ClickableLabel *label = c.texts[1];
    ASSERT_EQ(label->objectName(), "tipsAndTricksLink");
    const QSize size = label->size();
    const QRgb black = qRgb(0, 0, 0);

    QImage shown(size, QImage::Format_RGB32);
    shown.fill(black);
    // DrawChildren alone leaves out the window background, so the black fill stays and only the
    // caption counts as ink.
    label->render(&shown, {}, {}, QWidget::DrawChildren);

    // Draws the text with the label's font, colour, size and alignment. Without a mnemonic flag
    // drawText takes "&" literally, so this is how the caption has to look.
    const auto drawn = [&](const QString &text) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(black);
        QPainter p(&image);
        p.setFont(label->font());
        p.setPen(QColor(216, 210, 255));
        p.drawText(QRect(QPoint(), size), int(label->alignment()), text);
        return inkColumns(image, black);
    };
    ASSERT_NE(drawn("Tips&Tricks"), drawn("TipsTricks")); // the comparison can tell them apart
    EXPECT_EQ(inkColumns(shown, black), drawn("Tips&Tricks"));
}
