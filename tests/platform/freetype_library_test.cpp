// Every thread that reads fonts shares the one FreeType library; faces are
// made and done under its lock, so threads opening faces at once cannot
// tear the library's lists of faces.
#include "platform/freetype_library.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace gv::fonts {
namespace {

TEST(FreeTypeLibrary, OneLibraryForEveryThreadAndFaceAndNoneForBytesThatAreNoFont)
{
    const FT_Library here = freeTypeLibrary();
    ASSERT_NE(here, nullptr);
    FT_Library there = nullptr;
    std::thread([&there] { there = freeTypeLibrary(); }).join();
    EXPECT_EQ(there, here);

    const QByteArray path = QFile::encodeName(test::testFontsDir() + QStringLiteral("/details/details_glyph_test.ttf"));
    const FreeTypeFace face = FreeTypeFace::fromFile(path, 0);
    ASSERT_TRUE(face) << face.error();
    EXPECT_EQ(face->glyph->library, here);

    const QByteArray noFont(64, 'x');
    const FreeTypeFace none = FreeTypeFace::fromMemory(noFont.constData(), noFont.size(), 0);
    EXPECT_FALSE(none);
    EXPECT_NE(none.error(), 0);
}

TEST(FreeTypeLibrary, FacesMadeAndDoneOnManyThreadsAtOnceAllRead)
{
    const QByteArray path = QFile::encodeName(test::testFontsDir() + QStringLiteral("/details/details_glyph_test.ttf"));
    const QByteArray bytes = test::readFile(QFile::decodeName(path));
    ASSERT_FALSE(bytes.isEmpty());
    constexpr int kThreads = 4;
    constexpr int kFacesEach = 4000; // a race seldom shows in fewer
    std::atomic<int> unread = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFacesEach; ++i) {
                const FreeTypeFace face = (i + t) % 2 == 0
                                              ? FreeTypeFace::fromMemory(bytes.constData(), bytes.size(), 0)
                                              : FreeTypeFace::fromFile(path, 0);
                if (!face || face->num_glyphs <= 0 || !face->family_name)
                    ++unread;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(unread.load(), 0);
}

} // namespace
} // namespace gv::fonts
