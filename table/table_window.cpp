/*
 * Runs the character-table window, from loading its lists and settings to storing them on close.
 * The font name bar is the centre: a click in either list writes the family there, and
 * applySelectedFont reads it back and passes it to the sample boxes and the cells. initialize
 * fills the window and restores the stored state, while storeStateAndQuit collects the same state
 * again. A table hidden at start is arranged only when first shown, and m_cellsArranged and
 * m_pendingScrollPosition carry its stored scroll position until then. Previews, font details and
 * dropped fonts leave the window as signals.
 */
#include "table/table_window.h"

#include "documents/font_table_page.h"
#include "links/portal_links.h"
#include "platform/font_details.h"
#include "platform/font_paths.h"
#include "platform/font_table.h"
#include "platform/fontconfig_fonts.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/seams.h"
#include "platform/settings.h"
#include "platform/text_colour.h"
#include "platform/window_geometry.h"
#include "table/cell_layout.h"
#include "table/charset_samples.h"
#include "table/font_list_refill.h"
#include "table/font_lists.h"
#include "table/regular_face.h"
#include "table/table_controls.h"
#include "table/table_design.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QListWidgetItem>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <optional>

namespace gv::table {
namespace {

using design::kFrameHeight;
using design::kFrameWidth;
using links::PortalLink;
using links::PortalWindow;

// Taken from a default-constructed section, so the default text is defined in one place.
const QString kDefaultSample = settings::TableSection().sample;

} // namespace

TableWindow::TableWindow()
{
    setObjectName(QStringLiteral("tableWindow"));
    setWindowTitle(QStringLiteral("Quillmere Glyph Vane (V2)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(design::kClientWidth, design::kClientHeight);
    setFont(design::designFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    // The cells' hints show without a click into the window first.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAcceptDrops(true);
    buildUi();
    connectHandlers();
}

QString TableWindow::sampleText() const { return m_sampleEdit->toPlainText(); }

std::array<QPlainTextEdit *, 6> TableWindow::charsetSampleBoxes() const
{
    // The order must match that of charsetSamples, because applySelectedFont pairs the two by
    // index.
    return {m_ansiSample, m_macSample, m_oemSample, m_symbolSample, m_russianSample, m_defaultCharsetSample};
}

// Tells whether the table itself is switched on; isVisible() would also be false while the whole
// window is hidden.
bool TableWindow::tableShown() const { return !m_cellTable->isHidden(); }

void TableWindow::setTableShown(bool shown) { m_cellTable->setVisible(shown); }

// ---------------------------------------------------------------- lifecycle

void TableWindow::initialize()
{
    const IniFile ini(settings::kSettingsFileName);
    fillFontList();
    m_fontNameBar->clear();
    // The favourites file outlives the settings: a user who deleted the
    // settings still has the list, and the close would otherwise empty it.
    m_favouritesList->setEntries(loadListFile(settings::kFavouritesFileName));
    // Stays empty on a first start, which keeps "nothing stored" apart from a stored position of
    // 0.
    std::optional<int> storedScrollPosition;
    // Read even when nothing was stored, so the close knows what this copy started from.
    const settings::TableSection stored = settings::readTableSection(ini);
    if (!settings::hasStoredState(ini)) {
        m_sampleEdit->setPlainText(kDefaultSample);
    } else {
        // Stored sizes include the counted frame of 9 by 28, which comes off again below: 688 by
        // 614 gives a client area of 679 by 586.
        const QRect fitted = fitToScreens(
            QPoint(stored.left, stored.top), QSize(stored.width, stored.height),
            QSize(design::kClientWidth + kFrameWidth, design::kClientHeight + kFrameHeight), availableScreenAreas());
        setFixedSize(fitted.width() - kFrameWidth, fitted.height() - kFrameHeight);
        move(fitted.topLeft());
        m_fontNameBar->setPlainText(stored.activeFont);
        // Setting the row emits no userSelected, so the stored name just put in the bar is not
        // replaced by the name in that row.
        m_fontList->setSelectedRow(stored.fontListRow);
        m_sampleEdit->setPlainText(stored.sample);
        m_fontSizeBar->setValue(stored.fontSize);
        m_cellSizeBar->setValue(stored.cellSize);
        // Applied after the creation's own arrangement below, so the
        // position survives a restart.
        storedScrollPosition = stored.tableScroll;
        m_favouritesList->setSelectedRow(stored.favouritesRow);
        if (!stored.showTable)
            setTableShown(false);
    }
    fillCells();
    if (m_fontList->selectedRow() < 0)
        m_fontList->setSelectedRow(0);
    if (tableShown())
        arrangeCells();
    if (storedScrollPosition) {
        // The scroll bar clamps to its range, and a table not yet arranged may have none, so the
        // position would be lost. It waits for arrangeCells instead.
        if (m_cellsArranged)
            m_cellTable->setVerticalPosition(*storedScrollPosition);
        else
            m_pendingScrollPosition = storedScrollPosition;
    }
    applySelectedFont();
    if (sampleText().isEmpty())
        m_sampleEdit->setPlainText(kDefaultSample);
}

void TableWindow::storeStateAndQuit()
{
    IniFile ini(settings::kSettingsFileName);
    // Adds the same frame that initialize takes off, so the size comes through a restart
    // unchanged.
    const QRect outer(pos(), size() + QSize(kFrameWidth, kFrameHeight));
    settings::TableSection state;
    state.width = outer.width();
    state.height = outer.height();
    state.left = outer.left();
    state.top = outer.top();
    state.activeFont = m_fontNameBar->toPlainText();
    state.fontListRow = m_fontList->selectedRow();
    state.favouritesRow = m_favouritesList->selectedRow();
    state.sample = sampleText();
    state.fontSize = m_fontSizeBar->value();
    state.cellSize = m_cellSizeBar->value();
    // A table never arranged since start-up still holds the stored position.
    state.tableScroll = m_pendingScrollPosition ? qMax(0, *m_pendingScrollPosition) : m_cellTable->verticalPosition();
    state.showTable = tableShown();
    settings::storeTableClose(ini, state);
    // Another running copy may have changed the list since: its changes stay.
    saveListChanges(settings::kFavouritesFileName, m_favouritesList->entries());
    // An exception from either write above skips this, and the program goes on running.
    QApplication::quit();
}

void TableWindow::closeEvent(QCloseEvent *event)
{
    // If storing failed, the close is refused and the window stays open with the user's state.
    if (reportErrors([this] { storeStateAndQuit(); }))
        event->accept();
    else
        event->ignore();
}

void TableWindow::contextMenuEvent(QContextMenuEvent *event) { m_contextMenu->popup(event->globalPos()); }

// Shown in the user's alphabet; the installed list itself stays in the order its merging relies on.
void TableWindow::fillFontList()
{
    m_fontList->setEntries(sortedAlphabetically(withoutDefaultEntry(fonts::installedFamilies())));
}

void TableWindow::fillCells()
{
    // Cells are numbered from 1, while the array starts at 0.
    for (int k = 1; k <= cells::kCellCount; ++k) {
        CharacterCell *cell = m_characterCells[size_t(k - 1)];
        cell->setText(cells::cellText(k));
        cell->setToolTip(cells::cellHint(k));
    }
}

// ------------------------------------------------------- fonts and samples

void TableWindow::applySelectedFont()
{
    // Remembered for onFontDetailsTriggered, which asks for this family's files.
    m_currentFontName = m_fontNameBar->toPlainText();
    const auto samples = charsetSamples(sampleText());
    const auto boxes = charsetSampleBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setPlainText(samples[i]);
    const QString name = m_fontNameBar->toPlainText();
    // A family of a font file the preview window loaded is drawable only once handed to Qt.
    fonts::ensureRenderable(name);
    // An empty name leaves a font's name as it is.
    if (!name.isEmpty()) {
        for (QPlainTextEdit *box : boxes) {
            // Starts from the box's own font, so its size and other attributes stay and only the
            // family changes.
            QFont font = box->font();
            font.setFamily(name);
            box->setFont(font);
        }
    }
    // A hidden table is skipped to save the work on its cells; onShowHideTableTriggered calls this
    // method again once the table is shown.
    if (tableShown() && !m_currentFontName.isEmpty()) {
        // The cells share one font; setting the name a cell already has
        // would change nothing.
        QFont font = m_characterCells[0]->font();
        // The first cell's font already has the chosen pixel size, so the other cells keep theirs.
        font.setFamily(m_currentFontName);
        for (CharacterCell *cell : m_characterCells)
            if (cell->font().family() != m_currentFontName)
                cell->setFont(font);
    }
}

void TableWindow::onFontListClicked()
{
    // A Ctrl-click can leave nothing selected; item(-1) is then null and the name bar keeps its
    // text.
    if (QListWidgetItem *item = m_fontList->item(m_fontList->selectedRow()))
        m_fontNameBar->setPlainText(item->text());
    // The white caption marks the list the font came from; onFavouritesClicked swaps the two
    // colours.
    setTextColour(m_fontListCaption, Qt::white);
    setTextColour(m_favouritesCaption, Qt::black);
    applySelectedFont();
}

void TableWindow::onFavouritesClicked()
{
    if (QListWidgetItem *item = m_favouritesList->item(m_favouritesList->selectedRow()))
        m_fontNameBar->setPlainText(item->text());
    setTextColour(m_fontListCaption, Qt::black);
    setTextColour(m_favouritesCaption, Qt::white);
    applySelectedFont();
}

void TableWindow::onFontListDoubleClicked()
{
    const int selected = m_fontList->selectedRow();
    if (selected < 0)
        return;
    const QString name = m_fontList->item(selected)->text();
    // A family already among the favourites in any letter case is not added twice. The file is
    // written only on close.
    if (indexOfIgnoringCase(m_favouritesList->entries(), name) < 0)
        m_favouritesList->addItem(name);
}

void TableWindow::onFavouritesDoubleClicked()
{
    const int selected = m_favouritesList->selectedRow();
    if (selected < 0)
        return;
    // Among entries equal but for case, the first goes: with "Arial" in row 0 and "arial" selected
    // in row 3, row 0 is removed.
    const int first = indexOfIgnoringCase(m_favouritesList->entries(), m_favouritesList->item(selected)->text());
    // takeItem hands the item over to the caller, who has to delete it.
    delete m_favouritesList->takeItem(first);
    // Qt moves the selection to a neighbour when the selected entry is removed; this clears it, so
    // a further double-click does not remove that one as well.
    if (first == selected)
        m_favouritesList->setSelectedRow(-1);
}

void TableWindow::onFontListCaptionDoubleClicked() { fillFontList(); }

void TableWindow::onFontsChanged()
{
    // Entries, selected row and top row are all read before setEntries, which clears them.
    const QStringList before = m_fontList->entries();
    // The entry at the viewport's top left corner is the first one shown; an empty list has none
    // and counts as row 0.
    const QModelIndex firstShown = m_fontList->indexAt(QPoint(0, 0));
    const ListPlace place{m_fontList->selectedRow(), firstShown.isValid() ? firstShown.row() : 0};
    const QStringList after = sortedAlphabetically(withoutDefaultEntry(fonts::installedFamilies()));
    // With the same families as before, the list is left alone and keeps its selection and scroll
    // position.
    if (after == before)
        return;
    m_fontList->setEntries(after);
    // A family that is gone stays in the name bar and the cells: the user's
    // font is not swapped for another behind their back.
    const ListPlace kept = placeAfterRefill(before, place, after);
    // Selecting a row can scroll the list to it, so the top row is put in place after this.
    m_fontList->setSelectedRow(kept.selected);
    if (QListWidgetItem *top = m_fontList->item(kept.top))
        m_fontList->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

void TableWindow::onFavouritesCaptionDoubleClicked()
{
    const int selected = m_favouritesList->selectedRow();
    m_favouritesList->setEntries(sortedAlphabetically(m_favouritesList->entries()));
    m_favouritesList->setSelectedRow(selected);
}

void TableWindow::onSampleChanged() { applySelectedFont(); }

void TableWindow::onShowHideTableTriggered()
{
    setTableShown(!tableShown());
    // A table hidden since start-up has never been arranged; it is now,
    // rather than showing the cells piled at their start places.
    if (tableShown() && !m_cellsArranged)
        arrangeCells();
    // Brings the cells up to date with any font chosen while the table was hidden.
    applySelectedFont();
}

// ------------------------------------------------------ cell size and font

void TableWindow::arrangeCells()
{
    // Handles the events already queued, so that pending size changes are in before widths are
    // read. Other handlers of this window can run during this call.
    QCoreApplication::processEvents();
    const int position = m_cellTable->verticalPosition();
    m_cellTable->setVerticalPosition(0);
    m_cellTable->horizontalScrollBar()->setValue(0);
    const int cellSize = m_cellSizeBar->value();
    // Has to come before the resize below, as it is given the first cell's width from before the
    // change.
    const std::vector<QRect> places = cells::arrangeCells(m_cellTable->width(), m_characterCells[0]->width(), cellSize);
    m_characterCells[0]->resize(cellSize, cellSize);
    // The loop starts at 1: the first cell stays where it is and only changes its size.
    for (size_t i = 1; i < places.size(); ++i)
        m_characterCells[i]->setGeometry(places[i]);
    m_fontSizeValue->setText(QString::number(m_fontSizeBar->value()));
    m_cellSizeValue->setText(QString::number(cellSize));
    m_cellTable->updateExtent();
    // Put back only after updateExtent, so the old position is clamped to the new range; smaller
    // cells may leave less to scroll.
    m_cellTable->setVerticalPosition(position);
    m_cellsArranged = true;
    // Used once. After the reset, later arrangements keep the user's own position, and
    // storeStateAndQuit reads the scroll bar again.
    if (m_pendingScrollPosition) {
        m_cellTable->setVerticalPosition(*m_pendingScrollPosition);
        m_pendingScrollPosition.reset();
    }
}

void TableWindow::onCellSizeChanged() { arrangeCells(); }

void TableWindow::setCellPixelHeight(int pixels)
{
    // Qt refuses a font of 0 pixels; 1 pixel draws nothing readable either.
    const int applied = qMax(1, pixels);
    // Each cell's font is copied and changed, so the family set by applySelectedFont stays.
    for (CharacterCell *cell : m_characterCells) {
        QFont font = cell->font();
        font.setPixelSize(applied);
        cell->setFont(font);
    }
}

void TableWindow::onFontSizeChanged()
{
    // The bar counts points while the cells take pixels: 32 points at 96 dots per inch are 32 * 96
    // / 72, about 43 pixels.
    setCellPixelHeight(cells::pointsToPixels(m_fontSizeBar->value(), logicalDpiY()));
    m_fontSizeValue->setText(QString::number(m_fontSizeBar->value()));
}

// ---------------------------------------------------------------- commands

void TableWindow::onInstallFontsClicked()
{
    hide();
    emit previewRequested();
}

// Asks for the same preview as onInstallFontsClicked, but leaves this window open.
void TableWindow::onFontNameBarDoubleClicked() { emit previewRequested(); }

void TableWindow::onGenerateHtmlTableTriggered()
{
    // An exception must not pass through Qt's event handling, so a failed write is dealt with
    // here.
    reportErrors([this] { documents::writeAndOpenFontTable(m_fontNameBar->toPlainText()); });
}

void TableWindow::onFontDetailsTriggered()
{
    QList<FamilyFile> files;
    for (const QString &path : fonts::details::installedFilesOfFamily(m_currentFontName)) {
        FamilyFile file{path, {}};
        // One file can hold faces of several families, as font collections do, so the faces are
        // filtered by name.
        const QList<fonts::fontconfig::FaceName> faces = fonts::fontconfig::faceNamesOfFile(path);
        for (const fonts::fontconfig::FaceName &face : faces) {
            if (face.family.compare(m_currentFontName, Qt::CaseInsensitive) == 0)
                file.faces << FaceStyle{face.weight, face.slant, face.width};
        }
        // fontconfig listed it under another of its names.
        if (file.faces.isEmpty()) {
            for (const fonts::fontconfig::FaceName &face : faces)
                file.faces << FaceStyle{face.weight, face.slant, face.width};
        }
        files << file;
    }
    // The list's order matters: the file with the face nearest to regular comes first, so a
    // family's bold file follows its regular one.
    emit fontDetailsRequested(regularFaceFirst(files));
}

void TableWindow::onBannerClicked() { links::openPortalLink(PortalLink::Banner, PortalWindow::CharacterTable); }

void TableWindow::onPortalLinkClicked(PortalLink link) { links::openPortalLink(link, PortalWindow::CharacterTable); }

// ---------------------------------------------------------------- drops

void TableWindow::dragEnterEvent(QDragEnterEvent *event) { fonts::answerFontDrag(event); }

// Qt asks again on each move after the drag has entered, so the answer is given here as well.
void TableWindow::dragMoveEvent(QDragMoveEvent *event) { fonts::answerFontDrag(event); }

void TableWindow::dropEvent(QDropEvent *event)
{
    // The call answers the event and also tells whether the drop is taken; paths are passed on
    // only then.
    if (fonts::answerFontDrag(event))
        emit fontsDropped(fonts::localPaths(event));
}

} // namespace gv::table
