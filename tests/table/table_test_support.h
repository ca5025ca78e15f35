/*
 * Gives the window tests their common steps: write and read the settings file, bring up the
 * character-table window, and act on its lists with mouse events. A test writes its settings
 * before it calls shownTableWindow, since the window takes them up when it is created. Rows found
 * with itemIndexOf go on to the click helpers.
 */
#pragma once
// Helpers for the character-table window's tests.
#include "app/windows.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv::table;

namespace gv::test {

inline void writeSettings(const char *text) { writeFile(QStringLiteral("GlyphVane.conf"), QByteArray(text)); }

inline QString settingsText() { return QString::fromUtf8(readFile(QStringLiteral("GlyphVane.conf"))); }

inline gv::table::TableWindow *shownTableWindow()
{
    // The application creates the window and hands out a pointer; tests that need a second window
    // call destroyWindows first. A failed activation is recorded, but the form still comes back.
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    return form;
}

// Loads one of the generated test fonts and returns its first family.
inline QString loadTestFont(const char *fileName)
{
    // A file that cannot be loaded gives id -1 and no families, so the caller gets an empty string
    // along with the recorded failure.
    const int id = QFontDatabase::addApplicationFont(testFontsDir() + QLatin1Char('/') + QLatin1String(fileName));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    EXPECT_FALSE(families.isEmpty()) << fileName;
    return families.value(0);
}

inline int itemIndexOf(const ListBox *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

// Clicks an entry of a list as the user does.
inline void clickEntry(ListBox *list, int row)
{
    QListWidgetItem *item = list->item(row);
    // The entry must be scrolled into view first, or the centre of its rectangle may lie outside
    // the viewport.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline void doubleClickEntry(ListBox *list, int row)
{
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    // The point is taken once, after scrolling, so both clicks land on the same spot.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline QColor textColour(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

} // namespace gv::test
