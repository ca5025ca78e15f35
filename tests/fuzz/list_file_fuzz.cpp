// The list-file reader and writer: any bytes parse, entries hold no line
// break, and a list written and read again is the same list.
// Input: the file's bytes.
#include "platform/list_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace gv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList entries = parseListFile(bytes);
    for (const QString &e : entries)
        FUZZ_CHECK(!e.contains(u'\r') && !e.contains(u'\n') && !e.contains(QChar(0)), "an entry is one line");

    const QByteArray written = formatListFile(entries);
    FUZZ_CHECK(parseListFile(written) == entries, "a written list reads back the same");
    FUZZ_CHECK(entries.isEmpty() == written.isEmpty(), "an empty list is 0 bytes");
    if (!written.isEmpty())
        FUZZ_CHECK(written.endsWith("\r\n"), "every entry ends with CR LF");
    FUZZ_CHECK(written.count("\r\n") == entries.size(), "one CR LF per entry");

    // Any entries, line breaks included, stay one line each.
    QStringList wild = entries;
    wild << QStringLiteral("a\r\n[Global]\rb\nc") << QString();
    FUZZ_CHECK(parseListFile(formatListFile(wild)).size() == wild.size(), "one entry per line");

    // Text up to the first byte 0 decides the list; what follows it does not.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        FUZZ_CHECK(parseListFile(bytes.left(nul)) == entries, "reading stops at a byte 0");
    return 0;
}
