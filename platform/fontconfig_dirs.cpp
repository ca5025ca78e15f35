/*
 * Keeps a list of the program's folders in a fontconfig configuration file of the user's, and
 * copies the rest of that file through as it stands. Reading scans the text into an OwnConfig: the
 * folders, the ranges of text that belong to the program, the place for its block, and whether
 * there is other content. Writing splices a new block into that same text, so the ranges are valid
 * only together with the text they were scanned from. Adding and removing hold ConfigLock from the
 * reading to the writing, so that copies taking the lock do not overwrite each other's change. A
 * file with a problem is reported and not rewritten.
 */
#include "platform/fontconfig_dirs.h"

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace gv::fonts::fontconfig {
namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The lock every copy takes before reading and replacing the file. Its own
// name ends in neither ".conf" nor begins with a digit, so fontconfig skips it;
// copies that wait for it without a bound still take the same file.
class ConfigLock {
public:
    // Creates the configuration folder first, since the lock file lives in it. On failure the
    // object is still constructed, with the cause in reason if one was passed, so callers must ask
    // held() before they go on.
    explicit ConfigLock(QString *reason)
    {
        const QString folder = userConfigDirectory();
        if (files::makeFolderPath(folder, 0700) != 0) {
            if (reason)
                *reason = QStringLiteral("cannot create folder ") + folder;
            return;
        }
        QString refusal;
        UniqueFd fd(openLockFile(folder + QStringLiteral("/.glyphvane.lock"), &refusal));
        if (!fd.valid()) {
            if (reason)
                *reason = refusal.isEmpty() ? errnoText(errno) : refusal;
            return;
        }
        // m_fd takes the descriptor only once the lock is obtained, which is why held() can answer
        // from the descriptor alone.
        if (lockWithinTimeout(fd.get())) {
            m_fd = std::move(fd);
            return;
        }
        if (reason)
            *reason = QStringLiteral("the fontconfig configuration is locked by another program");
    }
    bool held() const { return m_fd.valid(); }

private:
    UniqueFd m_fd;
};

// The comments around the program's block, and the one the file written
// before the block began with.
const QString kBlockStart = QStringLiteral(" Glyph Vane folders: start ");
// The scan compares these texts exactly, spaces included. Changing one makes the blocks in
// existing files look like comments of the user's.
const QString kBlockEnd = QStringLiteral(" Glyph Vane folders: end ");
const QString kHeaderComment = QStringLiteral(" Folders Glyph Vane installed fonts into. ");

// Used to write the markers and also, in takeComment(), to work out where a marker began from its
// length.
QString comment(const QString &text) { return QStringLiteral("<!--") + text + QStringLiteral("-->"); }

// Folder names go into element text, where a bare & or < would make the file malformed: "/a&b" is
// written as "/a&amp;b".
QString escapedForXml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'\'': escaped += QStringLiteral("&apos;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Writes the <dir> tag in the exact form takeStart() accepts as the program's own. Another
// spelling here would read back as foreign text inside the block, and the file would then be
// refused.
QString blockText(const QStringList &folders)
{
    QString text = QStringLiteral("  ") + comment(kBlockStart) + QLatin1Char('\n');
    for (const QString &folder : folders)
        text += QStringLiteral("  <dir>") + escapedForXml(folder) + QStringLiteral("</dir>\n");
    return text + QStringLiteral("  ") + comment(kBlockEnd) + QLatin1Char('\n');
}

// A carriage return too: a file edited on Windows ends its lines with CR LF.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); }

// A range of the program's own text widened to whole lines where it stands
// alone on them, so taking it out leaves no empty line behind.
std::pair<qsizetype, qsizetype> wholeLines(const QString &text, qsizetype begin, qsizetype end)
{
    // For "\n  X\n" with X the range, begin moves back over the two spaces and end moves past the
    // line break, so the whole line goes. If anything else shares the line, the range is returned
    // as it came.
    qsizetype lineBegin = begin;
    while (lineBegin > 0 && isBlank(text.at(lineBegin - 1)))
        --lineBegin;
    if (lineBegin > 0 && text.at(lineBegin - 1) != QLatin1Char('\n'))
        return {begin, end};
    qsizetype lineEnd = end;
    while (lineEnd < text.size() && isBlank(text.at(lineEnd)))
        ++lineEnd;
    if (lineEnd < text.size() && text.at(lineEnd) == QLatin1Char('\n'))
        return {lineBegin, lineEnd + 1};
    return {begin, end};
}

// Reads the file token by token. QXmlStreamReader's offset after a markup
// token is where that token ends (after a text token it is one further).
class ConfigScan {
public:
    ConfigScan(OwnConfig &config, const QString &fileName) : m_config(config), m_fileName(fileName) {}

    void run()
    {
        // The reader parses the same string that the ranges index, so its offsets can be used to
        // slice m_config.text directly.
        QXmlStreamReader xml(m_config.text);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            take(xml);
        }
        // Malformed XML is reported even when the scan had already found something usable, because
        // ranges from a half-read file cannot be relied on. settle() runs only after a complete
        // reading without a problem.
        if (xml.hasError()) {
            fail(QStringLiteral(" is not well-formed XML (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString()));
            return;
        }
        if (m_config.problem.isEmpty())
            settle();
    }

private:
    struct OwnDir {
        std::pair<qsizetype, qsizetype> range;
        QString folder;
    };

    void fail(const QString &what)
    {
        // The first problem is kept; later ones often follow from it.
        if (m_config.problem.isEmpty())
            m_config.problem = m_fileName + what + QStringLiteral(", so it is left as it is");
    }

    // Something in the file the program did not write.
    void foreign()
    {
        // Inside the block, foreign text makes settle() refuse the file, since replacing the block
        // would delete it. Outside, it only sets userContent, which keeps the file from being
        // removed when the last folder goes.
        if (m_inBlock)
            m_foreignInBlock = true;
        else
            m_config.userContent = true;
    }

    void take(QXmlStreamReader &xml)
    {
        const qsizetype end = xml.characterOffset();
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument: break;
        case QXmlStreamReader::DTD:
            // A plain fontconfig document type is what the program writes itself; another name or
            // declarations of entities or notations are the user's.
            if (xml.dtdName() != QLatin1String("fontconfig") || !xml.entityDeclarations().isEmpty() ||
                !xml.notationDeclarations().isEmpty())
                foreign();
            break;
        case QXmlStreamReader::Comment: takeComment(xml, end); break;
        case QXmlStreamReader::StartElement: takeStart(xml, end); break;
        case QXmlStreamReader::EndElement:
            // Depth 0 means the root has just closed. The search goes backwards from the end of
            // the token to find where the closing tag starts, the last place a block can go.
            if (--m_depth == 0) {
                m_rootEnd = m_config.text.lastIndexOf(QLatin1String("</"), end - 1);
                if (m_rootEnd < m_rootStartEnd)
                    m_rootEnd = -1; // <fontconfig/>: nowhere to put a block
            }
            break;
        case QXmlStreamReader::Characters:
            // White space between elements is mere layout, but a CDATA section was written on
            // purpose even if it is blank.
            if (!xml.isWhitespace() || xml.isCDATA())
                foreign();
            break;
        default: foreign(); // entity references, processing instructions
        }
    }

    void takeComment(const QXmlStreamReader &xml, qsizetype end)
    {
        const QString text = xml.text().toString();
        if (m_depth == 0 && text == kHeaderComment) {
            m_headerComment = true;
            return;
        }
        const bool start = text == kBlockStart;
        if (!start && text != kBlockEnd) {
            foreign();
            return;
        }
        // The markers must stand directly below the root, come as start then end, and occur once.
        // start == m_inBlock catches a start within an open block as well as an end without a
        // start; the last test catches a second block.
        if (m_depth != 1 || start == m_inBlock || (start && m_blockBegin >= 0)) {
            m_brokenBlock = true;
            return;
        }
        const qsizetype begin = end - comment(text).size();
        if (start) {
            m_blockBegin = begin;
            m_inBlock = true;
        } else {
            m_blockEnd = end;
            m_inBlock = false;
        }
    }

    void takeStart(QXmlStreamReader &xml, qsizetype end)
    {
        const QString &text = m_config.text;
        if (++m_depth == 1) {
            if (xml.name() != QLatin1String("fontconfig")) {
                fail(QStringLiteral(" is not a fontconfig file"));
                return;
            }
            if (!xml.attributes().isEmpty() || !xml.namespaceDeclarations().isEmpty())
                foreign();
            m_rootStartEnd = end;
            return;
        }
        // The program writes <dir>, its folder and </dir>, nothing else.
        const bool plainStart = m_depth == 2 && xml.name() == QLatin1String("dir") &&
                                QStringView(text).mid(end - 5, 5) == QLatin1String("<dir>");
        // A tag with attributes, such as <dir prefix="xdg">, does not end in the five characters
        // "<dir>" and so counts as the user's. Its end tag still reaches take(), which lowers the
        // depth again.
        if (!plainStart) {
            foreign();
            return;
        }
        const qsizetype begin = end - 5;
        // This reads through </dir>, so take() never sees that end tag and the depth is lowered
        // here instead. Child elements are allowed so that they raise no error; the search for '<'
        // below finds them.
        const QString folder = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml.hasError())
            return;
        --m_depth;
        const qsizetype close = xml.characterOffset();
        // With <dir> ending at 15 and "/a</dir>" after it, close is 23 and inner is the 2
        // characters from 15. A '<' in it means a comment, CDATA or child element, which the
        // program does not write.
        const QStringView inner = QStringView(text).mid(end, close - 6 - end);
        if (QStringView(text).mid(close - 6, 6) != QLatin1String("</dir>") || inner.contains(QLatin1Char('<'))) {
            foreign();
            return;
        }
        // Inside the block the decoded folder is enough. Outside it the raw text must also match
        // the older escaping, which leaves an apostrophe as it is.
        if (m_inBlock) {
            m_blockFolders << folder;
            return;
        }
        // A line as the program wrote it before the block: "  <dir>...</dir>".
        if (begin >= 3 && QStringView(text).mid(begin - 3, 3) == QLatin1String("\n  ") && close < text.size() &&
            text.at(close) == QLatin1Char('\n') && inner == folder.toHtmlEscaped())
            m_oldDirs.append({{begin - 2, close + 1}, folder});
        else
            m_config.userContent = true;
    }

    // Turns what the scan collected into folders, ranges and blockAt. A block takes precedence,
    // then the older layout, then a file with neither, which only gets a place for a new block.
    void settle()
    {
        if (m_rootStartEnd < 0) {
            fail(QStringLiteral(" is not a fontconfig file"));
            return;
        }
        const bool hasBlock = m_blockBegin >= 0 || m_brokenBlock;
        // m_inBlock still set here means the end marker never came, so the extent of the block is
        // unknown.
        if (hasBlock && (m_brokenBlock || m_inBlock || m_foreignInBlock)) {
            fail(QStringLiteral(" has a Glyph Vane folders block with lines Glyph Vane did not write"));
            return;
        }
        // The block goes at the start of the line that holds the closing root tag, before its
        // indentation. In "<fontconfig></fontconfig>" something else precedes the tag on its line,
        // so the place is the tag itself, offset 12.
        qsizetype insertAt = -1;
        if (m_rootEnd >= 0) {
            insertAt = m_rootEnd;
            while (insertAt > 0 && isBlank(m_config.text.at(insertAt - 1)))
                --insertAt;
            if (insertAt > 0 && m_config.text.at(insertAt - 1) != QLatin1Char('\n'))
                insertAt = m_rootEnd;
        }
        if (hasBlock) {
            m_config.folders = m_blockFolders;
            m_config.ownRanges.append(wholeLines(m_config.text, m_blockBegin, m_blockEnd));
            // Taken from the widened range, not from m_blockBegin, so the new block starts where
            // the old one's line did.
            m_config.blockAt = m_config.ownRanges.first().first;
            // Once a block exists, older-looking lines outside it are left alone as the user's.
            if (!m_oldDirs.isEmpty())
                m_config.userContent = true;
            return;
        }
        // A file written before the block: its <dir> lines become the block.
        if (m_headerComment && !m_oldDirs.isEmpty()) {
            // The ranges are appended in file order, which withOwnFolders() needs as it copies the
            // text in a single pass.
            for (const OwnDir &dir : std::as_const(m_oldDirs)) {
                m_config.folders << dir.folder;
                m_config.ownRanges.append(dir.range);
            }
            m_config.blockAt = m_config.ownRanges.first().first;
            return;
        }
        // Without the header comment nothing shows that the program wrote these lines, so they are
        // kept as the user's.
        if (!m_oldDirs.isEmpty())
            m_config.userContent = true;
        // Stays -1 for <fontconfig/>, which addOwnFolder() checks for.
        m_config.blockAt = insertAt;
    }

    OwnConfig &m_config;
    const QString &m_fileName;
    int m_depth = 0;
    qsizetype m_rootStartEnd = -1;
    qsizetype m_rootEnd = -1;
    bool m_headerComment = false;
    bool m_inBlock = false;
    bool m_brokenBlock = false;
    bool m_foreignInBlock = false;
    qsizetype m_blockBegin = -1;
    qsizetype m_blockEnd = -1;
    QStringList m_blockFolders;
    QList<OwnDir> m_oldDirs;
};

// Adding and removing both go through this, so "/a/b/../c" and "/a/c" are the same entry. Symbolic
// links are not resolved.
QString cleanFolder(const QString &folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

// The file as it stands; a missing file reads as a new one.
OwnConfig currentConfig(bool *exists = nullptr)
{
    const QString file = ownConfigFile();
    // exists() follows links and says no for a dangling one. Counting the link as present keeps it
    // from being taken for a missing file and started afresh.
    const bool there = QFileInfo::exists(file) || QFileInfo(file).isSymLink();
    if (exists)
        *exists = there;
    if (!there)
        return readOwnConfig(newOwnConfigText(), file);
    bool read = false;
    const QByteArray bytes = readWholeFile(file, &read);
    if (!read) {
        OwnConfig unreadable;
        unreadable.problem = QStringLiteral("cannot read ") + file;
        return unreadable;
    }
    return readOwnConfig(bytes, file);
}

bool writeConfig(const OwnConfig &config, const QStringList &folders, QString *reason)
{
    const QString file = ownConfigFile();
    const QByteArray text = withOwnFolders(config, folders);
    // Empty text means nothing is worth keeping, so the file is removed; one that is already gone
    // counts as success. Call this with ConfigLock held and a config read under it.
    const bool written =
        text.isEmpty() ? (QFile::remove(file) || !QFile::exists(file)) : writeFileAtomically(file, text);
    if (!written && reason)
        *reason = QStringLiteral("cannot write ") + file;
    return written;
}

// Lets a caller set the reason, if one is wanted, and return false in one statement.
bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

QString userConfigDirectory() { return userConfigFolder() + QStringLiteral("/fontconfig/conf.d"); }

QString ownConfigFile() { return userConfigDirectory() + QLatin1Char('/') + kOwnConfigName; }

// Returns an empty string for a folder the file can hold, otherwise the reason to show. A line
// break, for example, is reported as U+000A.
QString unwritableFolderReason(const QString &folder)
{
    for (qsizetype i = 0; i < folder.size(); ++i) {
        const QChar c = folder.at(i);
        // A valid surrogate pair is one character beyond U+FFFF and is skipped whole; a surrogate
        // left over after this has no partner and cannot be encoded.
        if (c.isHighSurrogate() && i + 1 < folder.size() && folder.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("the folder name is not valid Unicode, so the fontconfig file cannot name it");
        // A line break or tab would not read back as written; no control
        // character belongs in a folder name the configuration holds.
        if (c.category() == QChar::Other_Control || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return QStringLiteral("the folder name has the character U+%1, which the fontconfig file cannot hold")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // Qt reads bytes that are not UTF-8 as U+FFFD: such a name no longer
    // names the folder.
    if (folder.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(folder))
        return QStringLiteral("the folder name is not valid UTF-8, so the fontconfig file cannot name it");
    return {};
}

QByteArray newOwnConfigText()
{
    // Nothing in this text may count as foreign to ConfigScan: userContent then stays false, and a
    // file the program created disappears again with its last folder.
    return QByteArrayLiteral("<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<!-- Folders Glyph Vane installed fonts into. -->\n"
                             "<fontconfig>\n"
                             "</fontconfig>\n");
}

OwnConfig readOwnConfig(const QByteArray &bytes, const QString &fileName)
{
    OwnConfig config;
    config.text = QString::fromUtf8(bytes);
    // Decoding replaces invalid bytes, so the text would not encode back to the same bytes, and
    // writing it would alter parts the user wrote.
    if (config.text.toUtf8() != bytes) {
        config.text.clear();
        config.problem = fileName + QStringLiteral(" is not UTF-8 text, so it is left as it is");
        return config;
    }
    ConfigScan(config, fileName).run();
    // Drops partial results, so a caller that only reads the folders gets an empty list, not half
    // of one.
    if (!config.problem.isEmpty()) {
        config.folders.clear();
        config.ownRanges.clear();
        config.blockAt = -1;
    }
    return config;
}

// Returns the new file, or nothing when the file should be removed. With a block at 100 to 180 and
// blockAt 100, it copies 0 to 100, writes the new block, skips to 180 and copies the rest.
QByteArray withOwnFolders(const OwnConfig &config, const QStringList &folders)
{
    if (folders.isEmpty() && !config.userContent)
        return {};
    const QString &text = config.text;
    QString out;
    qsizetype at = 0;
    // at marks how much of the old text has been dealt with. The line break is added only where
    // the block would otherwise start in the middle of a line.
    const auto placeBlock = [&] {
        out += QStringView(text).mid(at, config.blockAt - at);
        at = config.blockAt;
        if (folders.isEmpty())
            return;
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += blockText(folders);
    };
    // A negative blockAt means there is no place for a block, so it is treated as already placed
    // and the text is only copied.
    bool placed = config.blockAt < 0;
    for (const auto &[begin, end] : config.ownRanges) {
        if (!placed && config.blockAt <= begin) {
            placeBlock();
            placed = true;
        }
        out += QStringView(text).mid(at, begin - at);
        at = end;
    }
    // Reached when there are no ranges of the program's own, as in a new file.
    if (!placed)
        placeBlock();
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

// Reads without the lock, so the answer may be outdated by the time it is used. A file with a
// problem gives an empty list.
QStringList ownFolders() { return currentConfig().folders; }

bool addOwnFolder(const QString &folder, QString *reason)
{
    const QString wanted = cleanFolder(folder);
    // Checked before the lock is taken, since taking it creates the configuration folder, which a
    // refused name should not cause.
    const QString unwritable = unwritableFolderReason(wanted);
    if (!unwritable.isEmpty())
        return fail(reason, unwritable);
    ConfigLock lock(reason);
    if (!lock.held())
        return false;
    // Read only once the lock is held; an earlier reading could miss a folder another copy has
    // just added, and writing would drop it.
    const OwnConfig config = currentConfig();
    if (!config.problem.isEmpty())
        return fail(reason, config.problem);
    // A folder already listed is a success and the file is not touched.
    if (config.folders.contains(wanted))
        return true;
    if (config.blockAt < 0)
        return fail(reason,
                    ownConfigFile() + QStringLiteral(" has an empty <fontconfig/> to add to, so it is left as it is"));
    return writeConfig(config, config.folders + QStringList{wanted}, reason);
}

bool removeOwnFolder(const QString &folder, const std::function<bool()> &stillNeeded, QString *reason)
{
    // No file means nothing to remove, and returning here avoids creating the folder and the lock
    // file.
    if (!QFile::exists(ownConfigFile()))
        return true;
    ConfigLock lock(reason);
    if (!lock.held())
        return false;
    const OwnConfig config = currentConfig();
    if (!config.problem.isEmpty())
        return fail(reason, config.problem);
    QStringList folders = config.folders;
    // stillNeeded is asked under the lock and only if the folder was listed; it must hold a
    // callable, as calling an empty std::function throws. The removal so far is in a local copy,
    // so returning here leaves the file unchanged.
    if (!folders.removeAll(cleanFolder(folder)) || stillNeeded())
        return true;
    return writeConfig(config, folders, reason);
}

} // namespace gv::fonts::fontconfig
