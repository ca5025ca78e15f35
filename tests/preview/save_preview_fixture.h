#pragma once
// A stand-in for the preview window holding what the save command reads:
// the preview written as Open Fonts writes it, the font list and the sample
// text box, under their names.
#include "preview/preview_text.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QWidget>

namespace gv::test {

struct PreviewStandIn {
    explicit PreviewStandIn(const QList<preview::FontEntry> &fonts, const QString &sample = QStringLiteral("Sample Text"),
                            const preview::PreviewSizes &sizes = {});

    QWidget window;
    QListWidget *ListFonts;
    QLineEdit *Edit2;
    QTextEdit *PreviewFonts;
    QList<preview::FontEntry> fonts;
};

// Three installed families with distinct looks, for documents checked by other programs.
QList<preview::FontEntry> threeInstalledFonts();

} // namespace gv::test
