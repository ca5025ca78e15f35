// Which paths from the command line or a drop become files to open.
#include "platform/font_paths.h"
#include "tests/support/permission_bits.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <gtest/gtest.h>

using gv::test::workDir;
using gv::test::writeFile;

namespace {

TEST(FontPaths, FontFileNamesAreKnownBySuffixInAnyCase)
{
    // Only the last suffix counts, so "a.ttf.txt" is no font, and it must match as a whole, so
    // "a.ttfx" is none either. A bare "ttf" has no dot and therefore no suffix.
    const struct {
        const char *name;
        bool font;
    } cases[] = {
        {"a.ttf", true}, {"A.TTF", true},   {"b.otf", true},   {"c.ttc", true},  {"d.Otc", true},
        {"e.pfb", true}, {"f.PFA", true},   {"a.woff", false}, {"a.pfm", false}, {"a.ttf.txt", false},
        {"ttf", false},  {"a.ttfx", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gv::fonts::isFontFileName(QString::fromLatin1(c.name)), c.font) << c.name;
}

// workDir()/fonts: a tree with fonts, non-fonts, a folder named like a font
// and a link back up that must not be followed.
void makeTree()
{
    const QString root = workDir() + "/fonts";
    // A.otf, a.OTF and b.ttf test the sorting across letter case, b.ttf.bak a suffix that is not
    // the last, and looks.ttf a folder with a font's name. The folder "empty" holds only .keep and
    // so yields nothing.
    for (const char *file : {"b.ttf", "A.otf", "a.OTF", "notes.txt", "b.ttf.bak", "sub/c.pfb", "sub/deeper/d.ttc",
                             "sub/readme", "looks.ttf/inside.pfa", "empty/.keep"}) {
        const QString path = root + '/' + file;
        QDir().mkpath(QFileInfo(path).path());
        // One byte is enough, since these tests judge files by name and kind and do not open them
        // as fonts.
        writeFile(path, "x");
    }
    // Following this link would lead back to the root and list the same fonts again under sub/up,
    // without end.
    ASSERT_TRUE(QFile::link(root, root + "/sub/up"));
}

TEST(FontPaths, FoldersBecomeTheirFontsSortedAndOtherPathsStay)
{
    makeTree();
    const QString w = workDir();
    const QString f = w + "/fonts";
    // In the duplicate case c.pfb is named three times: relative, through its folder and by its
    // full path. It comes out once, in first place, and the folder then adds only d.ttc.
    const struct {
        QStringList given;
        QStringList expected;
    } cases[] = {
        {{f},
         {f + "/A.otf", f + "/a.OTF", f + "/b.ttf", f + "/looks.ttf/inside.pfa", f + "/sub/c.pfb",
          f + "/sub/deeper/d.ttc"}},
        // Relative to the working folder, cleaned.
        {{"fonts/sub/./deeper"}, {f + "/sub/deeper/d.ttc"}},
        // Files are kept whatever they are, so Open Fonts' lines report them.
        {{"fonts/notes.txt", "missing.ttf"}, {f + "/notes.txt", w + "/missing.ttf"}},
        // Once each, where first named.
        {{"fonts/sub/c.pfb", "fonts/sub", f + "/sub/c.pfb"}, {f + "/sub/c.pfb", f + "/sub/deeper/d.ttc"}},
        {{"fonts/empty"}, {}},
        {{}, {}},
    };
    // The lists are compared as joined text so that a failure prints the paths one to a line.
    for (const auto &c : cases)
        EXPECT_EQ(gv::fonts::expandFontPaths(c.given).join('\n').toStdString(), c.expected.join('\n').toStdString())
            << c.given.join(' ').toStdString();
}

// A folder that cannot be listed is not nothing: it stays, so Open says why.
TEST(FontPaths, AFolderThatCannotBeListedStays)
{
    // A user whom permission bits do not hold back, such as root, could list the folder anyway,
    // and the test would then prove nothing.
    const gv::test::PermissionBitsBind bitsBind;
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    const QString locked = workDir() + "/locked";
    QDir().mkpath(locked);
    writeFile(locked + "/inside.ttf", "x");
    // Without the read bit the folder's names cannot be listed, and without the execute bit its
    // files cannot be reached.
    QFile::setPermissions(locked, QFile::WriteOwner);
    const QStringList expanded = gv::fonts::expandFontPaths({locked});
    // The permissions come back before the result is checked, so that the folder can be read and
    // removed again whatever the outcome.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(expanded, QStringList{locked});
}

TEST(FontPaths, DropsWithALocalFontFileOrFolderAreAccepted)
{
    makeTree();
    const QString f = workDir() + "/fonts";
    const auto local = [&](const char *relative) { return QUrl::fromLocalFile(f + '/' + relative); };
    // A drag is welcome when copying is offered and at least one URL is a local folder or an
    // existing local font file. One such URL carries the others along: b.ttf with notes.txt is
    // accepted, while notes.txt with the missing gone.ttf is not.
    const struct {
        const char *what;
        QList<QUrl> urls;
        Qt::DropActions offered;
        bool accepted;
    } cases[] = {
        {"a font file", {local("b.ttf")}, Qt::CopyAction | Qt::MoveAction, true},
        {"a folder", {local("sub")}, Qt::CopyAction, true},
        {"a folder named like a font", {local("looks.ttf")}, Qt::CopyAction, true},
        {"fonts and folders", {local("A.otf"), local("sub"), local("sub/c.pfb")}, Qt::CopyAction, true},
        {"a text file", {local("notes.txt")}, Qt::CopyAction, false},
        // Open says why for the rest, as for files named on the command line.
        {"a font with a text file", {local("b.ttf"), local("notes.txt")}, Qt::CopyAction, true},
        {"a web address with a folder", {QUrl("https://example.org/a.ttf"), local("sub")}, Qt::CopyAction, true},
        {"a text file and a font that does not exist", {local("notes.txt"), local("gone.ttf")}, Qt::CopyAction, false},
        {"a font that does not exist", {local("gone.ttf")}, Qt::CopyAction, false},
        {"a web address", {QUrl("https://example.org/a.ttf")}, Qt::CopyAction, false},
        {"no urls", {}, Qt::CopyAction, false},
        {"only a move offered", {local("b.ttf")}, Qt::MoveAction, false},
    };
    for (const auto &c : cases) {
        QMimeData mime;
        mime.setUrls(c.urls);
        QDragMoveEvent event(QPoint(5, 5), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        // The returned value and the event's own flag must agree, because the caller sees the
        // first and the drag's source is answered from the second.
        EXPECT_EQ(gv::fonts::answerFontDrag(&event), c.accepted) << c.what;
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(event.dropAction(), Qt::CopyAction) << c.what; // never a move the source would finish
        }
        // Passing false refuses even the URLs accepted above. A new event is used because the
        // first one already carries an answer.
        QDragMoveEvent unwelcome(QPoint(5, 5), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(gv::fonts::answerFontDrag(&unwelcome, false)) << c.what;
        EXPECT_FALSE(unwelcome.isAccepted()) << c.what;
    }
}

} // namespace
