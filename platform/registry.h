#pragma once
// A small typed key/value store standing in for the system registry,
// persisted in one file in the user's data folder
// ($XDG_DATA_HOME/glyphvane/registry, read at each use).
//
// Keys are named by their full path and matched without regard to case, as
// value names are; a trailing backslash does not matter. The first use (no
// file yet) creates the fonts key and the shell-folders key, whose "Fonts"
// value is the user's fonts folder. A damaged file makes every operation
// throw PlatformError saying so, and is never overwritten.
//
// Several running copies may share the file: every change reads it, changes
// it and replaces it under one lock (FileLock, "registry.lock" beside it),
// so no copy loses a value another wrote. A lock not had in time fails the
// change as a write that cannot reach the disk does.
#include "platform/xdg_folders.h"

#include <QString>
#include <memory>

namespace gv {

// The two keys the system would have.
inline const QString kFontsKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts");
inline const QString kShellFoldersKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// One opened key. Every write is flushed atomically at once (so also when the
// key is released); close() and destruction have nothing left to fail.
class RegistryKey {
public:
    // Opens an existing key; returns null when it does not exist (never creates).
    static std::unique_ptr<RegistryKey> open(const QString &path);
    ~RegistryKey();

    // A string value. Throws PlatformError("Failed to set data for '<name>'")
    // when the key is gone or the file cannot be written.
    void writeString(const QString &name, const QString &data);
    // A number value (the other type a value can have); fails as writeString.
    void writeInteger(const QString &name, quint32 data);
    // Absent value: empty. Not a string: throws PlatformError("Invalid data type for '<name>'").
    QString readString(const QString &name) const;
    // Deletes a value; a failure is silent. True when a value was deleted.
    bool deleteValue(const QString &name);
    bool valueExists(const QString &name) const;
    // Releases the key; writes are already on disk.
    void close();

    struct Impl;

private:
    explicit RegistryKey(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// Creates a key (and nothing above it); false when the file cannot be written.
bool createRegistryKey(const QString &path);
// Deletes a key with its values; false when it did not exist or the file cannot be written.
bool deleteRegistryKey(const QString &path);
// The file the store lives in.
QString registryFilePath();

} // namespace gv
