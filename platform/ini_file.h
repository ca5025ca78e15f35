#pragma once
// An INI file with the rules of the classic private-profile functions:
// every write goes to the file at once, names match without regard to case,
// new sections and keys are appended, the first of duplicates wins.
//
// The file may be shared by several running copies (and by the old Windows
// build): each change is one read-modify-write under the file's lock, and a
// line the change does not touch keeps its bytes, whatever their encoding.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace gv {

// The parsed lines of an INI text; pure, so the rules can be tested on strings.
class IniText {
public:
    explicit IniText(const QString &text = {});
    // Decided line by line: valid UTF-8 is UTF-8, any other line windows-1251.
    static IniText fromBytes(const QByteArray &bytes);

    // Absent key: nullopt-like flag through found; present and empty: "".
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    // A key already there keeps its place and its spelling; only the value changes.
    void setValue(const QString &section, const QString &key, const QString &value);
    QString toString() const; // lines joined with CR LF, one after each line
    // As toString, in UTF-8, but a line read by fromBytes and not changed
    // since keeps the bytes it was read from.
    QByteArray toBytes() const;

    static constexpr int kMaxValueLength = 2047;

private:
    int findSection(const QString &section) const;          // index of the section line or -1
    int findKey(int sectionLine, const QString &key) const; // index of the key line or -1
    struct Line {
        QString text;
        std::optional<QByteArray> bytes; // as read; none for a line written here
    };
    QList<Line> m_lines;
    bool m_mark = false; // the file began with a byte-order mark
};

// One key a window's close writes: its value when this copy read the file
// (nullopt when it never did) and its value now.
struct ClosingKey {
    QString key;
    std::optional<QString> atStart;
    QString atClose;
};

// Writes a close's keys of section into onDisk, the file as it is now;
// readAtStart is the file as this copy read it. A key this copy left as it
// was keeps what another copy wrote there since; every other key gets this
// copy's value. A copy alone thus writes exactly what it always wrote, and
// of two copies neither loses what it changed (a key both changed: the later close).
void writeClosingKeys(IniText &onDisk, const IniText &readAtStart, const QString &section,
                      const QList<ClosingKey> &keys);

// Integer text as the classic readers take it: decimal with an optional sign,
// or hexadecimal after "$", "0x" or "0X"; anything else gives fallback.
int parseIniInteger(const QString &text, int fallback);

class IniFile {
public:
    // name is the path as the program opens it; it is also the name the
    // "Unable to write to %s" message shows.
    explicit IniFile(QString name);

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // Throw PlatformError("Unable to write to <name>") when the file cannot be
    // written; the reason follows in brackets when it is another user's link
    // or lock file, which is never used.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Several writes as one change of the file: change gets the file as it
    // is now, read under the lock, and what it leaves replaces the file.
    // Throws as writeString; nothing is written then.
    void update(const std::function<void(IniText &)> &change);

    const QString &name() const { return m_name; }
    // The file as it is now (empty when missing or unreadable).
    IniText load() const;

private:
    QString m_name;
};

} // namespace gv
