/*
 * Keeps keys and their typed values in one JSON file, read afresh for each lookup or change, so
 * nothing is cached between calls and an opened key holds just its path. Lookups go through load,
 * which takes the lock only when the file has to be created. Changes go through changeStore, which
 * holds the lock while it reads, edits and replaces the file. Parsing either yields a complete
 * Store or throws, so a damaged file stops a change before anything is saved.
 */
#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/platform_error.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <functional>

namespace gv {
namespace {

// parse compares both constants with the file, so changing either one makes existing registry
// files count as damaged.
const QString kFormat = QStringLiteral("glyphvane-registry");
constexpr int kVersion = 1;

// isString decides which of text and number counts; serialize writes only that one.
struct Value {
    QString name;
    bool isString = true;
    QString text;
    quint32 number = 0;
};

struct Key {
    QString path;
    QList<Value> values;
};

using Store = QList<Key>;

bool sameName(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Strips all trailing backslashes, so "A\B\\" becomes "A\B"; a path of nothing but backslashes
// becomes empty.
QString normalKeyPath(QString path)
{
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// The result points into store, so it must not be used after the list is appended to, shrunk or
// destroyed. Only the wanted path is normalised here, because parse and createRegistryKey
// normalise paths before they store them.
Key *findKey(Store &store, const QString &path)
{
    const QString wanted = normalKeyPath(path);
    const auto it = std::find_if(store.begin(), store.end(), [&](const Key &k) { return sameName(k.path, wanted); });
    return it == store.end() ? nullptr : &*it;
}

Value *findValue(Key &key, const QString &name)
{
    const auto it =
        std::find_if(key.values.begin(), key.values.end(), [&](const Value &v) { return sameName(v.name, name); });
    return it == key.values.end() ? nullptr : &*it;
}

// Never returns, so the checks in parse and parseValue need no else branch: the code after them
// runs only on data that passed.
[[noreturn]] void damaged(const QString &why)
{
    throw PlatformError(QStringLiteral("The registry file %1 is damaged (%2). It has been left as it is; "
                                       "move it aside to start with an empty registry.")
                            .arg(QDir::toNativeSeparators(registryFilePath()), why));
}

QByteArray serialize(const Store &store)
{
    QJsonArray keys;
    for (const Key &key : store) {
        QJsonArray values;
        for (const Value &v : key.values) {
            QJsonObject value{{QStringLiteral("name"), v.name}};
            if (v.isString) {
                value.insert(QStringLiteral("type"), QStringLiteral("string"));
                value.insert(QStringLiteral("data"), v.text);
            } else {
                value.insert(QStringLiteral("type"), QStringLiteral("integer"));
                // Widened to 64 bits so that numbers above 2147483647 stay positive in the file;
                // 4294967295 is written as just that.
                value.insert(QStringLiteral("data"), static_cast<qint64>(v.number));
            }
            values.append(value);
        }
        keys.append(QJsonObject{{QStringLiteral("path"), key.path}, {QStringLiteral("values"), values}});
    }
    const QJsonObject root{
        {QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion}, {QStringLiteral("keys"), keys}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Value parseValue(const QJsonValue &json)
{
    // toObject gives an empty object for any other JSON type, so these lookups can run before the
    // check below rejects the value.
    const QJsonObject object = json.toObject();
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!json.isObject() || !name.isString())
        damaged(QStringLiteral("a value has no name"));
    Value v;
    v.name = name.toString();
    if (type == QLatin1String("string") && data.isString()) {
        v.text = data.toString();
    } else if (type == QLatin1String("integer") && data.isDouble()) {
        // A fraction such as 1.5 comes back as -1 and is refused with the negatives; 4294967296 is
        // one past the 32-bit range and is refused too.
        const qint64 number = data.toInteger(-1);
        if (number < 0 || number > 0xFFFFFFFFLL)
            damaged(QStringLiteral("value '%1' holds an impossible number").arg(v.name));
        v.isString = false;
        v.number = static_cast<quint32>(number);
    } else {
        damaged(QStringLiteral("value '%1' has no valid type and data").arg(v.name));
    }
    return v;
}

Store parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        damaged(QStringLiteral("not a registry file"));
    // A missing or non-numeric version reads as 0, which does not match and so is refused.
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        damaged(QStringLiteral("unknown version"));
    const QJsonValue keys = root.value(QStringLiteral("keys"));
    if (!keys.isArray())
        damaged(QStringLiteral("no list of keys"));
    Store store;
    for (const auto &k : keys.toArray()) {
        const QJsonValue path = k.toObject().value(QStringLiteral("path"));
        const QJsonValue values = k.toObject().value(QStringLiteral("values"));
        if (!path.isString() || !values.isArray())
            damaged(QStringLiteral("a key has no path or no values"));
        // Keys that differ only in case or in trailing backslashes are not merged; findKey then
        // uses the first of them.
        Key key{normalKeyPath(path.toString()), {}};
        for (const auto &v : values.toArray())
            key.values.append(parseValue(v));
        store.append(key);
    }
    return store;
}

// The fonts folder is worked out once and stored as plain text. Once the file exists, its value is
// what readers get, even if userFontsFolder() would answer differently later.
Store defaultStore()
{
    Key shellFolders{kShellFoldersKey, {}};
    shellFolders.values.append(Value{QStringLiteral("Fonts"), true, userFontsFolder(), 0});
    return Store{Key{kFontsKey, {}}, shellFolders};
}

bool save(const Store &store)
{
    const QString path = registryFilePath();
    files::makeFolderPath(QFileInfo(path).absolutePath(), 0700);
    return writeFileAtomically(path, serialize(store));
}

// An unreadable file throws instead of counting as empty; otherwise changeStore would replace it
// with a store lacking all its values.
Store readExisting(const QString &path)
{
    bool ok = false;
    const QByteArray bytes = readWholeFile(path, &ok);
    if (!ok)
        throw PlatformError(QStringLiteral("The registry file %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
    return parse(bytes);
}

// The store as the file holds it now. The first use, with no file yet,
// creates the keys the system would have (once, under the lock, however
// many copies make their first use together).
Store load()
{
    const QString path = registryFilePath();
    if (QFileInfo::exists(path))
        return readExisting(path);
    // The folder must exist before the lock is taken, because the lock file lies beside the
    // registry file.
    files::makeFolderPath(QFileInfo(path).absolutePath(), 0700);
    const FileLock lock(path);
    // Checked again because another copy may have created the file while this one waited for the
    // lock.
    if (QFileInfo::exists(path))
        return readExisting(path);
    Store store = defaultStore();
    // Without the lock the defaults are still returned but not written, since another copy may be
    // creating the file.
    if (lock.locked())
        save(store); // when it cannot be saved, later writes say so
    return store;
}

// One change of the file: read under the lock, so a value another copy wrote
// after this one's last read is kept, then changed and replaced. edit returns
// false when there is nothing to write; so does this, and when the lock or
// the write fails.
bool changeStore(const std::function<bool(Store &)> &edit)
{
    const QString path = registryFilePath();
    files::makeFolderPath(QFileInfo(path).absolutePath(), 0700);
    const FileLock lock(path);
    if (!lock.locked())
        return false;
    // With no file yet, the change is applied to the default keys, so the file it creates holds
    // those as well.
    Store store = QFileInfo::exists(path) ? readExisting(path) : defaultStore();
    return edit(store) && save(store);
}

} // namespace

// Only the path is kept, so a key that is deleted after opening is noticed at its next use.
struct RegistryKey::Impl {
    QString path;
};

RegistryKey::RegistryKey(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
RegistryKey::~RegistryKey() = default;

std::unique_ptr<RegistryKey> RegistryKey::open(const QString &path)
{
    Store store = load();
    const Key *key = findKey(store, path);
    if (!key)
        return nullptr;
    // Takes the path as the store spells it, not as the caller typed it, and copies it because key
    // points into the local store. Plain new is used since make_unique cannot reach the private
    // constructor.
    return std::unique_ptr<RegistryKey>(new RegistryKey(std::make_unique<Impl>(Impl{key->path})));
}

namespace {

void writeValue(const QString &keyPath, const Value &value)
{
    const bool written = changeStore([&](Store &store) {
        Key *key = findKey(store, keyPath);
        if (!key)
            return false;
        // An existing value keeps its place and the spelling of its name; only type and data
        // change. Writing "fonts" over "Fonts" leaves the name "Fonts".
        if (Value *existing = findValue(*key, value.name)) {
            existing->isString = value.isString;
            existing->text = value.text;
            existing->number = value.number;
        } else {
            key->values.append(value);
        }
        return true;
    });
    // A missing key, a lock not had and a failed save all end here with the same message; a
    // damaged or unreadable file has already thrown its own.
    if (!written)
        throw PlatformError(failedToSetData(value.name));
}

} // namespace

void RegistryKey::writeString(const QString &name, const QString &data)
{
    writeValue(d->path, Value{name, true, data, 0});
}

void RegistryKey::writeInteger(const QString &name, quint32 data)
{
    writeValue(d->path, Value{name, false, QString(), data});
}

// A key deleted since it was opened reads like an absent value: empty, with no exception.
QString RegistryKey::readString(const QString &name) const
{
    Store store = load();
    Key *key = findKey(store, d->path);
    Value *value = key ? findValue(*key, name) : nullptr;
    if (!value)
        return {};
    if (!value->isString)
        throw PlatformError(invalidDataType(name));
    return value->text;
}

bool RegistryKey::deleteValue(const QString &name)
{
    try {
        return changeStore([&](Store &store) {
            Key *key = findKey(store, d->path);
            // Removes every value of that name, duplicates included. A count of 0 makes the edit
            // return false, so the file is not rewritten.
            return key && key->values.removeIf([&](const Value &v) { return sameName(v.name, name); }) > 0;
        });
    } catch (const PlatformError &) {
        return false;
    }
}

// True for a value of either type, so readString may still throw for a name found here.
bool RegistryKey::valueExists(const QString &name) const
{
    Store store = load();
    Key *key = findKey(store, d->path);
    return key && findValue(*key, name);
}

void RegistryKey::close() {}

bool createRegistryKey(const QString &path)
{
    bool existed = false;
    const bool created = changeStore([&](Store &store) {
        // existed is set inside the edit, under the lock. A key already there counts as success
        // without a write; if the lock is not had, existed stays false and so does the result.
        existed = findKey(store, path) != nullptr;
        if (!existed)
            store.append(Key{normalKeyPath(path), {}});
        return !existed;
    });
    return existed || created;
}

// Matches whole paths only: deleting "A\B" leaves a key "A\B\C" in the store.
bool deleteRegistryKey(const QString &path)
{
    const QString wanted = normalKeyPath(path);
    return changeStore(
        [&](Store &store) { return store.removeIf([&](const Key &k) { return sameName(k.path, wanted); }) > 0; });
}

QString registryFilePath() { return userDataFolder() + QStringLiteral("/glyphvane/registry"); }

} // namespace gv
