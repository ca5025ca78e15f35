// Families the windows name but the machine may lack: resolved once through fontconfig.
#include "platform/font_substitutes.h"
#include "platform/fontconfig_fonts.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace gv::fonts {
namespace {

TEST(FontSubstitutes, AnInstalledFamilyStaysAndAMissingOneTakesTheMatch)
{
    struct Case {
        const char *named;
        QStringList matchFamilies;
        const char *expected;
    };
    const Case cases[] = {
        {"DejaVu Sans", {"DejaVu Sans"}, "DejaVu Sans"},
        // Qt finds a family in any case: the name as the windows spell it stays.
        {"dejavu sans", {"DejaVu Sans"}, "dejavu sans"},
        {"MS Sans Serif", {"DejaVu Sans"}, "DejaVu Sans"},
        // A face with several names (one per language) is the named family if any name is.
        {"Local Name", {"Face", "Local Name"}, "Local Name"},
        {"Verdana", {"Noto Serif", "Noto Serif Display"}, "Noto Serif"},
        // No installed face at all: nothing better to offer.
        {"Verdana", {}, "Verdana"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(substituteFamily(QString::fromUtf8(c.named), c.matchFamilies), QString::fromUtf8(c.expected))
            << c.named << " matched to " << c.matchFamilies.join(u',').toStdString();
}

TEST(FontSubstitutes, FontconfigAnswersWithAnInstalledFamily)
{
    const QStringList installed = fontconfig::installedFaceFamilies();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(drawableFamily(installed.first()), installed.first());
    const QString missing = QStringLiteral("Glyph Vane Family Nobody Has");
    const QString substitute = drawableFamily(missing);
    EXPECT_TRUE(installed.contains(substitute)) << substitute.toStdString();
    EXPECT_EQ(substitute, test::drawnFamilyFor(missing));
}

} // namespace
} // namespace gv::fonts
