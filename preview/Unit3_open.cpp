// The preview window: Open Fonts with the family discovery, and the preview
// text's selection and resizing.
#include "preview/Unit3.h"

#include "app/settings.h"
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

using namespace gv::preview;

namespace {
const QString kPrevOptions = QStringLiteral("PrevOptions");
// Where the open dialog starts when nothing is stored.
const QString kDefaultOpenDir = QStringLiteral("/tmp");
constexpr int kListItemHeight = 12;
} // namespace

PreviewSizes TPrev::previewSizes() const
{
    return {SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value()};
}

void TPrev::OKButtonClick()
{
    gv::reportErrors([this] {
        RunningOperation running(this);
        gv::IniFile ini(gv::kSettingsFileName);
        const QString initialDir = ini.readString(kPrevOptions, QStringLiteral("InitialOpenDir"), kDefaultOpenDir);

        GaugeInfo->setText(QStringLiteral("Progress"));
        uncoverProgressArea();

        const QStringList chosen = gv::seams().openFiles(
            this, {QStringLiteral("Choose New Font"),
                   {QStringLiteral("True Type Font (*.ttf)"), QStringLiteral("All Files (*.*)")},
                   initialDir});
        // The entries this run finds; earlier ones, if any, are listed already.
        const qsizetype firstNew = m_openedFonts.size();
        if (!chosen.isEmpty()) {
            RichEdit2->clear();
            applyEnabledStates(StateChange::OpenFontsChosen);
            Gauge1->setMaxValue(int(chosen.size()));
            GaugeInfo->setText(QStringLiteral("Reading Fonts"));
            for (const QString &path : chosen)
                discoverFamily(path);
            Gauge1->setProgress(0);
            GaugeInfo->setText(QStringLiteral("Parsing Fonts"));
            Gauge1->setMaxValue(int(chosen.size()));
            QStringList newFiles;
            for (qsizetype i = firstNew; i < m_openedFonts.size(); ++i)
                newFiles << m_openedFonts.at(i).path;
            gv::fonts::prepareRenderable(newFiles);
        }

        const QString openDir = folderOfFile(chosen.value(0));
        for (qsizetype i = firstNew; i < m_openedFonts.size(); ++i) {
            processPendingMessages();
            Gauge1->addProgress(1);
            if (i >= m_openedFonts.size())
                break; // the list was emptied meanwhile
            const FontEntry entry = m_openedFonts.at(i);
            listEntry(entry);
            appendPreviewEntry(*PreviewFonts->document(), entry, Edit2->text(), previewSizes(),
                               [&entry] {
                                   gv::fonts::load(entry.path);
                                   gv::fonts::ensureRenderable(entry.family);
                               });
            // Every entry stores the same folder; storing it again would
            // only repeat the same write, so it is stored with the first.
            if (i == firstNew)
                ini.writeString(kPrevOptions, QStringLiteral("InitialOpenDir"), openDir);
            selectQuietly(0);
            PreviewFonts->moveCursor(QTextCursor::Start);
        }

        Gauge1->setProgress(0);
        coverProgressArea();

        if (ListFonts->count() == 0) {
            applyEnabledStates(StateChange::OpenFontsEndEmpty);
        } else {
            ListFonts->setFocus();
            applyEnabledStates(StateChange::OpenFontsEndWithEntries);
        }
        SaveDialog1TypeChange();
    });
}

void TPrev::discoverFamily(const QString &path)
{
    processPendingMessages();
    Gauge1->addProgress(1);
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
    const Discovery found = gv::preview::discoverFamily(path, pumpNowAndThen);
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

void TPrev::listEntry(const FontEntry &entry)
{
    auto *item = new QListWidgetItem(entry.family);
    item->setSizeHint(QSize(0, kListItemHeight));
    ListFonts->addItem(item);
    setListTooltip();
    applyEnabledStates(StateChange::OpenFontsFirstListed);
}

void TPrev::setListTooltip() { ListFonts->setToolTip(QString::number(ListFonts->count())); }

void TPrev::selectQuietly(int row)
{
    const QSignalBlocker quiet(ListFonts);
    ListFonts->setCurrentRow(row);
}

void TPrev::appendMessage(const QString &text)
{
    QTextCursor end(RichEdit2->document());
    end.movePosition(QTextCursor::End);
    QString plain = text;
    plain.replace(kCrLf, QStringLiteral("\n"));
    end.insertText(plain);
    RichEdit2->ensureCursorVisible();
}

// Sets the preview's selection as the start and then the length, so that the
// preview scrolls the selection's end into view. A length past the end of the
// text selects up to the end.
void TPrev::selectPreviewRange(const PreviewText &text, int start, int length)
{
    const int end = std::min(start + length, int(text.text().size()));
    QTextCursor cursor(PreviewFonts->document());
    cursor.setPosition(text.toDocument(start));
    cursor.setPosition(text.toDocument(end), QTextCursor::KeepAnchor);
    PreviewFonts->setTextCursor(cursor);
    PreviewFonts->ensureCursorVisible();
}

void TPrev::ListFontsClick()
{
    const int k = ListFonts->currentRow();
    if (k < 0 || k >= m_openedFonts.size())
        return;
    const PreviewText text(*PreviewFonts->document());
    const FontEntry &entry = m_openedFonts.at(k);
    const TextRange through = entryThroughSample(text, entry, Edit2->text());
    if (!through.found())
        return;
    selectPreviewRange(text, through.start, through.length);
    selectPreviewRange(text, through.start, int(ListFonts->item(k)->text().size()));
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

void TPrev::SpinEdit1Change()
{
    resizeKeepingSelection(PreviewFonts, m_openedFonts, Edit2->text(), PreviewLine::FontName, SpinEdit1->value());
}

void TPrev::SpinEdit2Change()
{
    resizeKeepingSelection(PreviewFonts, m_openedFonts, Edit2->text(), PreviewLine::FileName, SpinEdit2->value());
}

void TPrev::SpinEdit3Change()
{
    resizeKeepingSelection(PreviewFonts, m_openedFonts, Edit2->text(), PreviewLine::SampleText, SpinEdit3->value());
}
