#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/code_pages.h"
#include "platform/file_lock.h"
#include "platform/platform_error.h"

#include <QRegularExpression>

namespace gv {
namespace {

bool isSectionLine(const QString &line) { return line.trimmed().startsWith(u'['); }

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a "key=value" line, or a null string for a line without "=".
QString keyName(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniText::IniText(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line adds no line
    for (const QString &line : lines)
        m_lines.append(Line{line, std::nullopt});
}

IniText IniText::fromBytes(const QByteArray &bytes)
{
    IniText text;
    for (TextLine &line : splitTextLines(bytes, &text.m_mark))
        text.m_lines.append(Line{std::move(line.text), std::move(line.bytes)});
    return text;
}

int IniText::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i].text) && sameName(sectionName(m_lines[i].text), section))
            return i;
    return -1;
}

int IniText::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i].text); ++i) {
        const QString name = keyName(m_lines[i].text);
        if (!name.isNull() && sameName(name, key))
            return i;
    }
    return -1;
}

QString IniText::value(const QString &section, const QString &key, bool *found) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (found)
        *found = k >= 0;
    if (k < 0)
        return {};
    const QString &line = m_lines[k].text;
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValueLength);
}

void IniText::setValue(const QString &section, const QString &key, const QString &value)
{
    // Only the first line of a value is ever read back; the rest must not
    // stand in the file as lines of its own, where a font's name could add
    // sections and keys.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    const QString firstLine = value.left(value.indexOf(lineBreak));
    const int s = findSection(section);
    if (s < 0) {
        m_lines << Line{u'[' + section + u']', std::nullopt} << Line{key + u'=' + firstLine, std::nullopt};
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The key as the file spells it, and the blanks around "=", stay.
        const QString &old = m_lines[k].text;
        qsizetype start = old.indexOf(u'=') + 1;
        while (start < old.size() && old.at(start).isSpace())
            ++start;
        const QString line = old.left(start) + firstLine;
        if (line != old) // an unchanged line keeps its bytes
            m_lines[k] = Line{line, std::nullopt};
        return;
    }
    // After the section's last non-blank line, so blank lines before the next section stay there.
    int last = s;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i].text); ++i)
        if (!m_lines[i].text.trimmed().isEmpty())
            last = i;
    m_lines.insert(last + 1, Line{key + u'=' + firstLine, std::nullopt});
}

QString IniText::toString() const
{
    QString out;
    for (const Line &line : m_lines)
        out += line.text + QStringLiteral("\r\n");
    return out;
}

QByteArray IniText::toBytes() const
{
    QByteArray out = m_mark ? QByteArray(kUtf8Mark) : QByteArray();
    for (const Line &line : m_lines)
        out += (line.bytes ? *line.bytes : line.text.toUtf8()) + "\r\n";
    return out;
}

void writeClosingKeys(IniText &onDisk, const IniText &readAtStart, const QString &section,
                      const QList<ClosingKey> &keys)
{
    for (const ClosingKey &k : keys) {
        if (k.atStart && *k.atStart == k.atClose) {
            bool onDiskFound = false, readFound = false;
            const QString now = onDisk.value(section, k.key, &onDiskFound);
            const QString then = readAtStart.value(section, k.key, &readFound);
            if (onDiskFound && (!readFound || now != then))
                continue; // another copy's change, and this copy made none
        }
        onDisk.setValue(section, k.key, k.atClose);
    }
}

int parseIniInteger(const QString &text, int fallback)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty() || t.front().isSpace() || t.front() == u'-' || t.front() == u'+')
        return fallback;
    // toULongLong would take a second prefix ("$0x10"); the digits must follow the first one.
    if (base == 16 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return fallback;
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return fallback;
    if (base == 16) {
        // Hexadecimal text names the 32-bit pattern: "$FFFFFFFF" is -1.
        if (magnitude > 0xFFFFFFFFull)
            return fallback;
        // Negated as a 32-bit pattern too: "-$80000000" is INT_MIN, not an overflow.
        const quint32 pattern = quint32(magnitude);
        return qint32(negative ? 0u - pattern : pattern);
    }
    if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return fallback;
    return negative ? int(-qlonglong(magnitude)) : int(magnitude);
}

IniFile::IniFile(QString name) : m_name(std::move(name)) {}

IniText IniFile::load() const { return IniText::fromBytes(readWholeFile(m_name)); }

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    bool found = false;
    const QString v = load().value(section, key, &found);
    return found ? v : fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    return parseIniInteger(readString(section, key, QString()), fallback);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    update([&](IniText &text) { text.setValue(section, key, value); });
}

void IniFile::update(const std::function<void(IniText &)> &change)
{
    // Refused before the lock, so that nothing at all is made beside another user's link.
    if (const QString refusal = writeRefusal(m_name); !refusal.isEmpty())
        throw PlatformError(withReason(unableToWriteTo(m_name), refusal));
    // Read under the lock, so what another copy wrote meanwhile is kept.
    const FileLock lock(m_name);
    if (!lock.locked())
        throw PlatformError(lock.heldElsewhere() ? lockedElsewhere(unableToWriteTo(m_name))
                                                 : withReason(unableToWriteTo(m_name), lock.refusal()));
    IniText text = load();
    change(text);
    QString refusal;
    if (!writeFileAtomically(m_name, text.toBytes(), &refusal))
        throw PlatformError(withReason(unableToWriteTo(m_name), refusal));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

} // namespace gv
