#pragma once
// Saving the preview as RTF, Word, HTML or BMP through the save dialog.
#include "preview/preview_page.h"

#include <QList>
#include <QString>
#include <functional>

class QTextEdit;
class QWidget;

namespace gv {

// The save dialog's list of types, as the window shows it.
inline const QString kSaveDialogFilter =
    QStringLiteral("RichText Format (Rtf)|*.rtf|MS Word (Doc)|*.doc|HTML (Html)|*.Html|Bitmap (Bmp)|*.bmp");

// The dialog's default extension for a type counted from 1 ("Rtf", "Doc", "Html", "Bmp").
QString saveFormatName(int typeIndex);

// The folder stored as InitialSaveDir for a saved file: the path up to its
// last "/", or "/" for a file in the root folder.
QString folderOfSavedFile(const QString &path);

// Remembers the dialog's type and file name between saves of one window.
class PreviewSaver {
public:
    // Runs the whole save command for preview, owned by owner, the preview
    // window: its opened-font list, its font list ListFonts and its sample
    // text box Edit2 make the HTML page. Throws PlatformError for the errors
    // the error box shows.
    void run(QWidget *owner, QTextEdit *preview);

    // The opened-font list for an owner that is not the preview window.
    void setOpenedFonts(std::function<QList<preview::FontEntry>()> source) { m_openedFonts = std::move(source); }

    int filterIndex() const { return m_filterIndex; }
    const QString &fileName() const { return m_fileName; }
    // The default extension the dialog opens with: that of the last confirmed type.
    QString defaultExtension() const { return saveFormatName(m_filterIndex); }

private:
    QList<preview::FontEntry> openedFonts(QWidget *owner) const;

    int m_filterIndex = 1;
    QString m_fileName = QStringLiteral("SampleText");
    std::function<QList<preview::FontEntry>()> m_openedFonts;
};

} // namespace gv
