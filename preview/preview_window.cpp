// The preview window: creation and close, the stored state, the handlers of
// its controls, the font list's entries and drops.
#include "preview/preview_window.h"

#include "links/portal_links.h"
#include "links/portal_places.h"
#include "platform/font_paths.h"
#include "platform/font_substitutes.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/settings.h"
#include "platform/window_geometry.h"
#include "platform/xdg_folders.h"
#include "preview/font_operations.h"
#include "preview/install_folder_box.h"
#include "preview/install_folders.h"
#include "preview/opened_fonts.h"
#include "preview/operation_runner.h"
#include "preview/panel_shapes.h"
#include "preview/preview_document.h"
#include "preview/preview_entries.h"
#include "preview/progress_gauge.h"
#include "preview/size_row_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace gv::preview {
PreviewWindow::PreviewWindow()
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("Preview Fonts"));
    // Hints (the list's count, the controls') show without a click into the window first.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAcceptDrops(true);
    setFont(fonts::designFont(11));
    m_openedFonts = new OpenedFonts(this);
    buildUi();
    m_runner = std::make_unique<OperationRunner>(
        OperationRunner::Controls{this, m_fontList, m_progressCaption, m_progressGauge, m_messagePane},
        [this] { close(); });
    m_fonts = std::make_unique<FontOperations>(
        FontOperations::Controls{this, m_openedFonts, m_fontList, m_previewEdit, m_sampleEdit, m_installVirtuallyBox,
                                 m_installFolderBox, [this] { return previewSizes(); },
                                 [this](StateChange when) { applyEnabledStates(when); }},
        *m_runner);
    connectHandlers();
    applyEnabledStates(StateChange::Creation);
}

PreviewWindow::~PreviewWindow() = default;

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fontList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!operationRunning())
            onFontListKeyPressed(key->key(), key->modifiers());
    } else if (watched == m_panel && event->type() == QEvent::Resize) {
        m_panelAnchors->apply(m_panel->size());
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::applyEnabledStates(StateChange when)
{
    const std::array<QWidget *, kControlCount> controls{
        m_openFontsButton, m_installVirtuallyBox, m_removeFontsButton, m_installFontsButton, m_uninstallFontsButton,
        m_showTableButton, m_savePreviewButton,   m_fontList,          m_installFolderBox};
    const ChangeRow &row = changesAt(when);
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (row[i] != Change::Keep)
            controls[i]->setEnabled(row[i] == Change::On);
    }
}

void PreviewWindow::initialize(const std::optional<TableState> &table)
{
    QTextDocument *preview = m_previewEdit->document();

    if (table) {
        m_sampleEdit->setText(table->sampleText);
        move(table->position);
    }

    {
        const IniFile ini(settings::kSettingsFileName);
        settings::PreviewSection stored;
        stored.position = pos();
        stored.size = size();
        stored.fontNameSize = m_fontNameSizeBox->value();
        stored.fileNameSize = m_fileNameSizeBox->value();
        stored.sampleTextSize = m_sampleTextSizeBox->value();
        if (settings::readPreviewSection(ini, stored)) {
            m_sampleEdit->setText(stored.sampleText);
            const QRect fitted = fitToScreens(stored.position, stored.size, minimumSize(), availableScreenAreas());
            move(fitted.topLeft());
            resize(fitted.size());
            m_fontNameSizeBox->setValue(stored.fontNameSize);
            m_fileNameSizeBox->setValue(stored.fileNameSize);
            m_sampleTextSizeBox->setValue(stored.sampleTextSize);
        }
    }

    setPreviewBaseFont(*preview, m_fontNameSizeBox->value());
    m_previewEdit->mergeCurrentCharFormat(surroundingFormat(m_fontNameSizeBox->value()));
    m_previewDocument->setFirstLineIndent(5.0 * m_previewEdit->logicalDpiX() / 72.0);

    // A value of another type is shown like any registry error; the box stays empty.
    reportErrors([this] {
        if (auto key = RegistryKey::open(kShellFoldersKey))
            m_installFolderBox->setEditText(key->readString(QStringLiteral("Fonts")));
        else
            m_installFolderBox->setEditText(QString());
    });
    // Earlier versions stored refused folders too, one as an empty line.
    m_installFolderBox->setFolders(usableFolders(loadListFile(settings::kFoldersFileName)),
                                   isUsableFolder(m_installFolderBox->currentText()) ? m_installFolderBox->currentText()
                                                                                     : userFontsFolder());
    m_installFolderBox->lineEdit()->home(false); // the folder's start shows, as in a box without focus

    if (m_sampleEdit->text().isEmpty())
        m_sampleEdit->setText(QStringLiteral("Sample Text"));
}

void PreviewWindow::storeStateAndQuit()
{
    m_runner->dropHeldClose();
    if (m_closeTable)
        m_closeTable();
    {
        IniFile ini(settings::kSettingsFileName);
        settings::PreviewSection state;
        state.sampleText = m_sampleEdit->text();
        state.position = pos();
        state.size = size();
        state.fontNameSize = m_fontNameSizeBox->value();
        state.fileNameSize = m_fileNameSizeBox->value();
        state.sampleTextSize = m_sampleTextSizeBox->value();
        settings::storePreviewClose(ini, state);
    }
    // Closing the window from inside the box leaves the box as well.
    if (focusWidget() == m_installFolderBox)
        m_installFolderBox->rememberTypedFolder();
    saveListChanges(settings::kFoldersFileName, m_installFolderBox->usedFolders());
    // The opened fonts were loaded for this process alone and go with it.
    // Unlike Remove, the close tells no other program (nothing on disk
    // changed), so it waits for no fc-cache, which sleeps 2 s after writing a cache.
    while (!openedFonts().isEmpty())
        m_fonts->takeEntry(0);
    QApplication::quit();
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // An operation's files and records are finished before the window goes:
    // a close asked for meanwhile comes back at its end.
    if (m_runner->holdClose()) {
        event->ignore();
        return;
    }
    if (!reportErrors([this] { storeStateAndQuit(); }))
        event->ignore();
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_windowAnchors)
        m_windowAnchors->apply(size());
    placePortal();
}

void PreviewWindow::placePortal()
{
    const links::PortalPlaces places = links::previewPortalPlaces(width());
    if (m_portalGroup)
        m_portalGroup->setGeometry(places.group);
    if (m_banner)
        m_banner->setGeometry(places.banner);
}

void PreviewWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the bare background; double-clicks on controls reach here when they pass them on.
    if (!childAt(event->position().toPoint()) && !operationRunning())
        onSaveFontsRequested();
    QWidget::mouseDoubleClickEvent(event);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Open Fonts is the default button: Enter that no control took runs it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_openFontsButton->isEnabled() &&
        m_openFontsButton->isVisible()) {
        m_openFontsButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The operations take the box's text as the folder.
void PreviewWindow::expandInstallFolderText() { m_installFolderBox->expandHomeFolder(); }

void PreviewWindow::onShowTableClicked()
{
    emit tableRequested();
    hide();
}

void PreviewWindow::onSavePreviewClicked()
{
    reportErrors([this] {
        m_saver.run(this, m_previewEdit, openedFonts().entries(), int(openedFonts().listedCount()),
                    m_sampleEdit->text());
    });
}

void PreviewWindow::onBannerClicked()
{
    links::openPortalLink(links::PortalLink::Banner, links::PortalWindow::Preview);
}

void PreviewWindow::onPortalLinkClicked(links::PortalLink link)
{
    links::openPortalLink(link, links::PortalWindow::Preview);
}

// ------------------------------------------------ long operations

const QString &PreviewWindow::lastOpenedPath() const { return m_fonts->lastOpenedPath(); }
bool PreviewWindow::operationRunning() const { return m_runner->running(); }

void PreviewWindow::onOpenFontsClicked() { m_fonts->openFonts(); }
void PreviewWindow::openFiles(const QStringList &paths)
{
    // One operation at a time: files handed over meanwhile (a drop, another
    // program) are opened once it has ended.
    if (operationRunning()) {
        m_runner->afterOperations([this, paths] { openFiles(paths); });
        return;
    }
    m_fonts->openFiles(paths);
}
void PreviewWindow::onInstallFontsClicked()
{
    expandInstallFolderText();
    m_fonts->installFonts();
}
void PreviewWindow::onUninstallFontsClicked()
{
    expandInstallFolderText();
    m_fonts->uninstallFonts();
}
void PreviewWindow::onRemoveFontsClicked() { m_fonts->removeFonts(); }
void PreviewWindow::onClearListTriggered() { m_fonts->removeFonts(); }
void PreviewWindow::onSaveFontsRequested() { m_fonts->copyFonts(); }

// ------------------------------------------- the list and the preview text

PreviewSizes PreviewWindow::previewSizes() const
{
    return {m_fontNameSizeBox->value(), m_fileNameSizeBox->value(), m_sampleTextSizeBox->value()};
}

void PreviewWindow::setListTooltip() { m_fontList->setToolTip(QString::number(m_fontList->count())); }

void PreviewWindow::selectQuietly(int row)
{
    const QSignalBlocker quiet(m_fontList);
    m_fontList->setCurrentRow(row);
}

void PreviewWindow::onFontListClicked()
{
    const int k = m_fontList->currentRow();
    if (k >= 0 && k < openedFonts().size())
        showEntry(*m_previewEdit, openedFonts().at(k), m_sampleEdit->text());
}

void PreviewWindow::onFontNameSizeChanged()
{
    resizeKeepingSelection(*m_previewEdit, openedFonts().entries(), m_sampleEdit->text(), PreviewLine::FontName,
                           m_fontNameSizeBox->value());
}

void PreviewWindow::onFileNameSizeChanged()
{
    resizeKeepingSelection(*m_previewEdit, openedFonts().entries(), m_sampleEdit->text(), PreviewLine::FileName,
                           m_fileNameSizeBox->value());
}

void PreviewWindow::onSampleTextSizeChanged()
{
    resizeKeepingSelection(*m_previewEdit, openedFonts().entries(), m_sampleEdit->text(), PreviewLine::SampleText,
                           m_sampleTextSizeBox->value());
}

void PreviewWindow::onDeleteFontTriggered()
{
    const int k = m_fontList->currentRow();
    if (k < 0 || k >= openedFonts().size())
        return;
    deleteEntryLines(*m_previewEdit, openedFonts().at(k));
    {
        const QSignalBlocker quiet(m_fontList);
        m_fonts->takeEntry(k);
    }

    const int count = m_fontList->count();
    if (count > 0) {
        selectQuietly(count > k ? k : count - 1);
        onFontListClicked();
    } else {
        applyEnabledStates(StateChange::DeleteEmptied);
        fonts::unload(lastOpenedPath());
    }
    setListTooltip();
    if (count == 0)
        m_fontList->setEnabled(false);
}

void PreviewWindow::onFontListKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        onDeleteFontTriggered();
        if (modifiers.testFlag(Qt::ControlModifier))
            onClearListTriggered();
    }
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_S)
        onSaveFontsRequested();
}

// ---------------------------------------------------------------- drops

// A drop while fonts are being opened or installed would start a second
// operation inside the first: refused until it ends.
void PreviewWindow::dragEnterEvent(QDragEnterEvent *event) { fonts::answerFontDrag(event, !operationRunning()); }

void PreviewWindow::dragMoveEvent(QDragMoveEvent *event) { fonts::answerFontDrag(event, !operationRunning()); }

void PreviewWindow::dropEvent(QDropEvent *event)
{
    if (!fonts::answerFontDrag(event, !operationRunning()))
        return;
    // The drag's source waits for this answer: the folders are searched and
    // the files opened from the message loop.
    const QStringList paths = fonts::localPaths(event);
    QTimer::singleShot(0, this, [this, paths] {
        const QStringList files = fonts::expandFontPaths(paths);
        if (!files.isEmpty() && !operationRunning())
            openFiles(files);
    });
}

} // namespace gv::preview
