// The portal elements as the two real windows carry them: every click
// handler opens its own address, and a click where the user sees a link
// lands on that link.
#include "app/windows.h"
#include "links/portal_links.h"
#include "links/portal_settings.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "table/table_window.h"
#include "tests/links/expected_links.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using gv::links::ClickableLabel;

namespace {

const QString base = gv::links::portalBaseAddress.toString();
// What the shell hands on for an address without a scheme.
const QString web = "http://" + base;

class WindowLinks : public ::testing::Test {
protected:
    gv::ScopedSeams seams;
    QStringList opened;

    void SetUp() override
    {
        gv::seams().shellOpen = [this](const QString &target) { opened << target; };
        gv::seams().showError = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };
    }

    // A character-table window wider than its design, so the links show. A
    // stored width is kept to the screen (800 wide offscreen): the window is
    // widened after its creation, as a larger screen would allow.
    QWidget *wideCharacterTable()
    {
        QWidget *w = reinterpret_cast<QWidget *>(gv::app::createTableWindow());
        w->setFixedSize(1300 - 9, w->height());
        w->show();
        return w;
    }
    QWidget *widePreview()
    {
        QWidget *w = reinterpret_cast<QWidget *>(gv::app::createPreviewWindow());
        w->resize(1300, 700);
        w->show();
        return w;
    }

    // Clicks every portal element of window twice, checking what each asked the shell to open.
    void clickThrough(QWidget *window, const char *bannerName, bool table)
    {
        auto *banner = window->findChild<ClickableLabel *>(QLatin1String(bannerName));
        ASSERT_NE(banner, nullptr) << bannerName;
        opened.clear();
        QTest::mouseClick(banner, Qt::LeftButton);
        QTest::mouseClick(banner, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList({web, web})) << bannerName;

        for (const gv::test::ExpectedLabel &e : gv::test::expectedLabels) {
            auto *label = window->findChild<ClickableLabel *>(QLatin1String(e.name));
            ASSERT_NE(label, nullptr) << e.name;
            const QString address = web + QString::fromUtf8(table ? e.tablePath : e.previewPath);
            opened.clear();
            QTest::mouseClick(label, Qt::LeftButton);
            QTest::mouseClick(label, Qt::LeftButton);
            EXPECT_EQ(opened, QStringList({address, address})) << e.name;
        }
    }

    // The widget a click at the centre of each portal element reaches.
    static void expectNothingCovers(QWidget *window, const char *bannerName)
    {
        QStringList names{QLatin1String(bannerName)};
        for (const gv::test::ExpectedLabel &e : gv::test::expectedLabels)
            names << QLatin1String(e.name);
        for (const QString &name : names) {
            auto *element = window->findChild<ClickableLabel *>(name);
            ASSERT_NE(element, nullptr) << name.toStdString();
            const QPoint centre = element->mapTo(window, element->rect().center());
            QWidget *hit = window->childAt(centre);
            EXPECT_EQ(hit, element) << name.toStdString() << " is covered by "
                                    << (hit ? hit->objectName().toStdString() : std::string("nothing"));
        }
    }
};

} // namespace

TEST_F(WindowLinks, CharacterTableHandlersOpenTheirAddresses)
{
    QWidget *w = wideCharacterTable();
    clickThrough(w, "banner", true);
    EXPECT_EQ(gv::links::portalAddress(gv::links::PortalLink::Forums, gv::links::PortalWindow::CharacterTable),
              base + "/Forums/");
}

TEST_F(WindowLinks, PreviewHandlersOpenTheirAddresses)
{
    QWidget *w = widePreview();
    clickThrough(w, "banner", false);
}

TEST_F(WindowLinks, WideCharacterTableShowsEveryPortalElementUncovered)
{
    QWidget *table = wideCharacterTable();
    ASSERT_GT(table->width(), 1000);
    expectNothingCovers(table, "banner");
}

// The link group covers the banner where the two meet, so all seven links
// stay visible and clickable: a window that raises the banner must raise
// the group after it.
TEST_F(WindowLinks, WidePreviewShowsEveryPortalElementUncovered)
{
    QWidget *preview = widePreview();
    ASSERT_GT(preview->width(), 1000);
    expectNothingCovers(preview, "banner");
}

TEST_F(WindowLinks, HeaderTextLiesOverTheBandInBothWindows)
{
    const struct {
        QWidget *window;
        const char *band;
    } cases[] = {{wideCharacterTable(), "titleBand"}, {widePreview(), "titleBand"}};
    for (const auto &c : cases) {
        auto *header = c.window->findChild<QLabel *>(QStringLiteral("portalHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->text(), base);
        EXPECT_EQ(c.window->childAt(header->mapTo(c.window, header->rect().center())), header) << c.band;
    }
}

// At about 1,380 pixels the group used to cover the banner's icon and
// address, and the banner hung into the Sample box.
TEST_F(WindowLinks, APreviewWidenedTo1380ShowsBannerGroupAndSampleBoxApart)
{
    auto *preview = reinterpret_cast<QWidget *>(gv::app::createPreviewWindow());
    preview->resize(1380, 700);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    ASSERT_EQ(preview->width(), 1380);
    const char *names[] = {"banner", "portalGroup", "portalHeader", "sampleEdit", "sampleCaption"};
    QList<QRect> places;
    for (const char *name : names) {
        auto *w = preview->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        places << w->geometry();
    }
    for (qsizetype i = 0; i < places.size(); ++i) {
        for (qsizetype j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(places[i].intersects(places[j])) << names[i] << " meets " << names[j];
    }
    auto *banner = preview->findChild<QLabel *>("banner");
    EXPECT_LE(banner->x() + banner->pixmap().width(), preview->width()) << "the banner's picture is whole";
    expectNothingCovers(preview, "banner");
}
