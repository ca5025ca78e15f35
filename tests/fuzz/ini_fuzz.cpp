// The INI reader and writer: any file text parses, writing a key and
// reading it back gives the value, other keys keep theirs, and the text
// written reads back the same. Input: section \0 key \0 value \0 file bytes.
#include "platform/code_pages.h"
#include "platform/ini_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <QRegularExpression>
#include <climits>
#include <optional>

using namespace gv;

namespace {

// A name the private-profile format can carry: no line break, no "=" in a
// key or "]" in a section, nothing trimmed away, not taken for a section line.
bool cleanName(const QString &name, QChar forbidden)
{
    return !name.isEmpty() && name == name.trimmed() && !name.contains(u'\r') && !name.contains(u'\n') &&
           !name.contains(forbidden) && !name.startsWith(u'[') && !name.contains(u'=');
}

// Values come back as written only without line breaks, outer blanks and a
// pair of outer quotes, and up to 2047 characters.
bool cleanValue(const QString &value)
{
    return value == value.trimmed() && !value.contains(u'\r') && !value.contains(u'\n') &&
           !(value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) &&
           value.size() <= IniText::kMaxValueLength;
}

// An independent reading of the integer rules, to hold parseIniInteger to.
std::optional<int> referenceInteger(const QString &text)
{
    // The text ends at a byte 0, as a C string does.
    QString t = text.left(text.indexOf(QChar(0)));
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        base = 16;
        t.remove(0, 2);
    }
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t' || t.back() == u'\n' || t.back() == u'\r' ||
                            t.back() == u'\v' || t.back() == u'\f'))
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    unsigned long long magnitude = 0;
    for (QChar c : t) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        const auto v = qint32(quint32(magnitude));
        return negative ? int(0u - quint32(v)) : v;
    }
    const long long v = negative ? -(long long)magnitude : (long long)magnitude;
    if (v > INT_MAX || v < INT_MIN)
        return std::nullopt;
    return int(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Fields in(data, size);
    const QString section = in.next();
    const QString key = in.next();
    const QString value = in.next();
    const QByteArray file = in.rest();

    // Reading a damaged file never fails, and its text is stable once written.
    const IniText parsed(decodeUtf8OrWindows1251(file));
    const QString written = parsed.toString();
    FUZZ_CHECK(IniText(written).toString() == written, "written text reads back the same");
    const QString before = parsed.value(section, key);
    FUZZ_CHECK(before.size() <= IniText::kMaxValueLength, "values are cut at 2047 characters");

    // Integers: a value read as an integer follows the rules exactly.
    for (const QString &text : {value, before}) {
        const std::optional<int> expected = referenceInteger(text);
        const int got = parseIniInteger(text, 12345);
        if (expected)
            FUZZ_CHECK(got == *expected, "integer text converts as the rules say");
        else
            FUZZ_CHECK(got == 12345 && parseIniInteger(text, -7) == -7, "anything else gives the default");
    }

    // Writing any value adds at most the section and the key's line: a value
    // never brings lines of its own.
    if (cleanName(section, u']') && cleanName(key, u'=')) {
        IniText any = parsed;
        any.setValue(section, key, value);
        const auto lines = [](const IniText &t) { return t.toString().count(QStringLiteral("\r\n")); };
        FUZZ_CHECK(lines(any) <= lines(parsed) + 2, "a value adds no lines of its own");
    }

    // Writing: the value reads back and no other key of the file changes.
    if (cleanName(section, u']') && cleanName(key, u'=') && cleanValue(value)) {
        IniText changed = parsed;
        changed.setValue(section, key, value);
        bool found = false;
        FUZZ_CHECK(changed.value(section, key, &found) == value && found, "a written value reads back");
        const IniText reread(changed.toString());
        FUZZ_CHECK(reread.value(section, key) == value, "a written value survives the file");
        const QString otherKey = key + QStringLiteral("x");
        if (cleanName(otherKey, u'=')) {
            bool wasFound = false, isFound = false;
            const QString was = parsed.value(section, otherKey, &wasFound);
            FUZZ_CHECK(reread.value(section, otherKey, &isFound) == was && wasFound == isFound,
                       "writing one key leaves another alone");
        }
        // A second write replaces, it does not add a line.
        IniText twice = changed;
        twice.setValue(section, key, value);
        FUZZ_CHECK(twice.toString() == changed.toString(), "rewriting the same value changes nothing");
    }
    return 0;
}
