// The RTF writer's own rules; tests/preview/rtf_libreoffice_test.cpp checks
// that a word processor reads the result.
#include "documents/rtf_writer.h"
#include "tests/support/preview_stand_in.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace gv::documents;

using namespace gv;

namespace {

// A one-paragraph document in Arial 12 pt holding text.
QByteArray rtfOf(const QString &text)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor(&document).insertText(text);
    return documentToRtf(document);
}

// The text after the header and the paragraph's opening control words.
QByteArray bodyOf(const QByteArray &rtf)
{
    const qsizetype start = rtf.indexOf("\\pard\\fi0 ") + 10;
    return rtf.mid(start, rtf.size() - start - 3);
}

int braceBalance(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        if (depth < 0)
            return depth;
    }
    return depth;
}

} // namespace

TEST(RtfWriter, EscapesAndEncodesEveryCharacter)
{
    const struct {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("plain text 123"), "plain text 123"},
        {QStringLiteral("a\\b{c}d"), "a\\\\b\\{c\\}d"},
        {QStringLiteral("\u0416\u0451"), "\\u1046\\'c6\\u1105\\'b8"}, // Cyrillic, fallback in windows-1251
        {QStringLiteral("\u2014\u00b7"), "\\u8212\\'97\\u183\\'b7"},  // em dash, middle dot
        {QStringLiteral("\u2713"), "\\u10003?"},                      // no windows-1251 byte
        {QStringLiteral("\uE000"), "\\u-8192?"},                      // above 32767: signed
        {QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},        // one per UTF-16 unit
        {QStringLiteral("a\tb"), "a\\tab b"},
        {QStringLiteral("one\u2028two"), "one\\par\r\n\\pard\\fi0 two"}, // line break inside a block
    };
    for (const auto &c : cases)
        EXPECT_EQ(bodyOf(rtfOf(c.text)), c.rtf) << c.text.toStdString();
}

TEST(RtfWriter, HeaderDeclaresTheFallbackCodePageAndTheDefaultFont)
{
    const QByteArray rtf = rtfOf(QStringLiteral("x"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}\r\n"))
        << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    EXPECT_EQ(braceBalance(rtf), 0);
}

TEST(RtfWriter, DefaultFontDrawnByASubstituteIsNamedByTheDocument)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    document.setProperty(kNamedDefaultFamilyProperty, QStringLiteral("Arial"));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("default "));
    // A run that names the substitute's family itself (a sample of that face) keeps it.
    for (const char *family : {"DejaVu Sans", "DejaVu Serif"}) {
        QTextCharFormat own;
        own.setFontFamilies(QStringList{QString::fromLatin1(family)});
        cursor.insertText(QStringLiteral(" own"), own);
    }
    const QByteArray rtf = documentToRtf(document);
    EXPECT_NE(rtf.indexOf("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil DejaVu Sans;}{\\f2\\fnil DejaVu Serif;}}"), -1)
        << rtf.constData();
    EXPECT_NE(rtf.indexOf("default \\f1  own\\f2  own"), -1) << rtf.constData();
}

TEST(RtfWriter, PreviewEntriesKeepFontsSizesAndIndent)
{
    const QList<documents::FontEntry> fonts = test::threeInstalledFonts();
    test::PreviewStandIn stand(fonts, QStringLiteral("Sample {1}"), {10, 8, 20});
    const QByteArray rtf = documentToRtf(*stand.previewEdit->document(), 96);
    EXPECT_EQ(braceBalance(rtf), 0);

    // Arial first (the default), then each family once, in order of appearance.
    EXPECT_NE(rtf.indexOf("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil DejaVu Sans;}{\\f2\\fnil DejaVu Serif;}"
                          "{\\f3\\fnil DejaVu Sans Mono;}}"),
              -1)
        << rtf.constData();

    // Five points of first-line indent at 96 dpi are 100 twips; sizes in half-points.
    const QByteArray secondEntry = "\\pard\\fi100 DejaVu Serif\\par\r\n"
                                   "\\pard\\fi100\\fs16 /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\\par\r\n"
                                   "\\pard\\fi100\\f2\\fs40 Sample \\{1\\}\\par\r\n"
                                   "\\pard\\fi100\\f0\\fs20 ";
    EXPECT_NE(rtf.indexOf(secondEntry), -1) << rtf.constData();
    EXPECT_EQ(rtf.count("\\u8212\\'97"), 15 * 3) << "the separators";
    EXPECT_EQ(rtf.count("\\par\r\n"), 4 * 3) << "every line of every entry is a paragraph";
}

TEST(RtfWriter, EmptyDocumentIsStillADocument)
{
    QTextDocument document;
    const QByteArray rtf = documentToRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(braceBalance(rtf), 0);
}
