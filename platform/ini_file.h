#pragma once
// An INI file with the rules of the classic private-profile functions:
// every write goes to the file at once, names match without regard to case,
// new sections and keys are appended, the first of duplicates wins.
#include <QString>
#include <QStringList>

namespace gv {

// The parsed lines of an INI text; pure, so the rules can be tested on strings.
class IniText {
public:
    explicit IniText(const QString &text = {});

    // Absent key: nullopt-like flag through found; present and empty: "".
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QString toString() const; // lines joined with CR LF, one after each line

    static constexpr int kMaxValueLength = 2047;

private:
    int findSection(const QString &section) const;             // index of the section line or -1
    int findKey(int sectionLine, const QString &key) const;    // index of the key line or -1
    QStringList m_lines;
};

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
    // Throw PlatformError("Unable to write to <name>") when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    const QString &name() const { return m_name; }

private:
    IniText load() const;
    QString m_name;
};

} // namespace gv
