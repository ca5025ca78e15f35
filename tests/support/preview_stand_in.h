#pragma once
// A stand-in for the preview window holding what the save command reads:
// the preview written as Open Fonts writes it, the font list and the sample
// text box, under their names.
#include "preview/preview_text.h"
#include "preview/save_preview.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QWidget>

namespace gv::test {

struct PreviewStandIn {
    explicit PreviewStandIn(const QList<preview::FontEntry> &fonts,
                            const QString &sample = QStringLiteral("Sample Text"),
                            const preview::PreviewSizes &sizes = {});

    // Runs saver's save command on what the stand-in holds, as the window's save button does.
    void save(preview::PreviewSaver &saver);

    QWidget window;
    QListWidget *fontList;
    QLineEdit *sampleEdit;
    QTextEdit *previewEdit;
    QList<preview::FontEntry> fonts;
};

// Three installed families with distinct looks, for documents checked by other programs.
QList<preview::FontEntry> threeInstalledFonts();

} // namespace gv::test
