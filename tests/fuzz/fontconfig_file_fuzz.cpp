// The program's own fontconfig file: any file either reads or is reported and
// left byte for byte as it was; on a file that reads, adding a folder keeps
// every line of the user's, the folder reads back as written (or is refused
// and nothing is written), and taking it out again gives the folders before.
// Input: folder name \0 file bytes.
#include "platform/fontconfig_dirs.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gv::fonts::fontconfig;

namespace {

QByteArray fileBytes()
{
    QFile f(ownConfigFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's text: the file without the program's own; line breaks aside,
// which a block placed on a line of the user's adds.
QByteArray usersText(const OwnConfig &config) { return withOwnFolders(config, {}).replace('\n', ""); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QDir().mkpath(userConfigDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    gv::fuzz::Fields in(data, size);
    const QString folder = in.next();
    const QByteArray file = in.rest();
    {
        QFile f(ownConfigFile());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size(), "setup");
    }
    const QString wanted = QDir::cleanPath(QDir(folder).absolutePath());
    const OwnConfig before = readOwnConfig(file);
    const bool refused = !unwritableFolderReason(wanted).isEmpty() || !before.problem.isEmpty() ||
                         (before.blockAt < 0 && !before.folders.contains(wanted));

    QString reason;
    const bool added = addOwnFolder(folder, &reason);
    FUZZ_CHECK(added != refused, "a folder is added exactly when the file reads and the name can be written");
    if (!added) {
        FUZZ_CHECK(!reason.isEmpty() && !reason.contains(QLatin1Char('\n')), "a refusal says why in one line");
        FUZZ_CHECK(fileBytes() == file, "a file that is not changed is left byte for byte");
        if (!before.problem.isEmpty()) {
            FUZZ_CHECK(!removeOwnFolder(folder, [] { return false; }), "a file that cannot be read is not changed");
            FUZZ_CHECK(fileBytes() == file, "a file that cannot be read is left byte for byte");
        }
        return 0;
    }
    const OwnConfig after = readOwnConfig(fileBytes());
    FUZZ_CHECK(after.problem.isEmpty(), "the file written reads again");
    QStringList expected = before.folders;
    if (!expected.contains(wanted))
        expected << wanted;
    FUZZ_CHECK(after.folders == expected, "the folder reads back as written, after the folders before");
    FUZZ_CHECK(after.userContent == before.userContent && usersText(after) == usersText(before),
               "every line of the user's is kept");

    FUZZ_CHECK(removeOwnFolder(folder, [] { return false; }), "a listed folder can be taken out");
    const bool fileThere = QFileInfo::exists(ownConfigFile());
    expected.removeAll(wanted);
    FUZZ_CHECK(fileThere == (!expected.isEmpty() || before.userContent),
               "the file goes exactly when it holds nothing of the user's and no folder");
    if (fileThere) {
        const OwnConfig removed = readOwnConfig(fileBytes());
        FUZZ_CHECK(removed.problem.isEmpty() && removed.folders == expected, "the other folders stay");
        FUZZ_CHECK(usersText(removed) == usersText(before), "every line of the user's is still kept");
    }
    return 0;
}
