#pragma once
// Saving the preview as RTF, Word, HTML or BMP through the save dialog.
#include <QString>

class QTextEdit;
class QWidget;

namespace gv {

// Remembers the dialog's type and file name between saves of one window.
class PreviewSaver {
public:
    // Runs the whole save command for preview, owned by owner. Throws
    // PlatformError for the errors the error box shows.
    void run(QWidget *owner, QTextEdit *preview);

private:
    int m_filterIndex = 1;
    QString m_fileName = QStringLiteral("SampleText");
};

} // namespace gv
