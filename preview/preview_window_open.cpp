// The preview window: Open Fonts with the family discovery, and the preview
// text's selection and resizing.
#include "preview/preview_window.h"

#include "platform/settings.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/seams.h"
#include "preview/discovery.h"
#include "preview/install_folders.h"
#include "preview/progress_gauge.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <algorithm>

namespace gv::preview {
namespace {
constexpr int kListItemHeight = 12;
} // namespace

PreviewSizes PreviewWindow::previewSizes() const
{
    return {fontNameSizeBox->value(), fileNameSizeBox->value(), sampleTextSizeBox->value()};
}

void PreviewWindow::onOpenFontsClicked()
{
    reportErrors([this] {
        RunningOperation running(this);
        IniFile ini(settings::kSettingsFileName);
        const QString initialDir = settings::readInitialOpenDir(ini);

        progressCaption->setText(QStringLiteral("Progress"));
        uncoverProgressArea();

        const QStringList chosen = seams().openFiles(
            this, {QStringLiteral("Choose New Font"),
                   {QStringLiteral("True Type Font (*.ttf)"), QStringLiteral("All Files (*.*)")},
                   initialDir});
        // The entries this run finds; earlier ones, if any, are listed already.
        const qsizetype firstNew = m_openedFonts.size();
        if (!chosen.isEmpty()) {
            messagePane->clear();
            applyEnabledStates(StateChange::OpenFontsChosen);
            progressGauge->setMaxValue(int(chosen.size()));
            progressCaption->setText(QStringLiteral("Reading Fonts"));
            for (const QString &path : chosen)
                discoverFamily(path);
            progressGauge->setProgress(0);
            progressCaption->setText(QStringLiteral("Parsing Fonts"));
            progressGauge->setMaxValue(int(chosen.size()));
            QStringList newFiles;
            for (qsizetype i = firstNew; i < m_openedFonts.size(); ++i)
                newFiles << m_openedFonts.at(i).path;
            fonts::prepareRenderable(newFiles);
        }

        const QString openDir = folderOfFile(chosen.value(0));
        for (qsizetype i = firstNew; i < m_openedFonts.size(); ++i) {
            processPendingMessages();
            progressGauge->addProgress(1);
            if (i >= m_openedFonts.size())
                break; // the list was emptied meanwhile
            const FontEntry entry = m_openedFonts.at(i);
            listEntry(entry);
            appendPreviewEntry(*previewEdit->document(), entry, sampleEdit->text(), previewSizes(),
                               [&entry] {
                                   fonts::load(entry.path);
                                   fonts::ensureRenderable(entry.family);
                               });
            // Every entry stores the same folder; storing it again would
            // only repeat the same write, so it is stored with the first.
            if (i == firstNew)
                settings::writeInitialOpenDir(ini, openDir);
            selectQuietly(0);
            previewEdit->moveCursor(QTextCursor::Start);
        }

        progressGauge->setProgress(0);
        coverProgressArea();

        if (fontList->count() == 0) {
            applyEnabledStates(StateChange::OpenFontsEndEmpty);
        } else {
            fontList->setFocus();
            applyEnabledStates(StateChange::OpenFontsEndWithEntries);
        }
    });
}

void PreviewWindow::discoverFamily(const QString &path)
{
    processPendingMessages();
    progressGauge->addProgress(1);
    m_lastOpenedPath = path;
    // The comparison runs once per installed family, thousands of times per
    // file; pending messages are processed there whenever a frame's time
    // (about 16 ms) has passed, which keeps the window as responsive as
    // processing them before every comparison, without its cost. Even the
    // clock is read only every few dozen comparisons.
    QElapsedTimer sincePump;
    sincePump.start();
    unsigned comparisons = 0;
    const auto pumpNowAndThen = [&sincePump, &comparisons] {
        if (++comparisons % 64 == 0 && sincePump.elapsed() >= 16) {
            processPendingMessages();
            sincePump.restart();
        }
    };
    const Discovery found = preview::discoverFamily(path, pumpNowAndThen);
    switch (found.outcome) {
    case Discovery::Outcome::SameCount:
        appendMessage(alreadyInstalledMessage(path) + kCrLf);
        break;
    case Discovery::Outcome::Found:
        m_openedFonts.append({found.family, path});
        break;
    case Discovery::Outcome::NoDifference:
        break;
    }
}

void PreviewWindow::listEntry(const FontEntry &entry)
{
    auto *item = new QListWidgetItem(entry.family);
    item->setSizeHint(QSize(0, kListItemHeight));
    fontList->addItem(item);
    setListTooltip();
    applyEnabledStates(StateChange::OpenFontsFirstListed);
}

void PreviewWindow::setListTooltip() { fontList->setToolTip(QString::number(fontList->count())); }

void PreviewWindow::selectQuietly(int row)
{
    const QSignalBlocker quiet(fontList);
    fontList->setCurrentRow(row);
}

void PreviewWindow::appendMessage(const QString &text)
{
    QTextCursor end(messagePane->document());
    end.movePosition(QTextCursor::End);
    QString plain = text;
    plain.replace(kCrLf, QStringLiteral("\n"));
    end.insertText(plain);
    messagePane->ensureCursorVisible();
}

// Sets the preview's selection as the start and then the length, so that the
// preview scrolls the selection's end into view. A length past the end of the
// text selects up to the end.
void PreviewWindow::selectPreviewRange(const PreviewText &text, int start, int length)
{
    const int end = std::min(start + length, int(text.text().size()));
    QTextCursor cursor(previewEdit->document());
    cursor.setPosition(text.toDocument(start));
    cursor.setPosition(text.toDocument(end), QTextCursor::KeepAnchor);
    previewEdit->setTextCursor(cursor);
    previewEdit->ensureCursorVisible();
}

void PreviewWindow::onFontListClicked()
{
    const int k = fontList->currentRow();
    if (k < 0 || k >= m_openedFonts.size())
        return;
    const PreviewText text(*previewEdit->document());
    const FontEntry &entry = m_openedFonts.at(k);
    const TextRange through = entryThroughSample(text, entry, sampleEdit->text());
    if (!through.found())
        return;
    selectPreviewRange(text, through.start, through.length);
    selectPreviewRange(text, through.start, int(fontList->item(k)->text().size()));
}

namespace {

// Resizes one line kind of every entry and gives the user back the selection.
void resizeKeepingSelection(QTextEdit *preview, const QList<FontEntry> &entries, const QString &sample,
                            PreviewLine line, int spinValue)
{
    if (entries.isEmpty())
        return;
    const QTextCursor kept = preview->textCursor();
    resizeLines(*preview->document(), entries, sample, line, spinValue);
    QTextCursor restored(preview->document());
    restored.setPosition(kept.anchor());
    restored.setPosition(kept.position(), QTextCursor::KeepAnchor);
    preview->setTextCursor(restored);
    preview->ensureCursorVisible();
}

} // namespace

void PreviewWindow::onFontNameSizeChanged()
{
    resizeKeepingSelection(previewEdit, m_openedFonts, sampleEdit->text(), PreviewLine::FontName, fontNameSizeBox->value());
}

void PreviewWindow::onFileNameSizeChanged()
{
    resizeKeepingSelection(previewEdit, m_openedFonts, sampleEdit->text(), PreviewLine::FileName, fileNameSizeBox->value());
}

void PreviewWindow::onSampleTextSizeChanged()
{
    resizeKeepingSelection(previewEdit, m_openedFonts, sampleEdit->text(), PreviewLine::SampleText, sampleTextSizeBox->value());
}

} // namespace gv::preview
