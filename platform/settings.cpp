#include "platform/settings.h"

namespace gv::settings {
namespace {

const QString kGlobal = QStringLiteral("Global");
const QString kTable = QStringLiteral("GlyphVane");
const QString kPreview = QStringLiteral("PrevOptions");

QString yesNo(bool value) { return value ? kYes : QStringLiteral("No"); }

// Records that the program ran and which window closed it.
void writeGlobal(IniText &ini, const QString &currentApp)
{
    ini.setValue(kGlobal, QStringLiteral("CurrentApp"), currentApp);
    ini.setValue(kGlobal, QStringLiteral("Installed"), kYes);
}

void tableClose(IniText &ini, const TableSection &s)
{
    writeGlobal(ini, kCurrentAppTable);
    const auto number = [&ini](const char *key, int value) {
        ini.setValue(kTable, QLatin1String(key), QString::number(value));
    };
    number("Width", s.width);
    number("Height", s.height);
    number("Left", s.left);
    number("Top", s.top);
    ini.setValue(kTable, QStringLiteral("ActiveFont"), s.activeFont);
    number("FontsPoz", s.fontsPoz);
    number("FavFontsPoz", s.favFontsPoz);
    ini.setValue(kTable, QStringLiteral("Sample"), s.sample);
    number("FontSize", s.fontSize);
    number("CellSize", s.cellSize);
    number("ScrollerPoz", s.scrollerPoz);
    ini.setValue(kTable, QStringLiteral("ShowTable"), yesNo(s.showTable));
}

void previewClose(IniText &ini, const PreviewSection &s)
{
    const auto number = [&ini](const char *key, int value) {
        ini.setValue(kPreview, QLatin1String(key), QString::number(value));
    };
    ini.setValue(kPreview, QStringLiteral("Active"), kYes);
    ini.setValue(kPreview, QStringLiteral("SampleText"), s.sampleText);
    number("Top", s.position.y());
    number("Left", s.position.x());
    number("Width", s.size.width());
    number("Height", s.size.height());
    number("FontNameSize", s.fontNameSize);
    number("FileNameSize", s.fileNameSize);
    number("SampleTextSize", s.sampleTextSize);
    writeGlobal(ini, kCurrentAppPreview);
}

} // namespace

GlobalSection readGlobal(const IniFile &ini)
{
    return {ini.readString(kGlobal, QStringLiteral("Installed"), QString()),
            ini.readString(kGlobal, QStringLiteral("CurrentApp"), QString())};
}

bool hasStoredState(const IniFile &ini) { return readGlobal(ini).installed == kYes; }

TableSection readTableSection(const IniFile &ini)
{
    TableSection s;
    const auto number = [&ini](const char *key, int fallback) {
        return ini.readInteger(kTable, QLatin1String(key), fallback);
    };
    s.width = number("Width", s.width);
    s.height = number("Height", s.height);
    s.left = number("Left", s.left);
    s.top = number("Top", s.top);
    s.activeFont = ini.readString(kTable, QStringLiteral("ActiveFont"), QString());
    s.fontsPoz = number("FontsPoz", s.fontsPoz);
    s.sample = ini.readString(kTable, QStringLiteral("Sample"), s.sample);
    s.fontSize = number("FontSize", s.fontSize);
    s.cellSize = number("CellSize", s.cellSize);
    s.scrollerPoz = number("ScrollerPoz", s.scrollerPoz);
    s.favFontsPoz = number("FavFontsPoz", s.favFontsPoz);
    s.showTable = ini.readString(kTable, QStringLiteral("ShowTable"), QString()) == kYes;
    return s;
}

// A close is one change of the file: two copies closing together cannot
// interleave their keys, and a kill leaves all of them or none.
void storeTableClose(IniFile &file, const TableSection &s)
{
    file.update([&s](IniText &ini) { tableClose(ini, s); });
}

bool readPreviewSection(const IniFile &ini, PreviewSection &s)
{
    if (ini.readString(kPreview, QStringLiteral("Active"), QString()) != kYes)
        return false;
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
    return true;
}

void storePreviewClose(IniFile &file, const PreviewSection &s)
{
    file.update([&s](IniText &ini) { previewClose(ini, s); });
}

QString readInitialOpenDir(const IniFile &ini)
{
    return ini.readString(kPreview, QStringLiteral("InitialOpenDir"), kDefaultDialogFolder);
}

void writeInitialOpenDir(IniFile &ini, const QString &folder)
{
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
