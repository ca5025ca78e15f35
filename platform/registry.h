#pragma once
// A small typed key/value store standing in for the system registry,
// persisted in one file in the user's data folder.
#include <QString>
#include <memory>

namespace gv {

// The two keys the system would have.
inline const QString kFontsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts");
inline const QString kShellFoldersKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// One opened key. Writes are flushed (atomically) when the key is released,
// i.e. on close() or destruction; close() throws on failure, the destructor never does.
class RegistryKey {
public:
    // Opens an existing key; returns null when it does not exist (never creates).
    static std::unique_ptr<RegistryKey> open(const QString &path);
    ~RegistryKey();

    // Throws PlatformError("Failed to set data for '<name>'").
    void writeString(const QString &name, const QString &data);
    // Absent value: empty. Not a string: throws PlatformError("Invalid data type for '<name>'").
    QString readString(const QString &name) const;
    void deleteValue(const QString &name);
    bool valueExists(const QString &name) const;
    // Flushes pending writes; throws PlatformError("Failed to set data for '<name>'") naming the last value written.
    void close();

    struct Impl;
private:
    explicit RegistryKey(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// The user's fonts folder ($XDG_DATA_HOME/fonts).
QString userFontsFolder();

} // namespace gv
