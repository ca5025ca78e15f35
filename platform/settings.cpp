/*
 * Reads and stores the state of the table and preview windows as sections of an ini file that
 * several running copies may share. Reading a section fills its struct and also records the file
 * text and the values as they were then. A close compares its values with that record inside one
 * file update, then makes what it wrote the new record. A section should therefore be read before
 * it is first closed, or the close has no starting values to compare with. The dialog folders
 * bypass this and are written singly.
 */
#include "platform/settings.h"

#include <QFileInfo>
#include <QHash>
#include <optional>
#include <utility>

namespace gv::settings {
namespace {

const QString kGlobal = QStringLiteral("Global");
const QString kTable = QStringLiteral("GlyphVane");
const QString kPreview = QStringLiteral("PrevOptions");

QString yesNo(bool value) { return value ? kYes : QStringLiteral("No"); }

// The readers of IniFile, on one reading of the file.
struct IniReader {
    // Held by reference, so the IniText must outlive the reader.
    const IniText &text;
    QString readString(const QString &section, const QString &key, const QString &fallback) const
    {
        bool found = false;
        const QString v = text.value(section, key, &found);
        // A key that is present but empty returns its empty text; the fallback is for a missing
        // key only.
        return found ? v : fallback;
    }
    int readInteger(const QString &section, const QString &key, int fallback) const
    {
        return parseIniInteger(readString(section, key, QString()), fallback);
    }
};

// Records that the program ran and which window closed it.
void writeGlobal(IniText &ini, const QString &currentApp)
{
    ini.setValue(kGlobal, QStringLiteral("CurrentApp"), currentApp);
    ini.setValue(kGlobal, QStringLiteral("Installed"), kYes);
}

// A section's keys in the order a close writes them, with their text.
using SectionValues = QList<std::pair<QString, QString>>;

// Used both when the section is read and when it is closed. storeClose pairs the two lists by
// position, so the names and their order must not depend on the values.
SectionValues tableValues(const TableSection &s)
{
    const auto number = [](int value) { return QString::number(value); };
    return {{QStringLiteral("Width"), number(s.width)},
            {QStringLiteral("Height"), number(s.height)},
            {QStringLiteral("Left"), number(s.left)},
            {QStringLiteral("Top"), number(s.top)},
            {QStringLiteral("ActiveFont"), s.activeFont},
            {QStringLiteral("FontsPoz"), number(s.fontListRow)},
            {QStringLiteral("FavFontsPoz"), number(s.favouritesRow)},
            {QStringLiteral("Sample"), s.sample},
            {QStringLiteral("FontSize"), number(s.fontSize)},
            {QStringLiteral("CellSize"), number(s.cellSize)},
            {QStringLiteral("ScrollerPoz"), number(s.tableScroll)},
            {QStringLiteral("ShowTable"), yesNo(s.showTable)}};
}

SectionValues previewValues(const PreviewSection &s)
{
    const auto number = [](int value) { return QString::number(value); };
    // Marks the section as active, without which readPreviewSection ignores the other keys.
    return {{QStringLiteral("Active"), kYes},
            {QStringLiteral("SampleText"), s.sampleText},
            {QStringLiteral("Top"), number(s.position.y())},
            {QStringLiteral("Left"), number(s.position.x())},
            {QStringLiteral("Width"), number(s.size.width())},
            {QStringLiteral("Height"), number(s.size.height())},
            {QStringLiteral("FontNameSize"), number(s.fontNameSize)},
            {QStringLiteral("FileNameSize"), number(s.fileNameSize)},
            {QStringLiteral("SampleTextSize"), number(s.sampleTextSize)}};
}

// A window's section as this copy last read or wrote it: the file then and
// the section's values then. Another copy may change the file meanwhile; a
// close carries over only what this copy changed since.
struct SectionAsRead {
    IniText file;
    SectionValues values;
};

// The absolute path lets relative and full names of one file share a record, and the lower case
// does the same for section names. For PrevOptions in /tmp/a.ini the key is "/tmp/a.ini", a line
// break, then "prevoptions".
QString sectionRecordName(const IniFile &file, const QString &section)
{
    return QFileInfo(file.name()).absoluteFilePath() + u'\n' + section.toLower();
}

// One table for the whole process, so a section read through one IniFile object is known when it
// is closed through another on the same file.
QHash<QString, SectionAsRead> &sectionsAsRead()
{
    static QHash<QString, SectionAsRead> sections;
    return sections;
}

// One change of the file (IniFile::update), so two copies closing together
// cannot interleave their keys, and a kill leaves all of them or none.
// [Global] names the window closed last: the later close's, whatever changed.
enum class GlobalGoes { First, Last };
void storeClose(IniFile &file, const QString &section, const SectionValues &values, const QString &currentApp,
                GlobalGoes global)
{
    const QString record = sectionRecordName(file, section);
    const auto read = sectionsAsRead().constFind(record);
    const bool known = read != sectionsAsRead().cend();
    QList<ClosingKey> keys;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Stays unset when this copy has no earlier value for the key. With a width read as 800
        // and now 900, the entry is "Width", "800", "900".
        std::optional<QString> atStart;
        // value(i) gives an empty pair past the end of the list, so the name check also guards the
        // direct index that follows.
        if (known && read->values.value(i).first == values[i].first)
            atStart = read->values[i].second;
        keys.append({values[i].first, atStart, values[i].second});
    }
    // Copied before the insert below, which may invalidate the iterator read.
    const IniText readAtStart = known ? read->file : IniText();
    IniText written;
    file.update([&](IniText &ini) {
        if (global == GlobalGoes::First)
            writeGlobal(ini, currentApp);
        writeClosingKeys(ini, readAtStart, section, keys);
        if (global == GlobalGoes::Last)
            writeGlobal(ini, currentApp);
        // Taken after both writes, so the record includes [Global] and whatever other copies had
        // put in the file.
        written = ini;
    });
    // Reached only when update returns. An exception leaves the old record in place, so a later
    // close still compares with the earlier values.
    sectionsAsRead().insert(record, {written, values});
}

} // namespace

GlobalSection readGlobal(const IniFile &ini)
{
    return {ini.readString(kGlobal, QStringLiteral("Installed"), QString()),
            ini.readString(kGlobal, QStringLiteral("CurrentApp"), QString())};
}

// The comparison is case-sensitive, and a missing key reads as empty.
bool hasStoredState(const IniFile &ini) { return readGlobal(ini).installed == kYes; }

TableSection readTableSection(const IniFile &file)
{
    // Loaded once, so the values and the recorded text come from the same state of the file, even
    // if another copy writes meanwhile.
    const IniText text = file.load();
    const IniReader ini{text};
    TableSection s;
    const auto number = [&ini](const char *key, int fallback) {
        return ini.readInteger(kTable, QLatin1String(key), fallback);
    };
    // The struct's initial values serve as the fallbacks, so the defaults are set where
    // TableSection is declared.
    s.width = number("Width", s.width);
    s.height = number("Height", s.height);
    s.left = number("Left", s.left);
    s.top = number("Top", s.top);
    s.activeFont = ini.readString(kTable, QStringLiteral("ActiveFont"), QString());
    s.fontListRow = number("FontsPoz", s.fontListRow);
    s.sample = ini.readString(kTable, QStringLiteral("Sample"), s.sample);
    s.fontSize = number("FontSize", s.fontSize);
    s.cellSize = number("CellSize", s.cellSize);
    s.tableScroll = number("ScrollerPoz", s.tableScroll);
    s.favouritesRow = number("FavFontsPoz", s.favouritesRow);
    // A missing key reads as false here, whatever the struct starts with.
    s.showTable = ini.readString(kTable, QStringLiteral("ShowTable"), QString()) == kYes;
    // Records the values as the window received them, not the raw text. A missing FontSize is
    // recorded as its default, so closing without a change gives equal text on both sides.
    sectionsAsRead().insert(sectionRecordName(file, kTable), {text, tableValues(s)});
    return s;
}

void storeTableClose(IniFile &file, const TableSection &s)
{
    storeClose(file, kTable, tableValues(s), kCurrentAppTable, GlobalGoes::First);
}

// s brings the defaults in and takes the result out. It is left untouched when the section is not
// active, and each missing key keeps the value s came with.
bool readPreviewSection(const IniFile &file, PreviewSection &s)
{
    const IniText text = file.load();
    const IniReader ini{text};
    const bool active = ini.readString(kPreview, QStringLiteral("Active"), QString()) == kYes;
    if (!active) {
        // What the window shows instead is what this copy started from.
        sectionsAsRead().insert(sectionRecordName(file, kPreview), {text, previewValues(s)});
        return false;
    }
    const auto number = [&ini](const char *key, int fallback) {
        return ini.readInteger(kPreview, QLatin1String(key), fallback);
    };
    s.sampleText = ini.readString(kPreview, QStringLiteral("SampleText"), s.sampleText);
    s.position.setY(number("Top", s.position.y()));
    s.position.setX(number("Left", s.position.x()));
    s.size.setWidth(number("Width", s.size.width()));
    s.size.setHeight(number("Height", s.size.height()));
    s.fontNameSize = number("FontNameSize", s.fontNameSize);
    s.fileNameSize = number("FileNameSize", s.fileNameSize);
    s.sampleTextSize = number("SampleTextSize", s.sampleTextSize);
    // Done after s is filled, so the record holds what the window will show.
    sectionsAsRead().insert(sectionRecordName(file, kPreview), {text, previewValues(s)});
    return true;
}

void storePreviewClose(IniFile &file, const PreviewSection &s)
{
    storeClose(file, kPreview, previewValues(s), kCurrentAppPreview, GlobalGoes::Last);
}

// Read whether or not the section is active. The folder is not in previewValues, so
// storePreviewClose does not list it among the keys it stores.
QString readInitialOpenDir(const IniFile &ini)
{
    return ini.readString(kPreview, QStringLiteral("InitialOpenDir"), kDefaultDialogFolder);
}

void writeInitialOpenDir(IniFile &ini, const QString &folder)
{
    // Goes to the file at once instead of waiting for the window to close.
    ini.writeString(kPreview, QStringLiteral("InitialOpenDir"), folder);
}

QString readInitialSaveDir(const IniFile &ini)
{
    return ini.readString(kPreview, QStringLiteral("InitialSaveDir"), kDefaultDialogFolder);
}

void writeInitialSaveDir(IniFile &ini, const QString &folder)
{
    ini.writeString(kPreview, QStringLiteral("InitialSaveDir"), folder);
}

} // namespace gv::settings
