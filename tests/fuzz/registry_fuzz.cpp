// The registry file reader: any file either reads or is reported damaged and
// left byte for byte as it was; on a file that reads, any value name and
// data survive a round trip, and the file written reads again.
// Input: value name \0 data \0 registry file bytes ("\x01" in name and data
// stands for a character 0).
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace gv;

namespace {

QByteArray fileBytes()
{
    QFile f(registryFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString withNul(QString s) { return s.replace(u'\x01', QChar(0)); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QDir().mkpath(home.path() + QStringLiteral("/glyphvane"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Fields in(data, size);
    const QString name = withNul(in.next());
    const QString value = withNul(in.next());
    const QByteArray file = in.rest();
    {
        QFile f(registryFilePath());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size(), "setup");
    }

    bool damaged = false;
    try {
        auto key = RegistryKey::open(kFontsKey);
        if (!key)
            return 0; // a file without the fonts key: nothing to write to
        try {
            (void)key->readString(name);
        } catch (const PlatformError &e) {
            FUZZ_CHECK(e.message() == invalidDataType(name), "only a number value is not a string");
        }
        key->writeString(name, value);
        FUZZ_CHECK(key->readString(name) == value, "a value reads back as written");
        FUZZ_CHECK(key->valueExists(name.toUpper()) && key->valueExists(name.toLower()), "names ignore case");
        auto again = RegistryKey::open(kFontsKey);
        FUZZ_CHECK(again && again->readString(name) == value, "the file written reads again");
        key->writeInteger(name, 7);
        try {
            (void)key->readString(name);
            FUZZ_CHECK(false, "a number read as a string is an error");
        } catch (const PlatformError &e) {
            FUZZ_CHECK(e.message() == invalidDataType(name), "the message names the value");
        }
        FUZZ_CHECK(key->deleteValue(name) && !key->valueExists(name), "a deleted value is gone");
    } catch (const PlatformError &) {
        damaged = true;
    }
    if (damaged)
        FUZZ_CHECK(fileBytes() == file, "a damaged registry file is left as it was");
    return 0;
}
