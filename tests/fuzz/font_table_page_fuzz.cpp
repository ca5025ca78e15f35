// The HTML character table: whatever the font name, the page keeps its 330
// lines and 225 cells, and the name reads back exactly from the title, the
// heading and every Face attribute without being able to leave them.
// Input: the font name (UTF-8).
#include "documents/font_table_page.h"
#include "tests/fuzz/fuzz_support.h"

using namespace gv::documents;

using namespace gv;

namespace {

// The text between prefix and suffix of line, read back as HTML text.
std::optional<QString> between(const QByteArray &line, const QByteArray &prefix, const QByteArray &suffix)
{
    FUZZ_CHECK(line.startsWith(prefix) && line.endsWith(suffix), "the line keeps its fixed parts");
    return fuzz::readHtmlText(line.mid(prefix.size(), line.size() - prefix.size() - suffix.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray page = fontTablePage(name);
    FUZZ_CHECK(page.endsWith("\r\n"), "the last line ends with CR LF");
    if (name.contains(u'\r') || name.contains(u'\n'))
        return 0; // a multi-line name adds lines; what follows counts lines

    QList<QByteArray> lines = page.split('\n');
    lines.removeLast(); // after the last CR LF
    FUZZ_CHECK(lines.size() == 330, "330 lines");
    for (const QByteArray &l : lines)
        FUZZ_CHECK(l.endsWith('\r'), "every line ends with CR LF");
    const auto line = [&](int n) { return lines.at(n - 1).chopped(1); };

    FUZZ_CHECK(between(line(1), "<HTML><HEAD><TITLE>", "</Title>") == name, "the title holds the name");
    FUZZ_CHECK(between(line(11), "<Div Align=Center><Font Color=#AA0000 Size=+3>", "</Font><BR>") == name,
               "the heading holds the name");
    const QByteArray written = line(1).mid(19, line(1).size() - 19 - 8);
    int cells = 0;
    for (int n = 14; n <= 328; ++n) {
        const QByteArray l = line(n);
        if (l == "<TR>" || l == "</TR>")
            continue;
        const QByteArray start = "<TD Width=20% Align=Center VAlign=Middle><Font Face=\"";
        const qsizetype close = l.lastIndexOf("\">");
        FUZZ_CHECK(l.startsWith(start) && close >= start.size(), "a cell line");
        // The same bytes as the title, which read back as the name.
        FUZZ_CHECK(l.mid(start.size(), close - start.size()) == written, "Face holds the name");
        ++cells;
    }
    FUZZ_CHECK(cells == 225, "225 cells");
    return 0;
}
