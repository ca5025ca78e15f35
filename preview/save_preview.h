#pragma once
// Saving the preview as RTF, Word, HTML or BMP through the save dialog.
#include "documents/font_entry.h"

#include <QList>
#include <QString>

class QTextEdit;
class QWidget;

namespace gv::preview {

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
    // Runs the whole save command: the dialog (parented to dialogParent),
    // then preview as RTF, Word or BMP, or the HTML page of fonts, listCount
    // (the number the title shows) and sampleText. Throws PlatformError for
    // the errors the error box shows.
    void run(QWidget *dialogParent, QTextEdit *preview, const QList<documents::FontEntry> &fonts, int listCount,
             const QString &sampleText);

    int filterIndex() const { return m_filterIndex; }
    const QString &fileName() const { return m_fileName; }
    // The default extension the dialog opens with: that of the last confirmed type.
    QString defaultExtension() const { return saveFormatName(m_filterIndex); }

private:
    int m_filterIndex = 1;
    QString m_fileName = QStringLiteral("SampleText");
};

} // namespace gv::preview
