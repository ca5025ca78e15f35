/*
 * Runs the character-table window around one value, the font name in Memo1. A click in either font
 * list writes a name there, and ApplySelectedFont carries it on to the sample boxes and, while the
 * table is shown, to the cells. The two size bars work apart from that path: one sets the cells'
 * font height, the other has ArrangeCells lay them out again. FormCreate restores the state that
 * FormClose stored, and its setters already trigger the connected handlers, so the order of its
 * steps matters. A table hidden since start-up may stay unarranged, with its scroll position held
 * back until the first arrangement.
 */
#include "table/Unit1.h"

#include "app/settings.h"
#include "app/windows.h"
#include "links/portal_links.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/seams.h"
#include "preview/Unit3.h"
#include "table/cell_layout.h"
#include "table/charset_samples.h"
#include "table/font_lists.h"
#include "table/font_table_page.h"
#include "table/form_style.h"
#include "table/table_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidgetItem>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <optional>

QString CurrentFontName;

namespace {

using gv::form::kFrameHeight;
using gv::form::kFrameWidth;
using gv::form::setTextColour;
using gv::links::PortalLink;
using gv::links::PortalWindow;

// FormCreate reads and FormClose writes under this one name, so a change here makes stored values
// fall back to their defaults.
const QString kSection = QStringLiteral("GlyphVane");
const QString kDefaultSample = QStringLiteral("Type Sample Text Here");

QString plainText(const QPlainTextEdit *box) { return box->toPlainText(); }

} // namespace

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmere Glyph Vane (V2)"));
    // CustomizeWindowHint switches off the default title bar buttons, so only the title and the
    // close button named here appear.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(gv::form::kClientWidth, gv::form::kClientHeight);
    setFont(gv::form::designFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    // The controls must exist before connectHandlers uses their pointers. Connecting second also
    // keeps the starting values set in buildUi from running handlers on a half-built window.
    buildUi();
    connectHandlers();
}

// ApplySelectedFont pairs these boxes with the character-set samples by index, so the order here
// must follow the order of the samples.
std::array<QPlainTextEdit *, 6> TForm1::sampleBoxes() const { return {Memo3, Memo4, Memo5, Memo6, Memo7, Memo8}; }

// isVisible would also be false while the window itself is hidden, and FormClose would then store
// a shown table as hidden.
bool TForm1::tableShown() const { return !ScrollBox1->isHidden(); }

void TForm1::setTableShown(bool shown) { ScrollBox1->setVisible(shown); }

// ---------------------------------------------------------------- lifecycle

void TForm1::FormCreate()
{
    const gv::IniFile ini(gv::kSettingsFileName);
    fillFontList();
    Memo1->clear();
    std::optional<int> storedScrollPosition;
    // FormClose writes this flag. Without it the size and bar positions from buildUi stand, and
    // only the sample text is filled in.
    if (ini.readString(QStringLiteral("Global"), QStringLiteral("Installed"), QString()) != gv::kYes) {
        Memo2->setPlainText(kDefaultSample);
    } else {
        const int width = ini.readInteger(kSection, QStringLiteral("Width"), 688);
        const int height = ini.readInteger(kSection, QStringLiteral("Height"), 614);
        // The stored size includes the window frame, which FormClose adds, so the frame is taken
        // off again here. The lower bound of 1 keeps a damaged or tiny stored value from giving an
        // empty window.
        setFixedSize(qMax(1, width - kFrameWidth), qMax(1, height - kFrameHeight));
        const int left = ini.readInteger(kSection, QStringLiteral("Left"), 0);
        const int top = ini.readInteger(kSection, QStringLiteral("Top"), 0);
        move(left, top);
        // The name goes in before the sample, because setting Memo2 runs ApplySelectedFont, which
        // reads Memo1.
        Memo1->setPlainText(ini.readString(kSection, QStringLiteral("ActiveFont"), QString()));
        ListBox1->setItemIndex(ini.readInteger(kSection, QStringLiteral("FontsPoz"), 0));
        Memo2->setPlainText(ini.readString(kSection, QStringLiteral("Sample"), kDefaultSample));
        ScrollBar1->setValue(ini.readInteger(kSection, QStringLiteral("FontSize"), 32));
        // A stored value other than the current 50 fires valueChanged and so arranges the cells at
        // once, even if the table is hidden a few lines below. With 50 stored nothing fires, and a
        // hidden table stays unarranged.
        ScrollBar2->setValue(ini.readInteger(kSection, QStringLiteral("CellSize"), 50));
        // Applied after the creation's own arrangement below, so the
        // position survives a restart.
        storedScrollPosition = ini.readInteger(kSection, QStringLiteral("ScrollerPoz"), 0);
        FavFonts->setEntries(gv::loadListFile(gv::kFavouritesFileName));
        FavFonts->setItemIndex(ini.readInteger(kSection, QStringLiteral("FavFontsPoz"), 0));
        if (ini.readString(kSection, QStringLiteral("ShowTable"), QString()) != gv::kYes)
            setTableShown(false);
    }
    fillCells();
    if (ListBox1->itemIndex() < 0)
        ListBox1->setItemIndex(0);
    if (tableShown())
        ArrangeCells();
    // An unarranged table doesn't have its final extent yet, so the position waits in
    // m_pendingScrollPosition for ArrangeCells to apply it.
    if (storedScrollPosition) {
        if (m_cellsArranged)
            ScrollBox1->setVerticalPosition(*storedScrollPosition);
        else
            m_pendingScrollPosition = storedScrollPosition;
    }
    ApplySelectedFont();
    // Filling an empty sample fires Memo2Change, which refreshes the sample boxes once more.
    if (plainText(Memo2).isEmpty())
        Memo2->setPlainText(kDefaultSample);
}

void TForm1::FormClose()
{
    gv::IniFile ini(gv::kSettingsFileName);
    ini.writeString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QStringLiteral("GlyphVane"));
    ini.writeString(QStringLiteral("Global"), QStringLiteral("Installed"), gv::kYes);
    const auto writeNumber = [&](const char *key, int value) {
        ini.writeString(kSection, QLatin1String(key), QString::number(value));
    };
    // pos() is the frame's corner but size() is the client area, so the frame is added to the size
    // only.
    const QRect outer(pos(), size() + QSize(kFrameWidth, kFrameHeight));
    writeNumber("Width", outer.width());
    writeNumber("Height", outer.height());
    writeNumber("Left", outer.left());
    writeNumber("Top", outer.top());
    ini.writeString(kSection, QStringLiteral("ActiveFont"), Memo1->toPlainText());
    writeNumber("FontsPoz", ListBox1->itemIndex());
    writeNumber("FavFontsPoz", FavFonts->itemIndex());
    ini.writeString(kSection, QStringLiteral("Sample"), plainText(Memo2));
    writeNumber("FontSize", ScrollBar1->value());
    writeNumber("CellSize", ScrollBar2->value());
    // A table never arranged since start-up still holds the stored position.
    writeNumber("ScrollerPoz", m_pendingScrollPosition ? qMax(0, *m_pendingScrollPosition) : ScrollBox1->verticalPosition());
    gv::saveListFile(gv::kFavouritesFileName, FavFonts->entries());
    ini.writeString(kSection, QStringLiteral("ShowTable"), tableShown() ? gv::kYes : QStringLiteral("No"));
    // Reached only when no write has thrown. Closing this window alone could leave the program
    // running while the preview window is open.
    QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // When FormClose fails the close is refused, so the window stays open with its state still in
    // its controls.
    if (gv::reportErrors([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TForm1::contextMenuEvent(QContextMenuEvent *event) { PopupMenu1->popup(event->globalPos()); }

void TForm1::fillFontList() { ListBox1->setEntries(gv::withoutDefaultEntry(gv::fonts::installedFamilies())); }

void TForm1::fillCells()
{
    // Text and hint can differ in the upper half. Cell 161 has code 31 + 161 = 192: its text is
    // U+00C0, a Latin A with grave, while its hint shows the Cyrillic A that windows-1251 gives
    // that byte, numbered 0192.
    for (int k = 1; k <= gv::cells::kCellCount; ++k) {
        gv::CharacterCell *cell = Items[size_t(k - 1)];
        cell->setText(gv::cells::cellText(k));
        cell->setToolTip(gv::cells::cellHint(k));
    }
}

// ------------------------------------------------------- fonts and samples

void TForm1::ApplySelectedFont()
{
    CurrentFontName = Memo1->toPlainText();
    const auto samples = gv::charsetSamples(plainText(Memo2));
    const auto boxes = sampleBoxes();
    // No handler listens to these boxes, so filling them can't lead back into this method.
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setPlainText(samples[i]);
    const QString name = Memo1->toPlainText();
    // A family of a font file the preview window loaded is drawable only once handed to Qt.
    gv::fonts::ensureRenderable(name);
    // An empty name leaves a font's name as it is.
    if (!name.isEmpty()) {
        for (QPlainTextEdit *box : boxes) {
            QFont font = box->font();
            font.setFamily(name);
            box->setFont(font);
        }
    }
    // A hidden table is skipped, and its cells catch up when Showhidetable1Click calls this method
    // after showing it.
    if (tableShown() && !CurrentFontName.isEmpty()) {
        // The cells share one font; setting the name a cell already has
        // would change nothing.
        QFont font = Items[0]->font();
        // Copying a cell's font keeps its pixel height and merging strategy, so only the family
        // changes.
        font.setFamily(CurrentFontName);
        for (gv::CharacterCell *cell : Items)
            if (cell->font().family() != CurrentFontName)
                cell->setFont(font);
    }
}

void TForm1::ListBox1Click()
{
    // With no row selected item() returns null, and the name already in Memo1 is applied again.
    if (QListWidgetItem *item = ListBox1->item(ListBox1->itemIndex()))
        Memo1->setPlainText(item->text());
    // The white caption marks the list the font was last picked from.
    setTextColour(FontsList, Qt::white);
    setTextColour(FavFontsList, Qt::black);
    ApplySelectedFont();
}

void TForm1::FavFontsClick()
{
    if (QListWidgetItem *item = FavFonts->item(FavFonts->itemIndex()))
        Memo1->setPlainText(item->text());
    setTextColour(FontsList, Qt::black);
    setTextColour(FavFontsList, Qt::white);
    ApplySelectedFont();
}

void TForm1::ListBox1DblClick()
{
    const int selected = ListBox1->itemIndex();
    // A double click also arrives from the empty area of the list, where there may be no
    // selection.
    if (selected < 0)
        return;
    const QString name = ListBox1->item(selected)->text();
    if (gv::indexOfIgnoringCase(FavFonts->entries(), name) < 0)
        FavFonts->addItem(name);
}

void TForm1::FavFontsDblClick()
{
    const int selected = FavFonts->itemIndex();
    if (selected < 0)
        return;
    // The first entry with this name goes, whatever its case. With "Arial" in row 0 and "arial"
    // selected in row 2, row 0 is removed.
    const int first = gv::indexOfIgnoringCase(FavFonts->entries(), FavFonts->item(selected)->text());
    delete FavFonts->takeItem(first);
    // Qt would otherwise move the selection to a neighbouring entry.
    if (first == selected)
        FavFonts->setItemIndex(-1);
}

void TForm1::FontsListDblClick() { fillFontList(); }

void TForm1::FavFontsListDblClick()
{
    // The selection is kept by row, not by name, so after sorting it can rest on another font.
    const int selected = FavFonts->itemIndex();
    FavFonts->setEntries(gv::sortedIgnoringCase(FavFonts->entries()));
    FavFonts->setItemIndex(selected);
}

void TForm1::Memo2Change() { ApplySelectedFont(); }

void TForm1::Showhidetable1Click()
{
    setTableShown(!tableShown());
    // A table hidden since start-up has never been arranged; it is now,
    // rather than showing the form's overlapping cells.
    if (tableShown() && !m_cellsArranged)
        ArrangeCells();
    ApplySelectedFont();
}

// ------------------------------------------------------ cell size and font

void TForm1::ArrangeCells()
{
    // Delivering pending events can run this window's handlers, so the scroll position and cell
    // size are read only afterwards.
    QCoreApplication::processEvents();
    const int position = ScrollBox1->verticalPosition();
    ScrollBox1->setVerticalPosition(0);
    ScrollBox1->horizontalScrollBar()->setValue(0);
    const int cellSize = ScrollBar2->value();
    // The first cell's old width feeds the row limit, so it must be read before the resize below.
    // For a width of 328 and old and new cells of 50, a row ends once x passes 328 - 50 - 25 =
    // 253: cells start at 4, 56, 108, 160 and 212, and the sixth, due at 264, opens the next row.
    const std::vector<QRect> places = gv::cells::arrangeCells(ScrollBox1->width(), Items[0]->width(), cellSize);
    // The first cell keeps its position and changes only its size, which is why the loop starts at
    // 1.
    Items[0]->resize(cellSize, cellSize);
    for (size_t i = 1; i < places.size(); ++i)
        Items[i]->setGeometry(places[i]);
    Label3->setText(QString::number(ScrollBar1->value()));
    Label4->setText(QString::number(cellSize));
    ScrollBox1->updateExtent();
    // A scroll bar clamps to its current range, so the position is restored only after the extent
    // has been updated.
    ScrollBox1->setVerticalPosition(position);
    m_cellsArranged = true;
    // The stored position replaces the one just restored, once; from then on FormClose saves the
    // live position.
    if (m_pendingScrollPosition) {
        ScrollBox1->setVerticalPosition(*m_pendingScrollPosition);
        m_pendingScrollPosition.reset();
    }
}

void TForm1::ScrollBar2BakChange() { ArrangeCells(); }

void TForm1::setCellPixelHeight(int pixels)
{
    // Qt refuses a font of 0 pixels; 1 pixel draws nothing readable either.
    const int applied = qMax(1, pixels);
    for (gv::CharacterCell *cell : Items) {
        QFont font = cell->font();
        font.setPixelSize(applied);
        cell->setFont(font);
    }
}

void TForm1::ScrollBar1Change()
{
    // At 96 dpi, 32 points become 32 * 96 / 72 = 42.67, so 43 pixels. Unlike the family, the
    // height also reaches the cells of a hidden table.
    setCellPixelHeight(gv::cells::pointsToPixels(ScrollBar1->value(), logicalDpiY()));
    Label3->setText(QString::number(ScrollBar1->value()));
}

// ---------------------------------------------------------------- commands

void TForm1::Button1Click()
{
    // Hiding doesn't pass through closeEvent, so nothing is stored here. Memo1DblClick opens the
    // same window but leaves this one up.
    hide();
    gv::createPrev();
    Prev->show();
    Prev->raise();
    Prev->activateWindow();
}

void TForm1::Memo1DblClick()
{
    // Before the preview window exists there is nothing to show: create it,
    // as "Install Fonts" would.
    gv::createPrev();
    Prev->show();
    Prev->raise();
    Prev->activateWindow();
}

void TForm1::GenerateHTMLtable1Click()
{
    gv::reportErrors([this] { gv::writeAndOpenFontTable(Memo1->toPlainText()); });
}

void TForm1::Image1Click() { gv::links::openPortalLink(PortalLink::Banner, PortalWindow::CharacterTable); }
void TForm1::StaticText3Click() { gv::links::openPortalLink(PortalLink::StaticText3, PortalWindow::CharacterTable); }
void TForm1::StaticText4Click() { gv::links::openPortalLink(PortalLink::StaticText4, PortalWindow::CharacterTable); }
void TForm1::StaticText5Click() { gv::links::openPortalLink(PortalLink::StaticText5, PortalWindow::CharacterTable); }
void TForm1::StaticText7Click() { gv::links::openPortalLink(PortalLink::StaticText7, PortalWindow::CharacterTable); }
void TForm1::StaticText8Click() { gv::links::openPortalLink(PortalLink::StaticText8, PortalWindow::CharacterTable); }
void TForm1::StaticText9Click() { gv::links::openPortalLink(PortalLink::StaticText9, PortalWindow::CharacterTable); }
void TForm1::StaticText11Click() { gv::links::openPortalLink(PortalLink::StaticText11, PortalWindow::CharacterTable); }
