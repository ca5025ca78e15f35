#include "platform/settings.h"

namespace gv::settings {
namespace {

const QString kGlobal = QStringLiteral("Global");
const QString kTable = QStringLiteral("GlyphVane");
const QString kPreview = QStringLiteral("PrevOptions");

QString yesNo(bool value) { return value ? kYes : QStringLiteral("No"); }

// Records that the program ran and which window closed it.
void writeGlobal(IniFile &ini, const QString &currentApp)
{
    ini.writeString(kGlobal, QStringLiteral("CurrentApp"), currentApp);
    ini.writeString(kGlobal, QStringLiteral("Installed"), kYes);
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

void storeTableClose(IniFile &ini, const TableSection &s)
{
    writeGlobal(ini, kCurrentAppTable);
    const auto number = [&ini](const char *key, int value) {
        ini.writeString(kTable, QLatin1String(key), QString::number(value));
    };
    number("Width", s.width);
    number("Height", s.height);
    number("Left", s.left);
    number("Top", s.top);
    ini.writeString(kTable, QStringLiteral("ActiveFont"), s.activeFont);
    number("FontsPoz", s.fontsPoz);
    number("FavFontsPoz", s.favFontsPoz);
    ini.writeString(kTable, QStringLiteral("Sample"), s.sample);
    number("FontSize", s.fontSize);
    number("CellSize", s.cellSize);
    number("ScrollerPoz", s.scrollerPoz);
    ini.writeString(kTable, QStringLiteral("ShowTable"), yesNo(s.showTable));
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

void storePreviewClose(IniFile &ini, const PreviewSection &s)
{
    ini.writeString(kPreview, QStringLiteral("Active"), kYes);
    ini.writeString(kPreview, QStringLiteral("SampleText"), s.sampleText);
    ini.writeInteger(kPreview, QStringLiteral("Top"), s.position.y());
    ini.writeInteger(kPreview, QStringLiteral("Left"), s.position.x());
    ini.writeInteger(kPreview, QStringLiteral("Width"), s.size.width());
    ini.writeInteger(kPreview, QStringLiteral("Height"), s.size.height());
    ini.writeInteger(kPreview, QStringLiteral("FontNameSize"), s.fontNameSize);
    ini.writeInteger(kPreview, QStringLiteral("FileNameSize"), s.fileNameSize);
    ini.writeInteger(kPreview, QStringLiteral("SampleTextSize"), s.sampleTextSize);
    writeGlobal(ini, kCurrentAppPreview);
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
