// Stored window geometry kept to what the screens can show.
#include "platform/window_geometry.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// A primary screen with a panel at its foot, and a second one to its right.
const QList<QRect> kTwoScreens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
const QSize kMinimum(700, 400);

} // namespace

TEST(FitToScreens, StoredGeometryIsKeptToTheScreens)
{
    const struct {
        const char *what;
        QPoint pos;
        QSize size;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"fits", {100, 50}, {800, 600}, kTwoScreens, {100, 50, 800, 600}},
        {"largest int size", {0, 0}, {INT_MAX, INT_MAX}, kTwoScreens, {0, 0, 1920, 1040}},
        {"largest int everything", {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, kTwoScreens, {0, 0, 1920, 1040}},
        {"zero size", {10, 20}, {0, 0}, kTwoScreens, {10, 20, 700, 400}},
        {"negative size", {10, 20}, {-5, INT_MIN}, kTwoScreens, {10, 20, 700, 400}},
        {"below the minimum in one axis", {10, 20}, {900, 399}, kTwoScreens, {10, 20, 900, 400}},
        {"left of and above every screen", {-5000, -3000}, {800, 600}, kTwoScreens, {0, 0, 800, 600}},
        {"smallest int position", {INT_MIN, INT_MIN}, {INT_MAX, 600}, kTwoScreens, {0, 0, 1920, 600}},
        {"beyond the right screen", {9000, 500}, {800, 600}, kTwoScreens, {1120, 440, 800, 600}},
        {"below the screens", {100, 5000}, {800, 600}, kTwoScreens, {100, 440, 800, 600}},
        // A window partly off its screen was put there; its corner stays reachable.
        {"corner on the primary", {1800, 900}, {800, 600}, kTwoScreens, {1800, 900, 800, 600}},
        {"on the second screen, bounded by it", {2000, 100}, {3000, 3000}, kTwoScreens, {2000, 100, 1280, 1024}},
        {"screen smaller than the minimum", {-50, 900}, {688, 614}, {QRect(0, 0, 800, 600)}, {0, 0, 700, 600}},
        {"offset screen", {0, 0}, {800, 600}, {QRect(100, 30, 1024, 738)}, {100, 30, 800, 600}},
        {"no screen at all", {5, 6}, {INT_MAX, INT_MAX}, {}, {5, 6, 700, 400}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gv::fitToScreens(c.pos, c.size, kMinimum, c.screens), c.expected) << c.what;
}

TEST(FitToScreens, AMinimumLargerThanTheScreenWins)
{
    // The table's fixed design, 688 x 614 outside, on a screen 600 high.
    EXPECT_EQ(gv::fitToScreens({0, 2000}, {2000, 2000}, {688, 614}, {QRect(0, 0, 800, 600)}), QRect(0, 0, 800, 614));
}
