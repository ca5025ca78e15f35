// Test entry point: an offscreen QApplication and a fresh directory per test.
#include "tests/support/driver_seams.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace gv::test {
void installFreshDirectoryListener();
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setQuitOnLastWindowClosed(false);
    gv::test::installFreshDirectoryListener();
    gv::test::waitForEachOperation();
    return RUN_ALL_TESTS();
}
