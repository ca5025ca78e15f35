/*
 * Stages faults for the robustness tests and judges what they leave on disk. The font lists come
 * from one manifest.json, read anew on each call and turned into absolute paths. Damage is found
 * by comparison: a FileSnapshot taken before the fault answers changes() after it, and
 * lostSettings() compares the keys iniKeys() finds in two INI texts. SmallDisk and
 * ErrorBoxRecorder act from their constructors, so they must exist before the code under test
 * runs.
 */
#include "tests/robustness/robustness_support.h"

#include "platform/code_pages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <sys/mount.h>

namespace gv::robust {
namespace {

// A manifest that cannot be opened ends the program; one that is not valid JSON gives an empty
// object, and so empty lists.
QJsonObject manifest()
{
    QFile f(hostileFontsDir() + QStringLiteral("/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("hostile fonts missing: build the hostile_fonts target");
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString absolute(const QString &relative) { return hostileFontsDir() + u'/' + relative; }

} // namespace

QString hostileFontsDir() { return QStringLiteral(GLYPHVANE_HOSTILE_FONTS); }
QString driverProgram() { return QStringLiteral(GLYPHVANE_ROBUST_DRIVER); }

QStringList damagedFonts()
{
    QStringList paths;
    for (const QJsonValue &v : manifest().value(QStringLiteral("damaged")).toArray())
        paths << absolute(v.toString());
    return paths;
}

QList<HostileName> hostileNames()
{
    QList<HostileName> names;
    for (const QJsonValue &v : manifest().value(QStringLiteral("names")).toArray()) {
        const QJsonObject o = v.toObject();
        HostileName n{absolute(o.value(QStringLiteral("file")).toString()), std::nullopt};
        // Anything but a JSON string, a null or an absent key included, leaves family unset.
        if (o.value(QStringLiteral("family")).isString())
            n.family = o.value(QStringLiteral("family")).toString();
        names << n;
    }
    return names;
}

QStringList hostileFileNames()
{
    QStringList paths;
    for (const QJsonValue &v : manifest().value(QStringLiteral("filenames")).toArray())
        paths << absolute(v.toString());
    return paths;
}

QString makeRandomFile(const QString &folder, qint64 size)
{
    const QString path = folder + QStringLiteral("/random-bytes.ttf");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, '\0');
    // The fixed seed makes the bytes the same on every run. With a size of 2.5 MiB the loop writes
    // 1 MiB, 1 MiB and then the remaining 512 KiB.
    QRandomGenerator rng(8);
    for (qint64 written = 0; written < size; written += block.size()) {
        rng.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        f.write(block.constData(), qMin<qint64>(block.size(), size - written));
    }
    return path;
}

FileSnapshot::FileSnapshot(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile f(path);
        // A file that exists but cannot be read counts as missing too; an empty file does not, as
        // it holds an empty array.
        m_files.insert(path, f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt);
    }
}

QString FileSnapshot::changes() const
{
    QStringList changed;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QFile f(it.key());
        const std::optional<QByteArray> now = f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
        // Contents are compared but only sizes are reported, so an overwrite of equal length reads
        // like "a.conf: 120B -> 120B".
        if (now != it.value())
            changed << QStringLiteral("%1: %2 -> %3")
                           .arg(it.key(), it.value() ? QString::number(it.value()->size()) + u'B' : u"missing"_qs,
                                now ? QString::number(now->size()) + u'B' : u"missing"_qs);
    }
    return changed.join(QStringLiteral("; "));
}

SmallDisk::SmallDisk(const QString &folder, int kilobytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    // Mounting needs privileges, so a refusal is kept in m_mounted for the caller to check through
    // mounted().
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount off the folder even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

// Needs mounted() to be true: the loop ends only when the file system behind the folder refuses a
// file or a write.
void SmallDisk::fill(qint64 leftBytes)
{
    // Small files until one no longer fits, so the free space ends up below leftBytes + 1 block.
    for (int i = 0;; ++i) {
        QFile f(m_folder + QStringLiteral("/filler-%1").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(qMax<qint64>(leftBytes, 512), 'f');
        // QFile buffers small writes, so without the flush a full disk would go unnoticed here.
        const bool full = f.write(block) != block.size() || !f.flush();
        f.close();
        if (full) {
            // The file that did not fit goes away, which gives back whatever part of it was
            // written.
            f.remove();
            return;
        }
    }
}

ErrorBoxRecorder::ErrorBoxRecorder()
{
    // The lambda keeps this, so the recorder must outlive any use of the seam.
    seams().showError = [this](const QString &message) { messages << message; };
}

// "[Main]\r\nSize=4\r\n" gives "main/size". Lower case makes names compare without regard to case,
// and a key above the first section gets an empty section name.
QStringList iniKeys(const QByteArray &bytes)
{
    QStringList keys;
    QString section;
    for (const QString &line : decodeUtf8OrWindows1251(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            section = line.mid(1).section(u']', 0, 0).toLower();
        else if (line.contains(u'='))
            keys << section + u'/' + line.section(u'=', 0, 0).toLower();
    }
    return keys;
}

// Only key names count, so a changed value is not a loss. An empty after passes the line-end
// check, and then every key of before is reported.
QString lostSettings(const QByteArray &before, const QByteArray &after)
{
    if (!after.isEmpty() && !after.endsWith("\r\n"))
        return QStringLiteral("the file ends in the middle of a line");
    const QStringList now = iniKeys(after);
    QStringList lost;
    for (const QString &key : iniKeys(before))
        if (!now.contains(key))
            lost << key;
    return lost.isEmpty() ? QString() : QStringLiteral("lost ") + lost.join(QStringLiteral(", "));
}

void setReadOnly(const QString &path, bool readOnly)
{
    QFile::Permissions p = QFile::permissions(path);
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    // Making a path writable gives the write bit back to the owner alone, not to group or others.
    QFile::setPermissions(path, readOnly ? p & ~write : p | QFile::WriteOwner | QFile::WriteUser);
}

bool runDriverAndKill(QProcess &p, const QStringList &args, int delayMs)
{
    p.start(driverProgram(), args);
    if (!p.waitForStarted())
        return false;
    QThread::msleep(ulong(delayMs));
    const bool running = p.state() == QProcess::Running;
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    // SIGKILL shows as CrashExit, so a driver that exited normally within the delay gives false
    // even if state() had not noticed yet.
    return running && p.exitStatus() == QProcess::CrashExit;
}

} // namespace gv::robust
