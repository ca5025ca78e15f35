#include "preview/save_preview.h"

#include "documents/preview_bitmap.h"
#include "documents/preview_page.h"
#include "documents/rtf_writer.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "platform/save_dialog.h"
#include "platform/seams.h"
#include "platform/settings.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QTextEdit>
#include <unistd.h>

namespace gv::preview {
namespace {

enum class SaveFormat { Rtf = 1, Word, Html, Bitmap };

// Judged by the permission bits, as the other writers of the program do:
// a folder or file marked read-only refuses the save even for root.
bool markedWritable(const QFileInfo &info) { return info.permission(QFileDevice::WriteOwner) && info.isWritable(); }

bool canCreate(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !markedWritable(info)))
        return false;
    return markedWritable(QFileInfo(info.absolutePath()));
}

// The document goes to a temporary file that replaces path only when
// complete, so a failed save never leaves a partial file behind.
void writeDocument(const QString &path, const std::function<bool(QIODevice &)> &write, const QString &writeFailure)
{
    if (!canCreate(path))
        throw PlatformError(cannotCreateFile(path));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(cannotCreateFile(path));
    // Flushed and synced here because commit() renames the file even after
    // its own flush or sync failed, replacing a good file with a truncated one.
    // The error box says why too: a full disk and a refused folder ask for
    // different remedies.
    const auto failed = [&file, &writeFailure](int error) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : files::errorText(error);
        return PlatformError(writeFailure + QStringLiteral(" (") + why + QLatin1Char(')'));
    };
    if (!write(file) || !file.flush() || ::fsync(file.handle()) != 0) {
        const int error = errno;
        file.cancelWriting();
        throw failed(error);
    }
    if (!file.commit())
        throw failed(errno);
}

void writeBytes(const QString &path, const QByteArray &bytes, const QString &writeFailure)
{
    writeDocument(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); }, writeFailure);
}

int logicalDpi(const QTextEdit *preview) { return preview->logicalDpiX() > 0 ? preview->logicalDpiX() : 96; }

void saveBitmap(const QString &path, QTextEdit *preview)
{
    QTextDocument *document = preview->document();
    const QSize size = documents::previewBitmapSize(document->documentLayout()->documentSize(), preview->size());
    const QImage image = documents::renderPreviewBitmap(*document, size, logicalDpi(preview));
    if (image.isNull())
        throw PlatformError(
            QStringLiteral("Not enough memory for a bitmap of %1 x %2 pixels: the preview was not saved as %3")
                .arg(size.width())
                .arg(size.height())
                .arg(path));
    writeDocument(
        path, [&image](QIODevice &device) { return image.save(&device, "BMP"); }, cannotCreateFile(path));
}

} // namespace

QString saveFormatName(int typeIndex)
{
    static const QStringList names = {QStringLiteral("Rtf"), QStringLiteral("Doc"), QStringLiteral("Html"),
                                      QStringLiteral("Bmp")};
    return names.value(typeIndex - 1, names.first());
}

QString folderOfSavedFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void PreviewSaver::run(QWidget *dialogParent, QTextEdit *preview, const QList<documents::FontEntry> &fonts,
                       int listCount, const QString &sampleText)
{
    IniFile ini(settings::kSettingsFileName);
    SaveDialogRequest request;
    request.nameFilters = nameFiltersFromPairs(kSaveDialogFilter);
    request.typeIndex = m_filterIndex;
    request.fileName = m_fileName;
    request.initialDir = settings::readInitialSaveDir(ini);
    request.defaultSuffix = defaultExtension();
    request.typeChanged = [](int typeIndex) { return saveFormatName(typeIndex); }; // SaveDialog1TypeChange

    const SaveDialogAnswer answer = seams().saveFile(dialogParent, request);
    if (answer.path.isEmpty())
        return;
    if (answer.typeIndex >= 1 && answer.typeIndex <= 4)
        m_filterIndex = answer.typeIndex;

    // The selected type decides the format, whatever extension the name has.
    const QString &path = answer.path;
    switch (SaveFormat(m_filterIndex)) {
    case SaveFormat::Rtf:
    case SaveFormat::Word:
        writeBytes(path, documents::documentToRtf(*preview->document(), logicalDpi(preview)),
                   QStringLiteral("Failed to Save Stream"));
        break;
    case SaveFormat::Html: {
        writeBytes(path, documents::previewPage(fonts, listCount, sampleText), cannotCreateFile(path));
        break;
    }
    case SaveFormat::Bitmap: saveBitmap(path, preview); break;
    }

    settings::writeInitialSaveDir(ini, folderOfSavedFile(path));
    m_fileName.clear();
}

} // namespace gv::preview
