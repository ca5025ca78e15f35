// What the details window reads from a font file: the name records in the
// user's language, made plain; the format, faces, axes and named instances;
// the embedding bits in words; which addresses become links; the languages;
// the OpenType features and the shaped sample; a licence file's text.
#include "platform/font_details.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace gv::fonts::details {

// GoogleTest finds PrintTo by argument-dependent lookup, which ignores the using directive of an
// unnamed namespace. So these printers stand out here, beside the code under test, and not with
// the helpers below. Moved inside, they would no longer be picked up and a failed comparison would
// show raw bytes.
void PrintTo(const OpenTypeFeature &f, std::ostream *os)
{
    *os << '"' << f.tag.toStdString() << "\" " << f.name.toStdString();
}
void PrintTo(const VariationAxis &a, std::ostream *os)
{
    *os << a.tag.toStdString() << " \"" << a.name.toStdString() << "\" " << a.minimum << ' ' << a.defaultValue << ' '
        << a.maximum;
}

namespace {

// Joins the name to the fonts folder with a slash, so a name may carry a subfolder, as
// "details/..." does. It does not check that the file exists: the test of missing files passes
// "no_such_file.ttf" through here on purpose.
QString testFont(const char *name) { return test::testFontsDir() + u'/' + QString::fromUtf8(name); }

// Each glyph of a plain test font: .notdef, ASCII 0x20-0x7E, U+00A0-U+00FF.
constexpr int kPlainGlyphs = 1 + 95 + 96;

TEST(ReadFontDetails, GivesFormatFacesAndNamesOfEachKindOfFile)
{
    // One file with what its reading must give. fullNames holds one entry for each face in file
    // order, so the collection lists two, and a face whose name records are absent is listed as an
    // empty string, not left out.
    struct Case {
        const char *file;
        const char *format;
        QStringList fullNames;
    };
    const Case cases[] = {
        {"aaaa_glyph_test.ttf", "TrueType", {"AAAA Glyph Test Regular"}},
        {"collection_glyph_test.ttc",
         "TrueType collection of 2 faces",
         {"Collection One Glyph Test Regular", "Collection Two Glyph Test Regular"}},
        {"details/mac_names_glyph_test.ttf", "TrueType", {"Café Mac Glyph Test Regular"}},
        {"details/variable_glyph_test.ttf", "TrueType, variable", {"Variable Glyph Test Regular"}},
        // Still a font: its format, size and glyphs are shown, its names are empty.
        {"details/no_names_glyph_test.ttf", "TrueType", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The language is fixed to English so that the names picked do not depend on the locale of
        // the machine that runs the tests.
        const FileDetails details = readFontDetails(testFont(c.file), QLocale(QLocale::English));
        EXPECT_TRUE(details.error.isEmpty()) << details.error.toStdString();
        EXPECT_EQ(details.format, QString::fromUtf8(c.format));
        EXPECT_EQ(details.size, QFileInfo(testFont(c.file)).size());
        // The names are gathered from the faces and compared as one list, so a missing, extra or
        // reordered face fails here as well as a wrong name. Each plain face must also have 1 + 95
        // + 96 = 192 glyphs.
        QStringList fullNames;
        for (const FaceDetails &face : details.faces) {
            fullNames << face.names.fullName;
            EXPECT_EQ(face.glyphCount, kPlainGlyphs);
        }
        EXPECT_EQ(fullNames, c.fullNames);
        for (int i = 0; i < details.faces.size(); ++i)
            EXPECT_EQ(details.faces[i].faceIndex, i);
    }
}

TEST(ReadFontDetails, GivesEveryNameRecordVendorCodeAndEmbedding)
{
    // value(0) gives a default-made FaceDetails when the list is empty, so a file that could not
    // be read shows up as failed comparisons below, where faces[0] would index past the end.
    const FaceDetails face =
        readFontDetails(testFont("details/details_glyph_test.ttf"), QLocale(QLocale::German)).faces.value(0);
    const FaceNames &n = face.names;
    EXPECT_EQ(n.fullName, "Details Glyph Test Regular") << "no German record: the English one";
    EXPECT_EQ(n.family, "Details Glyph Test");
    EXPECT_EQ(n.subfamily, "Regular");
    EXPECT_EQ(n.typographicFamily, "Details Glyph Test Family");
    EXPECT_EQ(n.typographicSubfamily, "Book");
    EXPECT_EQ(n.postScriptName, "DetailsGlyphTest-Regular");
    EXPECT_EQ(n.version, "Version 1.002");
    EXPECT_EQ(n.uniqueId, "1.000;GVTS;DetailsGlyphTest-Regular");
    EXPECT_EQ(n.designer, "Ada Designer");
    EXPECT_EQ(n.designerUrl, "https://ada.example.org/");
    EXPECT_EQ(n.manufacturer, "Glyph Vane Test Foundry");
    EXPECT_EQ(n.vendorUrl, "https://foundry.example.org/");
    EXPECT_EQ(n.copyright, "Copyright 2024 The Glyph Vane Test Authors");
    EXPECT_EQ(n.trademark, "Details Glyph Test is a trademark of nobody");
    EXPECT_EQ(n.description, "A font that carries every name record.");
    EXPECT_EQ(n.licence, "This Font Software is licensed under the SIL Open Font License, Version 1.1.");
    EXPECT_EQ(n.licenceUrl, "https://openfontlicense.org");
    EXPECT_EQ(face.vendorCode, "GVTS");
    // This has to be an ASSERT: the next lines dereference the optional, which is undefined when
    // it holds nothing.
    ASSERT_TRUE(face.fsType.has_value());
    // 0x0104 is 0x0004 and 0x0100 together, which is why the words are two: the usage from the low
    // bits first, then the flag that forbids subsetting.
    EXPECT_EQ(*face.fsType, 0x0104);
    EXPECT_EQ(embeddingInWords(*face.fsType), QStringList({"preview and print only", "no subsetting"}));
    EXPECT_TRUE(face.axes.isEmpty());

    // The same file read for a French user gives another full name, "Normal" where the German
    // reading above fell back to "Regular". Together the two readings show that the locale reaches
    // the choice of record.
    EXPECT_EQ(readFontDetails(testFont("details/details_glyph_test.ttf"), QLocale(QLocale::French))
                  .faces.value(0)
                  .names.fullName,
              "Details Glyph Test Normal");
}

TEST(ReadFontDetails, GivesAVariableFontsAxesAndNamedInstances)
{
    const FileDetails details = readFontDetails(testFont("details/variable_glyph_test.ttf"));
    ASSERT_EQ(details.faces.size(), 1);
    const FaceDetails &face = details.faces.first();
    // The fields of an axis are tag, name, minimum, default and maximum. Axes come in a fixed
    // order, weight before width here, and the coordinates of an instance rely on that order.
    EXPECT_EQ(face.axes, (QList<VariationAxis>{{"wght", "Weight", 100, 400, 900}, {"wdth", "Width", 75, 100, 125}}));
    ASSERT_EQ(face.instances.size(), 3);
    EXPECT_EQ(face.instances[0].name, "Thin");
    EXPECT_EQ(face.instances[2].name, "Black Wide");
    // Coordinates are matched to axes by position: 900 belongs to wght and 125 to wdth, the
    // maximum of each.
    EXPECT_EQ(face.instances[2].coordinates, (QList<double>{900, 125}));
    // The index of a named instance carries its number, counted from 1, in the upper 16 bits and
    // the face in the lower 16. The instance at list position 2 is number 3, so in face 0 it is 3
    // << 16. DrawSample's tests pass the same form to draw an instance.
    EXPECT_EQ(face.instances[2].faceIndex, 3 << 16);
}

TEST(ReadFontDetails, ABrokenOrMissingFileGivesAReasonAndNoFaces)
{
    // The list mixes an empty file, a cut one, random bytes, plain text and a path with no file
    // behind it. Both halves of the result matter: no faces, and a reason that the caller can
    // show.
    for (const char *file :
         {"broken_empty.ttf", "broken_truncated.ttf", "broken_random.ttf", "broken_text.ttf", "no_such_file.ttf"}) {
        SCOPED_TRACE(file);
        const FileDetails details = readFontDetails(testFont(file));
        EXPECT_TRUE(details.faces.isEmpty());
        EXPECT_FALSE(details.error.isEmpty());
    }
}

// The file at a path changes under the program (rewritten in place with as
// many bytes, replaced, broken): each reading and sample is of the file as it
// is now, never of the one read before.
TEST(ReadFontDetails, AFileChangedAtTheSamePathIsReadAsItIsNow)
{
    const QString path = test::workDir() + "/changing.ttf";
    // ASSERT_TRUE expands to a bare return, which compiles only because this lambda returns
    // nothing. A failure there leaves just the lambda, not the test. Both files close when it
    // returns, so the new bytes are written out before the next reading starts.
    const auto write = [&path](const QString &source) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same file, new bytes
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Opening for reading and writing does not cut the file, so the old contents are dropped
        // here. Without it, a shorter font would keep the tail of a longer one.
        out.resize(0);
        out.write(in.readAll());
    };
    const auto fullName = [](const QString &file) { return readFontDetails(file).faces.value(0).names.fullName; };
    const QString alpha = fullName(testFont("plain_alpha_glyph_test.ttf"));
    const QString beta = fullName(testFont("plain_beta_glyph_test.ttf"));
    // If both fonts had the same name, a stale reading could not be told from a fresh one and the
    // checks below would prove nothing.
    ASSERT_NE(alpha, beta);
    // Drawn from the original file, to be compared later with what is drawn from the changing path
    // once the alpha font is back there.
    const QImage alphaSample = drawSample(testFont("plain_alpha_glyph_test.ttf"), 0, QStringLiteral("Abc"), 24);

    write(testFont("plain_alpha_glyph_test.ttf"));
    EXPECT_EQ(fullName(path), alpha);
    write(testFont("plain_beta_glyph_test.ttf"));
    EXPECT_EQ(fullName(path), beta);

    const QString replacement = test::workDir() + "/replacement.ttf";
    ASSERT_TRUE(QFile::copy(testFont("plain_alpha_glyph_test.ttf"), replacement));
    // The C function replaces an existing target, which QFile::rename refuses to do. This is the
    // second kind of change: a different file takes over the path, where the writes above kept the
    // file and changed its bytes.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(fullName(path), alpha);
    EXPECT_EQ(drawSample(path, 0, QStringLiteral("Abc"), 24), alphaSample);

    // The last change leaves something that is no font at the path. Both the reading and the
    // sample must notice: a face kept from the alpha font would still give a name and an image.
    write(testFont("broken_random.ttf"));
    const FileDetails broken = readFontDetails(path);
    EXPECT_TRUE(broken.faces.isEmpty());
    EXPECT_FALSE(broken.error.isEmpty());
    EXPECT_TRUE(drawSample(path, 0, QStringLiteral("Abc"), 24).isNull());
}

TEST(ReadFontDetails, HostileNamesArePlainShortAndWithoutControls)
{
    const FaceNames n = readFontDetails(testFont("details/hostile_details_glyph_test.ttf")).faces.value(0).names;
    // Four names are checked unit by unit. Control characters below 0x20 are refused except the
    // line feed, which long texts may keep, and so is the range 0x202A to 0x202E, whose characters
    // can reverse the order in which text is displayed.
    for (const QString &text : {n.fullName, n.description, n.manufacturer, n.designerUrl}) {
        for (const QChar c : text) {
            EXPECT_FALSE(c.unicode() < 0x20 && c != u'\n') << text.toStdString();
            EXPECT_FALSE(c.unicode() >= 0x202A && c.unicode() <= 0x202E) << text.toStdString();
        }
    }
    // The raw string needs its own delimiter, x, because the text holds a closing bracket followed
    // by a quote, which would end a plain R"(...)" literal early. Only the start of the name is
    // compared.
    EXPECT_TRUE(n.fullName.startsWith(R"x(<b>Bold</b> <a href="javascript:alert(1)">x</a>)x")) << "kept, as text";
    // Whole: the window shortens what it shows and copies all of it.
    EXPECT_EQ(n.description, QChar(QChar::ReplacementCharacter) + QString(30000, u'A'));
    // The reader keeps an address as the font gives it; whether it may become a link is decided
    // separately. Of the three addresses in this font only the vendor's passes.
    EXPECT_FALSE(isOfferedLink(n.designerUrl));
    EXPECT_FALSE(isOfferedLink(n.licenceUrl));
    EXPECT_TRUE(isOfferedLink(n.vendorUrl));
}

// Apple's table, where glibc's MACINTOSH differs (0xC6, 0xF0) and where
// Mac OS 8.5 changed it (0xDB), beside a few plain bytes.
TEST(DecodeName, MacintoshRomanRecordsReadAsApplesTable)
{
    // Each case is one byte and the UTF-16 unit it must become. 'A' stands for the ASCII half,
    // where the two agree, and the others come from the upper half, where a table is needed: 0x8E
    // becomes U+00E9, for instance.
    const struct {
        char byte;
        char16_t expected;
    } cases[] = {
        {'A', u'A'},         {'\x80', u'\u00C4'}, {'\x8E', u'\u00E9'}, {'\xA5', u'\u2022'},
        {'\xBD', u'\u03A9'}, {'\xC6', u'\u2206'}, {'\xCA', u'\u00A0'}, {'\xDB', u'\u20AC'},
        {'\xDE', u'\uFB01'}, {'\xF0', u'\uF8FF'}, {'\xF5', u'\u0131'}, {'\xFF', u'\u02C7'},
    };
    // A RawName is given as platform, encoding, language, name ID and bytes, so 1, 0, 0, 4 is a
    // Macintosh Roman full name. The byte is cast to uchar before it is printed because a plain
    // char may be signed, and 0x80 would then show as -128.
    for (const auto &c : cases)
        EXPECT_EQ(decodeName(RawName{1, 0, 0, 4, QByteArray(1, c.byte)}), QString(QChar(c.expected)))
            << int(uchar(c.byte));
    // The byte is the one that reads as é above, but under encoding 1. The result must be null and
    // not merely empty, which tells a record that cannot be decoded from one whose text is empty.
    EXPECT_TRUE(decodeName(RawName{1, 1, 0, 4, QByteArray("\x8E")}).isNull()) << "Japanese is not read as Roman";
}

TEST(PickName, PrefersTheUsersWindowsLanguageThenEnglishThenAnyThenUnicodeThenMacintosh)
{
    // Builds the bytes of a Unicode or Windows record: UTF-16 with the high byte first, as the
    // name table stores it. 'U' becomes 00 55. It goes over UTF-16 units, so a character outside
    // the basic plane would come through as its two surrogates.
    const auto utf16 = [](const QString &text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return bytes;
    };
    // Ends in the byte 0x8E, so the expected "Mac é" shows that the record chosen is also decoded
    // as Macintosh Roman.
    const RawName macRoman{1, 0, 0, 4, QByteArray("Mac \x8E")};
    // Differs from macRoman in its language, 2 instead of 0. It stands first in the lists that
    // hold both and must still lose, so the order in the file does not decide between them.
    const RawName macOther{1, 0, 2, 4, QByteArray("Mac other")};
    const RawName unicode{0, 3, 0, 4, utf16("Unicode")};
    const RawName windowsJapanese{3, 1, 0x0411, 4, utf16("Japanese")};
    const RawName windowsEnglishUk{3, 1, 0x0809, 4, utf16("English UK")};
    const RawName windowsEnglishUs{3, 1, 0x0409, 4, utf16("English US")};
    const RawName windowsFrenchCanada{3, 1, 0x0C0C, 4, utf16("French Canada")};
    const RawName windowsTraditional{3, 1, 0x0404, 4, utf16("Traditional")};
    const RawName windowsSimplified{3, 1, 0x0804, 4, utf16("Simplified")};
    // The only record here with name ID 1. Its language and platform are the preferred ones for an
    // English user, so it would win if the name ID were not compared first.
    const RawName otherId{3, 1, 0x0409, 1, utf16("Family")};
    // A Windows record in English whose encoding is not read. It must be passed over in favour of
    // a lesser record that can be read, and give an empty name when nothing else is left.
    const RawName undecodable{3, 2, 0x0409, 4, QByteArray("ShiftJIS")};
    struct Case {
        QList<RawName> records;
        QLocale locale;
        QString expected;
    };
    // The first five cases walk down the order of preference by taking the last winner away: the
    // user's language, US English, other English, any Windows language, then Unicode. A French
    // user in France is content with Canadian French, as the language counts when the country
    // differs. In the two Chinese cases the right record stands second, so taking the first
    // Chinese one would fail.
    const Case cases[] = {
        {{macRoman, unicode, windowsJapanese, windowsEnglishUk, windowsEnglishUs, windowsFrenchCanada},
         QLocale(QLocale::French, QLocale::France),
         "French Canada"},
        {{macRoman, unicode, windowsJapanese, windowsEnglishUk, windowsEnglishUs},
         QLocale(QLocale::French),
         "English US"},
        {{macRoman, unicode, windowsJapanese, windowsEnglishUk}, QLocale(QLocale::French), "English UK"},
        {{macRoman, unicode, windowsJapanese}, QLocale(QLocale::French), "Japanese"},
        {{macOther, macRoman, unicode, undecodable}, QLocale(QLocale::French), "Unicode"},
        {{macOther, macRoman, otherId}, QLocale(QLocale::English), "Mac é"},
        {{macOther}, QLocale(QLocale::English), "Mac other"},
        {{otherId, undecodable}, QLocale(QLocale::English), ""},
        {{windowsSimplified, windowsTraditional}, QLocale(QLocale::Chinese, QLocale::Taiwan), "Traditional"},
        {{windowsTraditional, windowsSimplified}, QLocale(QLocale::Chinese, QLocale::China), "Simplified"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(pickName(c.records, 4, c.locale), c.expected);
    }
}

TEST(PlainText, ShowsControlsVisiblyCutsLongTextAndKeepsMarkupAsText)
{
    // Each of these characters lies outside the basic plane and takes two UTF-16 units, so the
    // string is 600 characters but 1200 units long. It tells a limit counted in characters from
    // one counted in units.
    const QString pile = QStringLiteral("\U0001F600").repeated(600);
    struct Case {
        QString raw;
        int limit;
        bool keepLineBreaks;
        QString expected;
    };
    // The limit counts characters: 600 emoji pass a limit of 1000 uncut, and a limit of 5 keeps
    // five whole ones and adds an ellipsis. CR LF counts as one break, folded to a space unless
    // line breaks are kept. Trailing NULs vanish, while other controls and lone surrogates become
    // U+FFFD. The bell text is split into two literals because the e of "esc" would otherwise be
    // read as part of the hex escape.
    const Case cases[] = {
        {"<script>alert(1)</script> &amp;", 1000, false, "<script>alert(1)</script> &amp;"},
        {QStringLiteral("a\u202Eb\u2066c\u200Fd\u061Ce"), 1000, false, "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe"},
        {QStringLiteral("bell\x07"
                        "esc\x1B[31m"),
         1000, false, "bell\uFFFDesc\uFFFD[31m"},
        {QString::fromUtf16(u"Name\0\0", 6), 1000, false, "Name"},
        {"one\r\ntwo\tthree\u2028four", 1000, false, "one two three four"},
        {"one\r\ntwo\n\nthree\u2029", 1000, true, "one\ntwo\n\nthree"},
        {QString(30000, u'A'), 1000, false, QString(1000, u'A') + QChar(0x2026)},
        {pile, 1000, false, QStringLiteral("\U0001F600").repeated(600)},
        {pile, 5, false, QStringLiteral("\U0001F600").repeated(5) + QChar(0x2026)},
        {QString(QChar(0xD800)) + u'x' + QChar(0xDC00), 1000, false, "\uFFFDx\uFFFD"},
        {"  padded  ", 1000, false, "padded"},
    };
    for (const Case &c : cases) {
        // The expected text is cut to 40 units for the trace, as some cases run to a thousand
        // characters and more.
        SCOPED_TRACE(c.expected.left(40).toStdString());
        EXPECT_EQ(plainText(c.raw, c.limit, c.keepLineBreaks), c.expected);
    }
}

TEST(EmbeddingInWords, NamesTheLeastRestrictiveUsageAndTheFlags)
{
    struct Case {
        std::uint16_t fsType;
        QStringList words;
    };
    // When several usage bits are set, the most permissive one is named: 0x000C holds 0x0004 and
    // 0x0008 and reads as editable, 0x0006 holds 0x0002 and 0x0004 and reads as preview and print.
    // The flags follow in a fixed order whatever the usage, so 0x0302 gives three entries:
    // restricted, no subsetting, bitmap only.
    const Case cases[] = {
        {0x0000, {"installable"}},
        {0x0002, {"restricted: no embedding"}},
        {0x0004, {"preview and print only"}},
        {0x0008, {"editable"}},
        {0x000C, {"editable"}},
        {0x0006, {"preview and print only"}},
        {0x0100, {"installable", "no subsetting"}},
        {0x0200, {"installable", "bitmap only"}},
        {0x0302, {"restricted: no embedding", "no subsetting", "bitmap only"}},
    };
    for (const Case &c : cases) {
        // The trace prints the value in decimal, so the case 0x0302 appears as 770.
        SCOPED_TRACE(c.fsType);
        EXPECT_EQ(embeddingInWords(c.fsType), c.words);
    }
}

TEST(OfferedLink, OnlyHttpHttpsAndABareMailtoAddress)
{
    // Each pair is the address in the font and the link offered for it, with an empty link for a
    // refusal. A web address comes back unchanged, capitals included. A mail address loses its
    // query and fragment, but is refused whole if the address itself holds an encoded question
    // mark or a second recipient. Blanks around or inside an address refuse it too; they are not
    // trimmed.
    const std::pair<const char *, const char *> cases[] = {
        {"https://example.org/", "https://example.org/"},
        {"http://example.org/licence?lang=en", "http://example.org/licence?lang=en"},
        {"HTTPS://EXAMPLE.ORG", "HTTPS://EXAMPLE.ORG"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        // A click must never ask the mail program to attach or send anything.
        {"mailto:someone@example.org?attach=/home/user/.ssh/id_rsa", "mailto:someone@example.org"},
        {"mailto:someone@example.org?subject=Hi&body=x&attachment=file:///etc/passwd", "mailto:someone@example.org"},
        {"mailto:someone@example.org#x", "mailto:someone@example.org"},
        {"mailto:?to=someone@example.org&attach=/etc/passwd", ""},
        {"mailto:someone@example.org%3Fattach=/etc/passwd", ""},
        {"mailto:a@example.org,b@example.org", ""},
        {"mailto:someone", ""},
        {"mailto:", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.org/", ""},
        {"data:text/html,<b>x</b>", ""},
        {"example.org", ""},
        {"https://", ""},
        {" https://example.org/", ""},
        {"https://example.org/ two", ""},
        {"", ""},
    };
    for (const auto &[address, link] : cases) {
        EXPECT_EQ(offeredLink(QString::fromUtf8(address)), QString::fromUtf8(link)) << address;
        // *link is the first character of the expected link, zero when that is empty. So
        // isOfferedLink has to say yes exactly where offeredLink gives something, also where the
        // link is shorter than the address, as for a mail address with a query.
        EXPECT_EQ(isOfferedLink(QString::fromUtf8(address)), *link != 0) << address;
    }
}

TEST(Languages, TagsOfAFaceAndTheNamesPeopleRead)
{
    // The tags come from what the face covers. The test font has Latin letters up to U+00FF, which
    // is enough for English and German but holds no Cyrillic. The whole list is printed on
    // failure, since the coverage rules are fontconfig's.
    const QStringList tags = languageTagsOfFace(testFont("aaaa_glyph_test.ttf"), 0);
    EXPECT_TRUE(tags.contains("en")) << tags.join(u' ').toStdString();
    EXPECT_TRUE(tags.contains("de"));
    EXPECT_FALSE(tags.contains("ru")) << "no Cyrillic in it";
    EXPECT_TRUE(languageTagsOfFace(testFont("broken_random.ttf"), 0).isEmpty());

    // A tag without a known name is shown as it is, as "qqq" is here, so a language is never
    // listed as a blank.
    const std::pair<const char *, const char *> names[] = {
        {"en", "English"},   {"zh-tw", "Chinese (Taiwan)"}, {"pt", "Portuguese"},
        {"haw", "Hawaiian"}, {"und-zsye", "Emoji"},         {"qqq", "qqq"},
    };
    for (const auto &[tag, name] : names)
        EXPECT_EQ(languageName(QString::fromUtf8(tag)), QString::fromUtf8(name));
}

TEST(InstalledFilesOfFamily, GivesTheFilesFontconfigNames)
{
    // The expected list comes from fontconfig's own command line tool, run as a separate process,
    // so that it shares no code with the function under test.
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral("DejaVu Sans"), QStringLiteral("file")});
    ASSERT_TRUE(fcList.waitForFinished());
    QStringList expected;
    for (QString line : QString::fromUtf8(fcList.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        line.chop(1); // the ':' after the file
        // Keeps each path once, and the list is sorted below. The comparison is of whole lists, so
        // installedFilesOfFamily has to return its files sorted and without repeats too.
        if (!expected.contains(line))
            expected << line;
    }
    expected.sort();
    // On a machine without DejaVu Sans both lists would be empty and equal, and the test would
    // pass without having tested anything.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(installedFilesOfFamily(QStringLiteral("DejaVu Sans")), expected);
    EXPECT_TRUE(installedFilesOfFamily(QStringLiteral("No Such Family Glyph Test")).isEmpty());
}

TEST(DrawSample, DrawsEachNamedInstanceAndAxisPositionInItsOwnShape)
{
    const QString variable = testFont("details/variable_glyph_test.ttf");
    // 1 << 16 is the first named instance, Thin, and 3 << 16 on the next line the third, Black
    // Wide. The third image reaches the same shape by another way: face 0 with the position {900,
    // 125}, in axis order, which are that instance's coordinates.
    const QImage thin = drawSample(variable, 1 << 16, QStringLiteral("ABC"), 40);
    const QImage blackWide = drawSample(variable, 3 << 16, QStringLiteral("ABC"), 40);
    const QImage atBlackWide = drawSample(variable, 0, QStringLiteral("ABC"), 40, {900, 125});
    ASSERT_FALSE(thin.isNull());
    EXPECT_NE(thin, blackWide);
    EXPECT_EQ(blackWide, atBlackWide) << "an axis position draws as the instance there";

    EXPECT_TRUE(drawSample(testFont("broken_text.ttf"), 0, QStringLiteral("ABC"), 40).isNull());
    // A hundred thousand letters at size 40 would need an image far wider than 8000 pixels. The
    // width is capped, so a long text cannot make the image grow without bound.
    EXPECT_LE(drawSample(testFont("aaaa_glyph_test.ttf"), 0, QString(100000, u'W'), 40).width(), 8000);
}

// Takes the top left pixel as the paper and looks for one that differs, stopping at the first. It
// therefore needs an image of at least one pixel whose corner is not covered by a glyph; a corner
// covered by ink would turn the meaning round, though the answer for a mixed image stays true.
bool hasInk(const QImage &image)
{
    const QRgb paper = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != paper)
                return true;
        }
    }
    return false;
}

// As hb-view and the preview do: what the face has, and its .notdef box for the rest.
TEST(DrawSample, DrawsACharacterTheFaceLacksAsABox)
{
    // sameWidth has one letter for each character of text, so equal sizes mean that a missing
    // character takes the room of a letter. blankInstead has a space where the face lacks the
    // character: an image equal to it would mean a gap was left there and no box drawn.
    const struct {
        const char *file;
        const char *text, *sameWidth, *blankInstead;
    } cases[] = {
        {"aaaa_glyph_test.ttf", "AB\u4E00C", "ABCD", "AB C"},
        {"aaaa_glyph_test.ttf", "\u0E2A\u0E27\u0E14", "ABC", "   "},
        {"details/empty_notdef_glyph_test.ttf", "A\u4E00", "AB", "A "}, // its .notdef has no outline
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QImage drawn = drawSample(testFont(c.file), 0, QString::fromUtf8(c.text), 40);
        EXPECT_EQ(drawn.size(), drawSample(testFont(c.file), 0, QString::fromUtf8(c.sameWidth), 40).size());
        EXPECT_NE(drawn, drawSample(testFont(c.file), 0, QString::fromUtf8(c.blankInstead), 40));
        EXPECT_TRUE(hasInk(drawn));
    }
}

TEST(DrawSample, DrawsInTheGivenColoursAtTheDevicePixelRatio)
{
    const QString font = testFont("aaaa_glyph_test.ttf");
    const QImage plain = drawSample(font, 0, QStringLiteral("ABC"), 40);
    // The last argument is the ink, the paper and the device pixel ratio; the two empty ones
    // before it leave the axes and the features at their defaults.
    const QImage dark = drawSample(font, 0, QStringLiteral("ABC"), 40, {}, {}, {Qt::white, Qt::black, 1});
    // The loops below read both images at the same coordinates, so the test must stop here if the
    // sizes differ.
    ASSERT_EQ(dark.size(), plain.size());
    EXPECT_EQ(dark.pixel(0, 0), qRgb(0, 0, 0)) << "the paper";
    EXPECT_EQ(plain.pixel(0, 0), qRgb(255, 255, 255));
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // White on black is black on white turned over.
            const int plainGrey = qGreen(plain.pixel(x, y));
            // One channel is enough, as both images are grey. Paper at 255 in the plain image must
            // be 0 in the dark one, and an edge pixel of 200 must be 55, give or take 1 for
            // rounding when the ink is blended.
            ASSERT_LE(std::abs(qGreen(dark.pixel(x, y)) - (255 - plainGrey)), 1) << x << "," << y;
        }
    }
    const QImage clear = drawSample(font, 0, QStringLiteral("ABC"), 40, {}, {}, {Qt::red, Qt::transparent, 1});
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);

    // At a ratio of 2 the image has about twice the pixels each way but keeps its size in
    // device-independent units, so it takes the same room on the screen. The tolerances allow for
    // rounding to whole pixels.
    const QImage sharp = drawSample(font, 0, QStringLiteral("ABC"), 40, {}, {}, {Qt::black, Qt::white, 2});
    EXPECT_EQ(sharp.devicePixelRatio(), 2);
    EXPECT_NEAR(sharp.width(), 2 * plain.width(), 2);
    EXPECT_NEAR(sharp.height(), 2 * plain.height(), 2);
    EXPECT_NEAR(sharp.deviceIndependentSize().width(), plain.width(), 1);
}

TEST(ReadFontDetails, HandsTheFacesOverAsTheyAreReadAndStopsWhenTold)
{
    const QString collection = testFont("details/many_faces_glyph_test.ttc");
    QList<qsizetype> batches;
    QList<int> indexes;
    QString format;
    // With a callback the faces are handed over in batches during the reading. The callback
    // returns true to go on and false to stop. The result returned at the end carries the count of
    // faces but not the faces themselves.
    const FileDetails whole =
        readFontDetails(collection, QLocale(), [&](const FileDetails &file, QList<FaceDetails> faces) {
            // Has to come before the batch is recorded, since the empty list is what marks the
            // first call. The format is taken there and nowhere else, to show that it is complete
            // before the other faces are read.
            if (batches.isEmpty())
                format = file.format;
            batches << faces.size();
            for (const FaceDetails &face : faces)
                indexes << face.faceIndex;
            return true;
        });
    EXPECT_TRUE(whole.faces.isEmpty()) << "handed over, not kept";
    EXPECT_EQ(whole.faceCount, 1000);
    EXPECT_EQ(format, "TrueType collection of 1000 faces") << "known with the first face";
    ASSERT_FALSE(batches.isEmpty());
    EXPECT_EQ(batches.first(), 1) << "the first face alone, to be shown at once";
    // Together with the loop below this shows that no face is lost, repeated or handed over out of
    // order, however the batches were cut.
    ASSERT_EQ(indexes.size(), 1000);
    for (int i = 0; i < indexes.size(); ++i)
        ASSERT_EQ(indexes[i], i);

    // The callback returns true on its first call and false on its second. The count must then
    // stay at 2, although the collection has faces left to hand over.
    int calls = 0;
    readFontDetails(
        collection, QLocale(), [&](const FileDetails &, QList<FaceDetails>) { return ++calls < 2; }, 0);
    EXPECT_EQ(calls, 2) << "stopped when told";

    const FaceDetails axes = readFontDetails(testFont("details/many_axes_glyph_test.ttf")).faces.value(0);
    ASSERT_EQ(axes.axes.size(), 1000);
    // Tag, name and range of the last of the thousand axes, which would be missing or wrong if the
    // list were cut short on the way.
    EXPECT_EQ(axes.axes[999], (VariationAxis{"a999", "Axis 999", 0, 50, 100}));
    ASSERT_EQ(axes.instances.size(), 3);
    // The third instance puts all thousand axes at 100, so its coordinate list must be as long as
    // the list of axes.
    EXPECT_EQ(axes.instances[2].coordinates, QList<double>(1000, 100));
}

TEST(OwnSampleText, IsTheFontsOwnThenALineOfItsLanguagesThenItsLetters)
{
    const QString latin = testFont("aaaa_glyph_test.ttf");
    // One character that the face can draw is enough: x is there, U+4E00 is not. In the next check
    // the space between two missing characters does not count as a drawable one, and a text of
    // nothing but spaces lacks nothing.
    EXPECT_FALSE(lacksEveryCharacter(latin, 0, QStringLiteral("x\u4E00")));
    EXPECT_TRUE(lacksEveryCharacter(latin, 0, QStringLiteral("\u4E00 \u0E2A")));
    EXPECT_FALSE(lacksEveryCharacter(latin, 0, QStringLiteral("  "))) << "nothing to show is not boxes";
    // The third argument is the sample text the font itself carries. It is preferred as long as
    // the face can draw some of it; otherwise a line is chosen from the languages the face covers,
    // here the English one.
    EXPECT_EQ(ownSampleText(latin, 0, QStringLiteral("Own Sample")), "Own Sample");
    EXPECT_EQ(ownSampleText(latin, 0, QStringLiteral("\u4E00")), "The quick brown fox jumps over the lazy dog")
        << "a sample it cannot draw is not offered";
}

// The faces the issue named, with the preview's text and with a mixed one.
TEST(OwnSampleText, OffersALineEachRealFontDrawsWhole)
{
    const QString folder = QStringLiteral("/var/lib/glyphvane-bench/noto");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << folder.toStdString() << " is absent: run tools/bench-fonts.sh";
    for (const char *name : {"NotoSerifThai-Regular.ttf", "NotoKufiArabic-Regular.ttf", "NotoLoopedLao-Regular.ttf",
                             "NotoSerifArmenian-Regular.ttf"}) {
        SCOPED_TRACE(name);
        const QString file = folder + u'/' + QString::fromUtf8(name);
        ASSERT_TRUE(QFileInfo(file).isFile());
        // These faces lack the Latin letters of the preview's text, which the next line confirms,
        // so the ink found here can only come from the boxes drawn in their place.
        EXPECT_TRUE(hasInk(drawSample(file, 0, QStringLiteral("Sample Text"), 28))) << "boxes, not a blank";
        EXPECT_TRUE(lacksEveryCharacter(file, 0, QStringLiteral("Sample Text")));
        // An empty sample text leaves the choice to the languages and letters of the face. What
        // comes back must be a line that the same face can draw.
        const QString own = ownSampleText(file, 0, QString());
        EXPECT_FALSE(own.isEmpty());
        EXPECT_FALSE(lacksEveryCharacter(file, 0, own)) << own.toStdString();
        EXPECT_TRUE(hasInk(drawSample(file, 0, own, 28)));
    }
    const QString serif = folder + QStringLiteral("/NotoSerif-BoldItalic.ttf");
    const QImage mixed = drawSample(serif, 0, QStringLiteral("Abc \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 xyz"), 28);
    EXPECT_TRUE(hasInk(mixed));
    // The text compared with keeps both spaces around the place where the Thai stood. The
    // difference in width is then owed to the Thai characters alone, which must take up room and
    // not be dropped.
    EXPECT_GT(mixed.width(), drawSample(serif, 0, QStringLiteral("Abc  xyz"), 28).width()) << "the Thai as boxes";
    EXPECT_FALSE(lacksEveryCharacter(serif, 0, QStringLiteral("Abc \u0E2A xyz")));
}

TEST(ReadFontDetails, GivesTheFeaturesOfGsubAndGposWithTheFontsOwnNames)
{
    const FileDetails file = readFontDetails(testFont("details/features_glyph_test.ttf"));
    ASSERT_EQ(file.faces.size(), 1);
    // Features are listed once each, ordered by tag. A name is filled in only where the font
    // carries one of its own, as for ss01; the others stay empty here, and registeredFeatureName
    // supplies the usual name for a tag.
    EXPECT_EQ(file.faces[0].features,
              (QList<OpenTypeFeature>{{"kern", ""}, {"liga", ""}, {"smcp", ""}, {"ss01", "Boxed Digits"}}));
    EXPECT_TRUE(readFontDetails(testFont("aaaa_glyph_test.ttf")).faces[0].features.isEmpty());
    for (const FaceDetails &face : readFontDetails(testFont("collection_glyph_test.ttc")).faces)
        EXPECT_TRUE(face.features.isEmpty());
}

TEST(Features, RegisteredNamesDefaultsAndTheSettingsThatDifferFromThem)
{
    // The numbered families are checked at their edges. ss01 and ss20 have names, ss00 and ss21 do
    // not, cv07 is named without its leading zero, and cv1x is no number. An unknown or empty tag
    // gives an empty name and counts as off by default.
    const struct {
        const char *tag;
        const char *name;
        bool onByDefault;
    } cases[] = {
        {"liga", "Standard ligatures", true},
        {"kern", "Kerning", true},
        {"ccmp", "Glyph composition/decomposition", true},
        {"fina", "Terminal forms", true},
        {"smcp", "Small capitals", false},
        {"onum", "Oldstyle figures", false},
        {"dlig", "Discretionary ligatures", false},
        {"vert", "Vertical alternates", false},
        {"ss01", "Stylistic set 1", false},
        {"ss20", "Stylistic set 20", false},
        {"ss21", "", false},
        {"ss00", "", false},
        {"cv07", "Character variant 7", false},
        {"cv1x", "", false},
        {"zzzz", "", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(registeredFeatureName(c.tag), c.name) << c.tag;
        EXPECT_EQ(isFeatureOnByDefault(c.tag), c.onByDefault) << c.tag;
    }
    // States are matched to features by position, and a setting is returned only where the state
    // differs from the feature's default. In the second check liga is turned off and smcp on, so
    // those two come back, while fina, kern and ss01 are as they would be anyway. In the third
    // only fina and kern have a state, and kern's equals its default.
    const QList<OpenTypeFeature> features{{"fina", ""}, {"kern", ""}, {"liga", ""}, {"smcp", ""}, {"ss01", "Set"}};
    EXPECT_EQ(changedFeatures(features, {true, true, true, false, false}), QList<FeatureSetting>())
        << "at the defaults nothing is set: a script's forms stay where the shaper puts them";
    EXPECT_EQ(changedFeatures(features, {true, true, false, true, false}),
              (QList<FeatureSetting>{{"liga", false}, {"smcp", true}}));
    EXPECT_EQ(changedFeatures(features, {false, true}), (QList<FeatureSetting>{{"fina", false}}))
        << "features without a state keep the default";
}

TEST(DrawSample, ShapesWithTheFontsFeaturesAndTurnsThemOnAndOff)
{
    // features_glyph_test.ttf and zzzz_glyph_test.ttf have the same glyphs; only the first has GSUB and GPOS.
    const QString featured = testFont("details/features_glyph_test.ttf");
    const QString plain = testFont("zzzz_glyph_test.ttf");
    // Each case draws a text with features and names the text that gives the same picture without
    // them. With liga on, "fi" becomes a glyph that looks like F. The AV cases turn kern off
    // because it applies by default and the plain font has no such table.
    const struct {
        const char *text;
        QList<FeatureSetting> features;
        const char *drawnAsPlain; // the same image as this text in the font without features
    } cases[] = {
        {"fi", {}, "F"},                 // liga applies by default
        {"fi", {{"liga", false}}, "fi"}, // and can be turned off
        {"abc", {}, "abc"},
        {"abc", {{"smcp", true}}, "ABC"},
        {"x12", {{"ss01", true}}, "x¤¤"},
        {"AV", {{"kern", false}}, "AV"},
        {"A一V", {{"kern", false}}, "A一V"}, // a missing character is its box in both
    };
    for (const auto &c : cases) {
        const QImage shaped = drawSample(featured, 0, QString::fromUtf8(c.text), 40, {}, c.features);
        // Two null images are equal, so without this check a sample that failed to draw in both
        // fonts would pass.
        ASSERT_FALSE(shaped.isNull()) << c.text;
        EXPECT_EQ(shaped, drawSample(plain, 0, QString::fromUtf8(c.drawnAsPlain), 40)) << c.text;
    }
    // 200 units are 8 pixels at size 40 because the em is 1000 units: 200 * 40 / 1000 = 8. The
    // whole image is narrower by that amount, as V and the right edge move together.
    const QImage kerned = drawSample(featured, 0, QStringLiteral("AV"), 40);
    EXPECT_EQ(kerned.width(), drawSample(plain, 0, QStringLiteral("AV"), 40).width() - 8)
        << "kern moves V 200 units (8 pixels at 40) closer by default";
    EXPECT_EQ(drawSample(plain, 0, QStringLiteral("abc"), 40, {}, {{"smcp", true}}),
              drawSample(plain, 0, QStringLiteral("abc"), 40))
        << "a feature the font lacks changes nothing";
}

TEST(LicenceFileText, IsPlainTextWithItsLinesShortenedAndNeverInterpreted)
{
    const QString folder = test::workDir();
    // Writes a file and returns its path. The open is checked with EXPECT_TRUE, since an ASSERT
    // cannot be used in a lambda that returns a value. Opening for writing alone cuts the file, so
    // the cases can reuse one name without leftovers from a longer text.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(folder + u'/' + QString::fromUtf8(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The limit is in bytes: 4 of "0123456789" gives 0123 and an ellipsis. With a limit of 3 the
    // cut falls inside the two-byte é, and its first half is dropped. Bytes that are not UTF-8
    // become U+FFFD one by one, and a leading byte order mark is removed. The literals are split
    // where the next letter would be read as a hex digit.
    const struct {
        QByteArray bytes;
        qint64 maxBytes;
        const char *text;
    } cases[] = {
        {"Copyright 2024 Foundry\r\n\r\nSIL OPEN FONT LICENSE\tVersion 1.1\n", 1000,
         "Copyright 2024 Foundry\n\nSIL OPEN FONT LICENSE Version 1.1"},
        {"<a href=\"javascript:x\">&amp;</a>\x1b[31m\xe2\x80\xae", 1000,
         "<a href=\"javascript:x\">&amp;</a>\uFFFD[31m\uFFFD"},
        {"caf\xe9 \xff ok", 1000, "caf\uFFFD \uFFFD ok"},
        {"\xef\xbb\xbf"
         "BOM first",
         1000, "BOM first"},
        {"0123456789", 4, "0123\u2026"},
        {"ab\xc3\xa9"
         "cd",
         3, "ab\u2026"}, // a character cut in two is not shown half
        {"", 1000, ""},
    };
    for (const auto &c : cases) {
        const QString path = write("LICENSE.txt", c.bytes);
        EXPECT_EQ(licenceFileText(path, c.maxBytes), QString::fromUtf8(c.text)) << c.bytes.toStdString();
    }
    EXPECT_TRUE(licenceFileText(folder + "/missing.txt").isEmpty());
    EXPECT_TRUE(licenceFileText(folder).isEmpty()) << "a folder";
    // An ASSERT, because a link that was never made would also give an empty text, and the check
    // below would pass for the wrong reason. The target is a readable file, so only the link
    // itself can be what is refused.
    ASSERT_TRUE(QFile::link(write("target.txt", "secret"), folder + "/OFL.txt"));
    EXPECT_TRUE(licenceFileText(folder + "/OFL.txt").isEmpty()) << "a link is not followed";
}

// Debian's variable Inter files (fonts-inter-variable, which tools/install-deps.sh
// --tests installs), as fontconfig lists them, sorted.
QStringList interVariableFiles()
{
    // The pattern holds what a face must match, the Inter family and being variable, and the
    // object set holds what is returned for it, here just the file. Both belong to this function
    // and are freed at the end whether or not the listing succeeds.
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("Inter"));
    FcPatternAddBool(pattern, FC_VARIABLE, FcTrue);
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    QStringList files;
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            // The string belongs to the pattern in the set. decodeName copies it into a QString
            // before the set is destroyed.
            FcChar8 *name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &name) == FcResultMatch)
                files << QFile::decodeName(reinterpret_cast<const char *>(name));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // One file can turn up for several faces, for instance. Sorting afterwards gives the same
    // order on each run, whatever order fontconfig lists them in.
    files.removeDuplicates();
    files.sort();
    return files;
}

constexpr const char *kNoInter = "fontconfig finds no variable Inter: install fonts-inter-variable "
                                 "(tools/install-deps.sh --tests)";

// fontconfig reads each named instance of the file as a face of its own, named
// by the instance's subfamily name; the instance at the default position it
// leaves to the face itself.
TEST(ReadFontDetails, AgreesWithFontconfigOnTheMachinesVariableFont)
{
    const QStringList files = interVariableFiles();
    // With no file the loop would not run at all and the test would pass, so a missing package is
    // reported here together with how to get it.
    ASSERT_FALSE(files.isEmpty()) << kNoInter;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const FileDetails details = readFontDetails(file, QLocale(QLocale::English));
        ASSERT_FALSE(details.faces.isEmpty());
        const FaceDetails &face = details.faces.first();
        EXPECT_FALSE(face.axes.isEmpty());
        EXPECT_FALSE(face.instances.isEmpty());
        // The default of each axis in axis order, the same order as an instance's coordinates, so
        // that the two lists can be compared directly further down.
        QList<double> defaultPosition;
        for (const VariationAxis &axis : face.axes)
            defaultPosition << axis.defaultValue;
        for (const NamedInstance &instance : face.instances) {
            EXPECT_FALSE(instance.name.isEmpty());
            EXPECT_EQ(instance.coordinates.size(), face.axes.size());
        }

        FcFontSet *set = FcFontSetCreate();
        // An id of -1 asks fontconfig for all faces and named instances of the file, added to the
        // set as one pattern each. The encoded file name is a temporary that lives until the call
        // returns.
        FcFreeTypeQueryAll(reinterpret_cast<const FcChar8 *>(QFile::encodeName(file).constData()), -1, nullptr, nullptr,
                           set);
        QList<bool> namedByFontconfig(face.instances.size(), false);
        for (int i = 0; i < set->nfont; ++i) {
            int index = 0;
            FcChar8 *style = nullptr;
            // A zero in the upper 16 bits means the pattern is for the face itself and not for an
            // instance, and a pattern without a style has no name to compare. Both are passed
            // over.
            if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch || (index >> 16) == 0 ||
                FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) != FcResultMatch)
                continue;
            // fontconfig counts instances from 1 and the list from 0, so index 3 << 16 is the
            // instance at position 2. The range is checked before the list is read, and an
            // instance we do not have is reported without ending the test.
            const int instance = (index >> 16) - 1;
            if (instance >= face.instances.size()) {
                ADD_FAILURE() << "fontconfig reads instance " << instance << " of " << face.instances.size();
                continue;
            }
            EXPECT_EQ(face.instances[instance].name, QString::fromUtf8(reinterpret_cast<const char *>(style)));
            EXPECT_EQ(face.instances[instance].faceIndex, index);
            namedByFontconfig[instance] = true;
        }
        FcFontSetDestroy(set);
        for (qsizetype i = 0; i < face.instances.size(); ++i) {
            // The instances fontconfig gave no pattern for. The only accepted reason is that they
            // sit at the default position, so one that was missed for another cause fails here.
            if (!namedByFontconfig[i]) {
                EXPECT_EQ(face.instances[i].coordinates, defaultPosition) << face.instances[i].name.toStdString();
            }
        }
        EXPECT_FALSE(drawSample(file, face.instances.first().faceIndex, QStringLiteral("Abc"), 24).isNull());
    }
}

// fc-scan reads the same records: the names it reports for each face of the
// machine's DejaVu files agree with ours.
TEST(ReadFontDetails, AgreesWithFcScanOnTheMachinesFonts)
{
    // At most three files; mid gives fewer when there are fewer. An empty list is not caught here,
    // but the test of installedFilesOfFamily fails in that case.
    for (const QString &file : installedFilesOfFamily(QStringLiteral("DejaVu Sans")).mid(0, 3)) {
        SCOPED_TRACE(file.toStdString());
        QProcess scan;
        scan.start(QStringLiteral("fc-scan"),
                   {QStringLiteral("--format"), QStringLiteral("%{postscriptname}\n%{fullname[0]}\n"), file});
        ASSERT_TRUE(scan.waitForFinished());
        // The format prints two lines for each face, so the first two belong to face 0, the one
        // read below. Empty output still splits into one empty string, which is why at least two
        // are asked for before indexing.
        const QStringList lines = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n');
        ASSERT_GE(lines.size(), 2);
        const FaceDetails face = readFontDetails(file, QLocale(QLocale::English)).faces.value(0);
        EXPECT_EQ(face.names.postScriptName, lines[0]);
        EXPECT_EQ(face.names.fullName, lines[1]);
    }
}

// Runs a program and returns what it printed. If it does not finish within two minutes, crashes or
// exits with an error, the test is marked as failed with its error output and the result is empty.
// ADD_FAILURE is used because FAIL returns nothing and does not fit a function with a result.
// Callers go on with the empty bytes.
QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// One script in three uses: with files alone it prints their facts as JSON, with --collection it
// joins fonts into a collection, and with --cff it writes a font again with CFF outlines.
QString fontFactsScript() { return test::sourceDir() + QStringLiteral("/tests/support/font_facts.py"); }
const QString kSystemPython = QStringLiteral("/usr/bin/python3"); // the one with Debian's fontTools

// What fontconfig reports of one face: its first family and style, and its languages.
struct ScannedFace {
    QString family;
    QString style;
    QStringList languages;
};

// fc-scan's faces of files, by file and face index; a variable font's
// named instances and its pattern for the whole range are left out (the
// face itself is its default).
std::map<std::pair<QString, int>, ScannedFace> scannedFaces(const QStringList &files)
{
    std::map<std::pair<QString, int>, ScannedFace> faces;
    const QString format = QStringLiteral("%{file}\t%{index}\t%{variable}\t%{family[0]}\t%{style[0]}\t%{lang}\n");
    // One run covers all the files. Each face becomes one line of six fields parted by tabs, and
    // the file name in the first field tells them apart.
    const QByteArray output =
        outputOf(QStringLiteral("fc-scan"), QStringList{QStringLiteral("--format"), format} + files);
    for (const QString &line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // An index such as 65536 has 1 in its upper half and is a named instance, so it is left
        // out, as is a pattern that is marked variable. A line that does not split into six fields
        // is dropped too; the face then has no entry, and expectAgreesWithFontToolsAndFcScan
        // reports it.
        if (fields.size() != 6 || fields[1].toInt() >> 16 != 0 || fields[2] != QLatin1String("False"))
            continue;
        QStringList languages = fields[5].split(u'|', Qt::SkipEmptyParts);
        // fontconfig's order is not relied on. The tags are sorted here because they are compared
        // as a list with those of languageTagsOfFace.
        languages.sort();
        faces[{fields[0], fields[1].toInt()}] = ScannedFace{fields[3], fields[4], languages};
    }
    return faces;
}

// Every text the window shows of a face, against what fontTools read of it.
void expectFaceAgreesWithFontTools(const FaceDetails &face, const QJsonObject &facts)
{
    // The script keys the names by name ID written in decimal. An ID the font lacks reads as an
    // empty string, so the window's field must be empty as well.
    const QJsonObject names = facts["names"].toObject();
    // The window shows every name made plain (line breaks and runs of spaces
    // folded, controls visible, cut when very long); PlainText covers that,
    // so the raw record is made plain the same way here.
    const auto shortName = [&](int id) { return plainText(names[QString::number(id)].toString(), kNameLimit); };
    const auto longText = [&](int id) {
        return plainText(names[QString::number(id)].toString(), kLongTextLimit, true);
    };
    // Ties each name ID to the member that shows it through a pointer to member, so one loop
    // compares them all. longText marks the fields that may run to paragraphs: they keep their
    // line breaks and have the larger limit. A new field in FaceNames is compared only once it has
    // a row here.
    const struct {
        int nameId;
        QString FaceNames::*shown;
        bool longText;
    } fields[] = {
        {0, &FaceNames::copyright, true},
        {1, &FaceNames::family, false},
        {2, &FaceNames::subfamily, false},
        {3, &FaceNames::uniqueId, false},
        {4, &FaceNames::fullName, false},
        {5, &FaceNames::version, false},
        {6, &FaceNames::postScriptName, false},
        {7, &FaceNames::trademark, true},
        {8, &FaceNames::manufacturer, false},
        {9, &FaceNames::designer, false},
        {10, &FaceNames::description, true},
        {11, &FaceNames::vendorUrl, false},
        {12, &FaceNames::designerUrl, false},
        {13, &FaceNames::licence, true},
        {14, &FaceNames::licenceUrl, false},
        {16, &FaceNames::typographicFamily, false},
        {17, &FaceNames::typographicSubfamily, false},
        {19, &FaceNames::sampleText, false},
    };
    for (const auto &field : fields) {
        EXPECT_EQ(face.names.*field.shown, field.longText ? longText(field.nameId) : shortName(field.nameId))
            << "name ID " << field.nameId;
    }
    EXPECT_EQ(face.format, facts["cff"].toBool() ? "OpenType (CFF outlines)" : "TrueType");
    EXPECT_EQ(face.glyphCount, facts["glyphCount"].toInt());
    // Shown trimmed: "RSMS", "RSMS " and "RSMS\0" name the same vendor.
    EXPECT_EQ(face.vendorCode, plainText(facts["vendorCode"].toString(), 4));
    // The script gives null when the face has no embedding bits, which must match an optional
    // without a value. A value of 0 is something else: it means installable.
    EXPECT_EQ(face.fsType.has_value(), !facts["fsType"].isNull());
    if (face.fsType) {
        EXPECT_EQ(*face.fsType, facts["fsType"].toInt());
    }

    const QJsonArray axes = facts["axes"].toArray();
    EXPECT_EQ(face.axes.size(), axes.size());
    // A difference in number is already reported by the line above. Stopping at the shorter list
    // keeps both indexes in range and still compares the axes that exist on both sides; the
    // instances below are handled the same way.
    for (qsizetype i = 0; i < std::min(face.axes.size(), axes.size()); ++i) {
        const QJsonObject axis = axes[i].toObject();
        EXPECT_EQ(face.axes[i],
                  (VariationAxis{axis["tag"].toString(), plainText(axis["name"].toString(), kNameLimit),
                                 axis["minimum"].toDouble(), axis["default"].toDouble(), axis["maximum"].toDouble()}));
    }
    const QJsonArray instances = facts["instances"].toArray();
    EXPECT_EQ(face.instances.size(), instances.size());
    for (qsizetype i = 0; i < std::min(face.instances.size(), instances.size()); ++i) {
        const QJsonObject instance = instances[i].toObject();
        EXPECT_EQ(face.instances[i].name, plainText(instance["name"].toString(), kNameLimit));
        QList<double> coordinates;
        for (const QJsonValue value : instance["coordinates"].toArray())
            coordinates << value.toDouble();
        EXPECT_EQ(face.instances[i].coordinates, coordinates) << face.instances[i].name.toStdString();
    }
    QList<OpenTypeFeature> features;
    for (const QJsonValue value : facts["features"].toArray()) {
        const QJsonObject feature = value.toObject();
        features << OpenTypeFeature{feature["tag"].toString(), plainText(feature["name"].toString(), kNameLimit)};
    }
    // Compared as whole lists, so tags, names and order must all agree with the script's.
    EXPECT_EQ(face.features, features);
}

// fontconfig names a face by its WWS, else typographic, else legacy family
// and style; the window shows the latter two, and the languages as fontconfig
// gives them.
void expectFaceAgreesWithFcScan(const QString &file, const FaceDetails &face, const QJsonObject &facts,
                                const ScannedFace &scanned)
{
    // Name IDs 21 and 22 are read from fontTools' facts because FaceNames is not compared for
    // them: the window does not show them, but fontconfig prefers them, so they are needed to know
    // what it will report.
    const QJsonObject names = facts["names"].toObject();
    const QString wwsFamily = plainText(names["21"].toString(), kNameLimit);
    const QString wwsStyle = plainText(names["22"].toString(), kNameLimit);
    const FaceNames &n = face.names;
    // The first of the three that is not empty wins. A face with the legacy family "X Light" and
    // the typographic family "X" must be scanned as "X". The style follows the same order on its
    // own, so family and style may come from different pairs.
    EXPECT_EQ(scanned.family, !wwsFamily.isEmpty()             ? wwsFamily
                              : !n.typographicFamily.isEmpty() ? n.typographicFamily
                                                               : n.family);
    EXPECT_EQ(scanned.style, !wwsStyle.isEmpty()                 ? wwsStyle
                             : !n.typographicSubfamily.isEmpty() ? n.typographicSubfamily
                                                                 : n.subfamily);
    EXPECT_EQ(languageTagsOfFace(file, face.faceIndex), scanned.languages);
}

// Every text the details window shows of each file agrees with fontTools
// (tests/support/font_facts.py, one run for all files) and, where fontconfig
// reports the same thing, with fc-scan.
void expectAgreesWithFontToolsAndFcScan(const QStringList &files)
{
    // The script is started once for all files, as one start per file would cost far more. If the
    // run fails, the bytes are empty, the object has no entries and each file below reports that
    // fontTools read nothing.
    const QJsonObject facts =
        QJsonDocument::fromJson(outputOf(kSystemPython, QStringList{fontFactsScript()} + files)).object();
    const auto scanned = scannedFaces(files);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject fileFacts = facts[file].toObject();
        const QJsonArray faces = fileFacts["faces"].toArray();
        EXPECT_FALSE(faces.isEmpty()) << "fontTools read nothing";
        const FileDetails details = readFontDetails(file, QLocale(QLocale::English));
        EXPECT_TRUE(details.error.isEmpty()) << details.error.toStdString();
        EXPECT_EQ(details.size, fileFacts["size"].toInteger());
        // The faces are compared by position below, so a file with a different count is reported
        // and left before any index could run past the shorter list.
        if (details.faces.size() != faces.size()) {
            ADD_FAILURE() << details.faces.size() << " faces, fontTools reads " << faces.size();
            continue;
        }
        const QString firstFormat = faces[0].toObject()["cff"].toBool() ? "OpenType (CFF outlines)" : "TrueType";
        // A collection of one face is shown as that face's format.
        QString format = firstFormat;
        // The three forms are, for example, "TrueType collection of 2 faces", "TrueType, variable"
        // and plain "TrueType". The variable suffix is not added to a collection of several faces,
        // and the format of the first face speaks for all of them.
        if (fileFacts["collection"].toBool() && faces.size() > 1)
            format = QStringLiteral("%1 collection of %2 faces").arg(firstFormat).arg(faces.size());
        else if (!faces[0].toObject()["axes"].toArray().isEmpty())
            format += QStringLiteral(", variable");
        EXPECT_EQ(details.format, format);
        for (qsizetype i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE("face " + std::to_string(i));
            EXPECT_EQ(details.faces[i].faceIndex, i);
            expectFaceAgreesWithFontTools(details.faces[i], faces[i].toObject());
            // Looked up by file and face index, the key scannedFaces stored it under. A face that
            // fc-scan does not report is a failure and not a silent skip.
            const auto face = scanned.find({file, int(i)});
            if (face == scanned.end())
                ADD_FAILURE() << "fc-scan reports no face " << i;
            else
                expectFaceAgreesWithFcScan(file, details.faces[i], faces[i].toObject(), face->second);
        }
    }
}

// The first collection fontconfig lists, if the machine has one.
QString machineCollection()
{
    // A pattern with nothing in it matches every font, so this goes through all the files
    // fontconfig knows and keeps those with the extension of a collection, in capitals or not.
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    QStringList collections;
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &name) != FcResultMatch)
                continue;
            const QString file = QFile::decodeName(reinterpret_cast<const char *>(name));
            if (file.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive) ||
                file.endsWith(QLatin1String(".otc"), Qt::CaseInsensitive))
                collections << file;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Sorted so that the same file is chosen on each run. value(0) gives an empty string when
    // there is none, which the caller takes as the sign to build a collection itself.
    collections.sort();
    return collections.value(0);
}

TEST(ReadFontDetails, AgreesWithFontToolsAndFcScanOnRealFiles)
{
    QStringList files;
    // fonts-dejavu-core's files, which tools/install-deps.sh installs.
    for (const char *name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                             "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
        const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QString::fromUtf8(name);
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString() << ": install fonts-dejavu-core";
        files << file;
    }
    const QStringList inter = interVariableFiles();
    ASSERT_FALSE(inter.isEmpty()) << kNoInter;
    files << inter;
    // Without a collection on the machine, two test fonts made into one
    // stand in (fontTools writes it); no CFF font comes with the machine, so
    // a test font drawn again as CFF stands in for one.
    QString collection = machineCollection();
    if (collection.isEmpty()) {
        collection = test::workDir() + QStringLiteral("/details_and_features.ttc");
        // Called for the file it writes, not for its output. A failed run is recorded by outputOf,
        // and the path still goes into the list, so the comparison then fails on it as well.
        outputOf(kSystemPython,
                 {fontFactsScript(), QStringLiteral("--collection"), collection,
                  testFont("details/details_glyph_test.ttf"), testFont("details/features_glyph_test.ttf")});
    }
    const QString cff = test::workDir() + QStringLiteral("/details_glyph_test.otf");
    outputOf(kSystemPython,
             {fontFactsScript(), QStringLiteral("--cff"), cff, testFont("details/details_glyph_test.ttf")});
    // And the only Macintosh Roman names there are.
    files << collection << cff << testFont("details/mac_names_glyph_test.ttf");
    expectAgreesWithFontToolsAndFcScan(files);
}

// Real Noto files, unpacked by tools/bench-fonts.sh (the test setup runs it).
TEST(ReadFontDetails, AgreesWithFontToolsAndFcScanOnNotoFiles)
{
    const QString folder = QStringLiteral("/var/lib/glyphvane-bench/noto");
    // Without the folder the whole test is skipped, but once it is there each file in it is
    // required: a half unpacked set counts as a failure.
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << folder.toStdString() << " is absent: run tools/bench-fonts.sh";
    QStringList files;
    for (const char *name : {"NotoSans-Regular.ttf", "NotoSerif-SemiBoldItalic.ttf", "NotoSansArabic-Bold.ttf",
                             "NotoSansDevanagari-Regular.ttf", "NotoSansArmenian-Light.ttf"}) {
        const QString file = folder + u'/' + QString::fromUtf8(name);
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        files << file;
    }
    // Noto Sans CJK's collection: ten faces, names in four scripts, 20 MB.
    const QString cjk = QStringLiteral("/var/lib/glyphvane-bench/noto-cjk/NotoSansCJK-Bold.ttc");
    // Its absence is recorded as a failure without leaving the test, so the other Noto files are
    // still compared.
    if (QFileInfo(cjk).isFile())
        files << cjk;
    else
        ADD_FAILURE() << cjk.toStdString() << " is absent: run tools/bench-fonts.sh";
    expectAgreesWithFontToolsAndFcScan(files);
}

} // namespace
} // namespace gv::fonts::details
