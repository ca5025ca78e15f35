/*
 * Checks which window the stored Installed and CurrentApp values select at start, by passing pairs
 * of them to chooseFirstWindow.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

using namespace gv::app;

using gv::app::FirstWindow;

TEST(Startup, FirstWindowFollowsInstalledAndCurrentApp)
{
    // Matching is exact: "yes" and "Yes " count as not installed and give the table whatever
    // CurrentApp says, while "Yes" with "prev" gives no window.
    const struct {
        const char *installed;
        const char *currentApp;
        FirstWindow expected;
    } cases[] = {
        {"", "", FirstWindow::CharacterTable},
        {"", "Prev", FirstWindow::CharacterTable},
        {"yes", "Prev", FirstWindow::CharacterTable},
        {"YES", "", FirstWindow::CharacterTable},
        {"Yes ", "Prev", FirstWindow::CharacterTable},
        {"Yes", "GlyphVane", FirstWindow::CharacterTable},
        {"Yes", "Prev", FirstWindow::Preview},
        {"Yes", "prev", FirstWindow::None},
        {"Yes", "", FirstWindow::None},
        {"Yes", "Prev2", FirstWindow::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gv::app::chooseFirstWindow(QString::fromLatin1(c.installed), QString::fromLatin1(c.currentApp)),
                  c.expected)
            << c.installed << "/" << c.currentApp;
}
