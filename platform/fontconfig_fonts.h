#pragma once
// What fontconfig knows: the installed faces, the faces inside a font file,
// and re-reading its configuration when font folders changed.
#include <QList>
#include <QString>
#include <QStringList>

namespace gv::fonts::fontconfig {

// The first family name of every installed face (fontconfig's system set; fonts
// an application added for itself are not installed). Unsorted, with repeats.
QStringList installedFaceFamilies();

// The first family name of each face in a font file, each once, in face order;
// the names fontconfig (and so Qt) gives them. Empty for a broken file, and for a
// file whose first face FreeType cannot open with glyphs and a family
// name, or draw a glyph of.
QStringList familiesOfFile(const QString &path);

// A face's first family and style names, as fontconfig gives them, and
// what the style means: fontconfig's weight, slant and width (-1 when the
// face spans a range, as a variable font's default face does). Style names
// differ between makers ("Regular", "Book", "Roman") where these agree.
struct FaceName {
    QString family;
    QString style;
    int weight = -1;
    int slant = -1;
    int width = -1;
    bool operator==(const FaceName &) const = default;
};
// Every face and named instance of a font file, each once, in face order;
// empty for a file familiesOfFile refuses.
QList<FaceName> faceNamesOfFile(const QString &path);

// The first family and style names of every installed face (the system
// set), with repeats.
QList<FaceName> installedFaceNames();

// Everything Open asks of a font file, from one reading of it: its
// families (as familiesOfFile), its first face's style and its faces (as
// faceNamesOfFile). The answers are kept while the file stays unchanged,
// so the three functions above and below read it no more. Safe to call
// from any thread.
struct FileFaces {
    QStringList families;
    QString firstStyle;
    QList<FaceName> faces;
};
FileFaces facesOfFile(const QString &path);

// The style name of a file's first face ("Regular", "Bold Italic"...);
// empty for a broken file.
QString firstStyleOfFile(const QString &path);

// Every folder fontconfig reads fonts from, with the folders below them.
QStringList fontFolders();
// The font folders the configuration names (existing or not), without those below.
QStringList configuredFontFolders();
// The folders holding the configuration files read.
QStringList configFileFolders();
// Whether a program started now would read fonts from folder: it is, or lies
// below, a font folder of the configuration as it stands on disk.
bool scansFolder(const QString &folder);

// The configuration and the font folders read as a program started now reads
// them; reading every folder's cache is the slow part of reinitialize(), and
// this may run on any thread.
class LoadedConfiguration {
public:
    LoadedConfiguration() = default;
    LoadedConfiguration(LoadedConfiguration &&other) noexcept;
    LoadedConfiguration &operator=(LoadedConfiguration &&other) noexcept;
    LoadedConfiguration(const LoadedConfiguration &) = delete;
    LoadedConfiguration &operator=(const LoadedConfiguration &) = delete;
    ~LoadedConfiguration();
    static LoadedConfiguration read();

private:
    friend void reinitialize(LoadedConfiguration loaded);
    void *m_config = nullptr; // an FcConfig of our own reference
};

// Re-reads the configuration and the font folders (picks up installed and
// removed fonts and a changed XDG_DATA_HOME), or makes loaded the one in use
// when it was read already.
void reinitialize(LoadedConfiguration loaded = {});

// Re-reads them when a font folder changed since they were read (checked at
// most every rescan interval, so cheap to call). True when it re-read.
bool bringUpToDate();

// Every family name of the installed face fontconfig matches family to (its
// aliases and defaults applied), first name first; empty when nothing is installed.
QStringList bestMatchFamilies(const QString &family);

// The file of some installed face; empty when there is none.
QString anyInstalledFile();

} // namespace gv::fonts::fontconfig
