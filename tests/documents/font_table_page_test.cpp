// FontTable.html: the page's bytes, where it is written, and the browser start.
#include "documents/font_table_page.h"
#include "documents/html_text.h"
#include "platform/platform_error.h"
#include "platform/seams.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gv::documents;

using namespace gv;

namespace {

// Shared with tests/data/documents/make_expected_pages.py.
const QString kSpecialName = QStringLiteral("Q&A <Bold> \"Quoted\" \u0428\u0440\u0438\u0444\u0442 \u2713");

QByteArray expectedPage(const char *fileName)
{
    return test::readFile(test::sourceDir() + QStringLiteral("/tests/data/documents/") + QLatin1String(fileName));
}

// Splits a page into lines without their CR LF. "a\r\nb\r\n" splits into "a\r", "b\r" and an empty
// piece; the empty piece is taken off and the CRs are chopped, leaving "a" and "b".
QList<QByteArray> pageLines(const QByteArray &page)
{
    QList<QByteArray> lines = page.split('\n');
    EXPECT_TRUE(lines.takeLast().isEmpty()) << "the last line must end with CR LF";
    for (QByteArray &line : lines) {
        EXPECT_TRUE(line.endsWith('\r'));
        line.chop(1);
    }
    return lines;
}

} // namespace

TEST(FontTablePage, MatchesTheExpectedFilesByteForByte)
{
    struct Case {
        QString name;
        const char *file;
    };
    for (const Case &c : {Case{QStringLiteral("Verdana"), "font_table_verdana.html"},
                          Case{kSpecialName, "font_table_special_name.html"}}) {
        const QByteArray expected = expectedPage(c.file);
        // Stops before the comparison, because an empty expected value would match an empty page.
        ASSERT_FALSE(expected.isEmpty()) << c.file;
        EXPECT_EQ(fontTablePage(c.name), expected) << c.file;
    }
}

TEST(FontTablePage, HasItsShapeWhateverTheName)
{
    for (const QString &name : {QString(), QStringLiteral("Verdana"), kSpecialName}) {
        // The name goes through the same two functions that NameIsEscapedAndKeepsEveryCharacter
        // checks on literal bytes, so this test is about where the name stands in the page.
        const QByteArray nameBytes = windows1251WithReferences(escapeHtml(name));
        const QList<QByteArray> lines = pageLines(fontTablePage(name));
        // 13 lines before the table rows, 45 rows of 7 lines and 2 closing lines make 330. The
        // assertion also protects the fixed indexes used below.
        ASSERT_EQ(lines.size(), 330);
        EXPECT_EQ(lines[0], "<HTML><HEAD><TITLE>" + nameBytes + "</Title>");
        EXPECT_TRUE(lines[9].isEmpty());
        EXPECT_EQ(lines[10], "<Div Align=Center><Font Color=#AA0000 Size=+3>" + nameBytes + "</Font><BR>");

        const QByteArray cellStart = "<TD Width=20% Align=Center VAlign=Middle><Font Face=\"" + nameBytes + "\">";
        QList<QByteArray> cells;
        for (int row = 0; row < 45; ++row) {
            const int first = 13 + row * 7;
            EXPECT_EQ(lines[first], "<TR>");
            EXPECT_EQ(lines[first + 6], "</TR>");
            for (int i = 1; i <= 5; ++i) {
                const QByteArray &line = lines[first + i];
                // Must stop the test on a mismatch, since the cut below assumes both the start and
                // the end of the line.
                ASSERT_TRUE(line.startsWith(cellStart) && line.endsWith("</Font></TD>")) << line.constData();
                // Keeps what lies between cellStart and the closing tags; 12 is the length of
                // </Font></TD>.
                cells.append(line.mid(cellStart.size(), line.size() - cellStart.size() - 12));
            }
        }
        ASSERT_EQ(cells.size(), 225);
        // Cell i shows character 32 + i: cell 1 is 33, the exclamation mark, and cell 33 is 65,
        // the letter A. The space in cell 0 is written as &nbsp; so that the cell is not blank.
        EXPECT_EQ(cells[0], "&nbsp;");
        EXPECT_EQ(cells[1], "!");
        EXPECT_EQ(cells[2], "\"");
        EXPECT_EQ(cells[6], "&");
        // Inside the cells & and < stand as plain bytes while > is a reference, unlike in the
        // name, where all three are escaped.
        EXPECT_EQ(cells[28], "<");
        EXPECT_EQ(cells[30], "&gt;");
        EXPECT_EQ(cells[33], "A");
        // Character 255 is the last one and is written as a single raw byte. Characters 32 to 255
        // fill 224 cells, which leaves one of the 225 over.
        EXPECT_EQ(cells[223], QByteArray(1, char(255)));
        EXPECT_EQ(cells[224], "&nbsp;") << "the filler ends the last row";
        EXPECT_EQ(lines[328], "</Table>");
        EXPECT_EQ(lines[329], "</Body></HTML>");
    }
}

TEST(FontTablePage, NameIsEscapedAndKeepsEveryCharacter)
{
    // Ampersand, angle brackets and double quotes become references; single quotes stay, as the
    // name is placed between double quotes in the Face attribute.
    EXPECT_EQ(windows1251WithReferences(escapeHtml(QStringLiteral("a&b<c>d\"e 'f'"))), "a&amp;b&lt;c&gt;d&quot;e 'f'");
    // Cyrillic stays single bytes; the rest becomes references, one per code point.
    EXPECT_EQ(windows1251WithReferences(QStringLiteral("\u0416\u00b7\u2713\U0001F600")),
              QByteArray("\xc6\xb7&#10003;&#128512;"));
}

TEST(FontTablePage, WritesIntoTheFirstFolderThatTakesIt)
{
    const QString own = test::workDir() + QStringLiteral("/bin");
    const QString fallback = test::dataHome() + QStringLiteral("/glyphvane");
    // Only the first folder is made here. The fallback is left out so that the check below can
    // tell whether the writer created it.
    QDir().mkpath(own);

    EXPECT_EQ(writeFontTablePage(QStringLiteral("One"), {own, fallback}), own + QStringLiteral("/FontTable.html"));
    EXPECT_FALSE(QDir(fallback).exists()) << "the fallback is made only when needed";

    // Running twice overwrites: the second page differs only in the name.
    writeFontTablePage(QStringLiteral("Two"), {own, fallback});
    EXPECT_EQ(test::readFile(own + QStringLiteral("/FontTable.html")), fontTablePage(QStringLiteral("Two")));

    // Takes write permission from the folder while the page "Two" is still in it. The next page
    // must go to the fallback, and the old one must keep its bytes. This needs an ordinary user,
    // as root is not held by permission bits.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(writeFontTablePage(QStringLiteral("Three"), {own, fallback}),
              fallback + QStringLiteral("/FontTable.html"));
    EXPECT_EQ(test::readFile(fallback + QStringLiteral("/FontTable.html")), fontTablePage(QStringLiteral("Three")));
    EXPECT_EQ(test::readFile(own + QStringLiteral("/FontTable.html")), fontTablePage(QStringLiteral("Two")));
}

TEST(FontTablePage, UnwritablePageShowsTheErrorAndStartsNoBrowser)
{
    const QString own = test::workDir() + QStringLiteral("/bin");
    const QString fallback = test::workDir() + QStringLiteral("/data");
    for (const QString &folder : {own, fallback}) {
        // The folders exist before they lose write permission, so the failure comes from writing
        // the file and not from a folder that could still be made.
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ScopedSeams scoped;
    // Both lists are captured by reference in the seams below, so they must live as long as those
    // can be called.
    QStringList opened, errors;
    seams().shellOpen = [&](const QString &target) { opened << target; };
    seams().showError = [&](const QString &message) { errors << message; };

    EXPECT_FALSE(reportErrors([&] { writeAndOpenFontTable(QStringLiteral("Verdana"), {own, fallback}); }));
    // One message for the whole attempt, naming the last folder tried, rather than one for each
    // folder.
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("Cannot create file ") + fallback + QStringLiteral("/FontTable.html")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(own + QStringLiteral("/FontTable.html")));
}

TEST(FontTablePage, EmptyNameStillGivesTheWholePage)
{
    const QString folder = test::workDir();
    EXPECT_EQ(test::readFile(writeFontTablePage(QString(), {folder})), fontTablePage(QString()));
    // With no name the Face attribute is still written, empty, in each of the 45 rows of 5 cells.
    EXPECT_EQ(fontTablePage(QString()).count("<Font Face=\"\">"), 225);
}

TEST(FontTablePage, OpensThePageBesideTheExecutable)
{
    ScopedSeams scoped;
    QStringList opened;
    seams().shellOpen = [&](const QString &target) { opened << target; };

    // No folders are passed, so this covers the default choice, whose first place must be the
    // executable's own folder.
    writeAndOpenFontTable(QString());

    // Other tests of this program may write the same page at the same time,
    // so only its place is checked here; the folder tests above check its bytes.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/FontTable.html");
    // Comparing the whole list also proves that the page was opened exactly once.
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(test::readFile(path).startsWith("<HTML><HEAD><TITLE>"));
}
