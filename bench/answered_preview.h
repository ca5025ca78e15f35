#pragma once
// A fresh preview window, shown and painted as a user first sees it, whose
// open dialog answers with the given files and whose error box prints.
#include "app/windows.h"
#include "bench/operation_wait.h"
#include "platform/seams.h"
#include "preview/preview_window.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

class AnsweredPreview {
public:
    explicit AnsweredPreview(QStringList paths) : m_paths(std::move(paths))
    {
        gv::seams().openFiles = [this](QWidget *, const gv::OpenFilesRequest &) { return m_paths; };
        gv::seams().showError = [](const QString &message) {
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        };
        waitForEveryOperation();
        window = gv::app::createPreviewWindow();
        window->show();
        // The window is painted before the user can click Open.
        QApplication::processEvents();
        window->repaint();
    }

    gv::preview::PreviewWindow *window = nullptr;

private:
    gv::ScopedSeams m_scope;
    QStringList m_paths;
};
