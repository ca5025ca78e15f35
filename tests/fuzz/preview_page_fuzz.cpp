// The saved preview as HTML: for any family names, paths and sample text,
// the page has 2 + 6 per font lines and every inserted text reads back
// exactly without being able to leave its place.
// Input: sample \0 count \0 then family \0 path \0 pairs.
#include "documents/preview_page.h"
#include "tests/fuzz/fuzz_support.h"

using namespace gv::documents;

using namespace gv;

// Turns the input into a font list, builds the page once and then takes it apart line by line. The
// closing tags are checked for every input. The line positions hold only while no inserted text
// has a line break of its own, so such inputs stop after that check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Fields in(data, size);
    const QString sample = in.next();
    const int listCount = in.next().toInt();
    QList<documents::FontEntry> fonts;
    // The cap of 64 pairs keeps the page to 2 + 6 * 64 = 386 lines, however long the input is.
    while (!in.atEnd() && fonts.size() < 64) {
        const QString family = in.next();
        fonts.append({family, in.next()});
    }

    const QByteArray page = previewPage(fonts, listCount, sample);
    FUZZ_CHECK(page.endsWith("</Body></Html>\r\n"), "the page ends complete");
    bool multiLine = sample.contains(u'\r') || sample.contains(u'\n');
    for (const auto &f : fonts)
        multiLine = multiLine || f.family.contains(u'\r') || f.family.contains(u'\n') || f.path.contains(u'\r') ||
                    f.path.contains(u'\n');
    if (multiLine)
        return 0;

    // The last CR LF is cut off first, or split would add an empty piece at the end. The lines
    // before the last keep their '\r', which the checks below count on.
    const QList<QByteArray> lines = page.left(page.size() - 2).split('\n');
    FUZZ_CHECK(lines.size() == 2 + 6 * fonts.size(), "2 + 6 lines per font");
    FUZZ_CHECK(lines.first().contains("Fonts \xb7 " + QByteArray::number(listCount) + "</title>"), "the count");
    // Drops the '\r', checks the markup on both sides and decodes what stands between.
    const auto text = [](const QByteArray &line, const QByteArray &prefix, const QByteArray &suffix) {
        const QByteArray l = line.chopped(1);
        FUZZ_CHECK(l.startsWith(prefix) && l.endsWith(suffix), "the line keeps its fixed parts");
        return fuzz::readHtmlText(l.mid(prefix.size(), l.size() - prefix.size() - suffix.size()));
    };
    for (qsizetype k = 0; k < fonts.size(); ++k) {
        const qsizetype at = 1 + 6 * k;
        FUZZ_CHECK(text(lines.at(at), "<B>", "</B><BR>") == fonts[k].family, "family line");
        FUZZ_CHECK(lines.at(at + 1) == "<Font Face=Arial Size=-1>\r", "fixed line");
        FUZZ_CHECK(text(lines.at(at + 2), "", "</Font><BR>") == fonts[k].path, "path line");
        FUZZ_CHECK(text(lines.at(at + 3), "<Font Size=+5 Face=\"", "\" Size=-1>") == fonts[k].family, "Face attribute");
        FUZZ_CHECK(text(lines.at(at + 4), "", "</Font><BR>") == sample, "sample line");
        FUZZ_CHECK(lines.at(at + 5) == "<HR>\r", "rule line");
    }
    return 0;
}
