// Building the character-table window's controls, back to front (a control
// created later lies over the earlier ones it meets), and connecting them to
// their handlers.
#include "table/table_window.h"

#include "links/link_table.h"
#include "links/portal_links.h"
#include "platform/text_colour.h"
#include "table/cells.h"
#include "table/flat_scroll_bar_style.h"
#include "table/table_controls.h"
#include "table/table_design.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace gv::table {
namespace {

using design::designFont;
using links::PortalWindow;

// Gives back the same pointer with its own type kept, so a widget or action can be created, named
// and stored in its typed member in one expression. The names passed follow the header's rule,
// member name without the m_, so renaming a member means changing its string too.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A geometry with no width or no height means "fit the text": QRect(342, 275, 0, 0) only places
// the label at (342, 275) and adjustSize picks the size, while QRect(353, 505, 68, 20) is taken
// whole. The font is set first because adjustSize measures the text with the font in force.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setFont(font);
    if (geometry.size().isEmpty()) {
        label->move(geometry.topLeft());
        label->adjustSize();
    } else {
        label->setGeometry(geometry);
    }
    return label;
}

// The boxes differ only in name and top. They are stacked 32 pixels apart and are 31 high, so one
// pixel stays free between them: the box at 296 ends before 327 and the next starts at 328.
QPlainTextEdit *makeSampleBox(QWidget *parent, const char *name, int top)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setGeometry(386, top, 293, 31);
    box->setReadOnly(true);
    // A click can focus a box so its text can be selected and copied, but Tab passes it by.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(designFont(20));
    // With wrapping and both scroll bars off, a long sample stays on one line and is cut at the
    // right edge.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, QColor(218, 218, 218));
    box->setPalette(pal);
    return box;
}

// Here largeChange is the step for a click in the trough. The range has to come before the
// position, since a scroll bar clamps its value to the range it has at that moment and a new one
// stops at 99. Zero is a reachable value on both bars.
QScrollBar *makeSizeBar(QWidget *parent, const char *name, int top, int maximum, int largeChange, int position)
{
    auto *bar = named(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setGeometry(426, top, 219, 16);
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    bar->setValue(position);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

} // namespace

// Must run before connectHandlers, which uses the pointers stored here. The members don't own
// their widgets: Qt's parent-child tree deletes them. Moving a creation changes what covers what
// wherever two controls overlap.
void TableWindow::buildUi()
{
    m_titleBand = named(new QLabel(this), "titleBand");
    m_titleBand->setGeometry(0, 0, 679, 68);
    // A plain label leaves its background unpainted; without this the Window colour set below
    // would not show.
    m_titleBand->setAutoFillBackground(true);
    QPalette band = m_titleBand->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    m_titleBand->setPalette(band);

    // Built after the title band, so the link controls lie over it where they meet. The order of
    // portal.texts matters later: connectHandlers pairs each label with a link by index.
    const links::PortalControls portal = links::buildPortalLinks(this, PortalWindow::CharacterTable);
    m_portalHeader = portal.header;
    m_banner = portal.banner;
    m_portalGroup = portal.group;
    m_portalLinks = portal.texts;

    m_fontNameBar = named(new DoubleClickTextEdit(this), "fontNameBar");
    m_fontNameBar->setGeometry(0, 69, 681, 25);
    QFont barFont = designFont(16, true);
    // Steers font matching to a sans-serif family when the requested one isn't installed.
    barFont.setStyleHint(QFont::SansSerif);
    m_fontNameBar->setFont(barFont);
    m_fontNameBar->setLineWrapMode(QTextEdit::NoWrap);
    m_fontNameBar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fontNameBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fontNameBar->setFocusPolicy(Qt::ClickFocus);
    m_fontNameBar->setTabChangesFocus(true);
    m_fontNameBar->document()->setDocumentMargin(1);
    // Centring goes into the document's default option so that it holds for text put in later;
    // QTextEdit::setAlignment would reach only the current paragraph. Changing a copy of the
    // present option keeps its other settings, the no-wrap mode among them.
    QTextOption centred = m_fontNameBar->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    m_fontNameBar->document()->setDefaultTextOption(centred);
    QPalette bar = m_fontNameBar->palette();
    bar.setColor(QPalette::Base, QColor(0, 94, 0));
    bar.setColor(QPalette::Text, Qt::white);
    m_fontNameBar->setPalette(bar);

    m_tableFrame = named(new ShapeFrame(this), "tableFrame");
    m_tableFrame->setGeometry(1, 99, 329, 456);

    m_cellTable = named(new ScrollBox(this), "cellTable");
    // Covers the frame made just before, except for a one-pixel strip: the table spans x 1 to 328
    // and y 98 to 553, the frame x 1 to 329 and y 99 to 554, so the frame shows along the right
    // and bottom edges.
    m_cellTable->setGeometry(1, 98, 328, 456);
    m_cellTable->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_cellTable->verticalScrollBar()->setTracking(true);
    m_cellTable->verticalScrollBar()->setSingleStep(10);
    installFlatScrollBarStyle(m_cellTable->verticalScrollBar());
    // The cells inherit their one font from the table's content as they are
    // made, rather than each being handed it and laid out again.
    QFont cellFont = designFont(design::kCellFontPixels);
    // Stops Qt from borrowing missing glyphs from other fonts, so a cell doesn't show a character
    // its own font lacks.
    cellFont.setStyleStrategy(QFont::NoFontMerging);
    m_cellTable->content()->setFont(cellFont);
    // Cells are numbered from 1 but stored from 0: cell 1 goes to index 0 and cell 224 to index
    // 223. The extent is updated once, after the loop, when the whole set has its start geometry.
    for (int k = 1; k <= cells::kCellCount; ++k) {
        auto *cell = new CharacterCell(m_cellTable->content());
        cell->setObjectName(cells::cellName(k));
        cell->setGeometry(cells::startGeometry(k));
        cell->setReadOnly(k != 2); // the "!" cell takes typing
        m_characterCells[size_t(k - 1)] = cell;
    }
    m_cellTable->updateExtent();

    m_fontListCaption = named(new DoubleClickLabel(QStringLiteral("Fonts List"), this), "fontListCaption");
    // Labels size themselves to their text: the substituted design font is
    // wider than the one the sizes were taken with.
    m_fontListCaption->setFont(designFont(11, true));
    m_fontListCaption->move(338, 98);
    m_fontListCaption->adjustSize();
    m_favouritesCaption = named(new DoubleClickLabel(QStringLiteral("Fav. Fonts List"), this), "favouritesCaption");
    m_favouritesCaption->setFont(designFont(11, true));
    m_favouritesCaption->move(515, 98);
    m_favouritesCaption->adjustSize();

    m_fontList = named(new ListBox(this), "fontList");
    m_fontList->setGeometry(337, 112, 164, 152);
    m_favouritesList = named(new ListBox(this), "favouritesList");
    m_favouritesList->setGeometry(514, 112, 164, 152);

    m_sampleCaption =
        makeLabel(this, "sampleCaption", QStringLiteral("Sample"), QRect(342, 275, 0, 0), designFont(11, true));
    m_sampleEdit = named(new QPlainTextEdit(this), "sampleEdit");
    m_sampleEdit->setGeometry(386, 268, 293, 23);
    // Tab moves on to the next control instead of typing a tab character into the sample.
    m_sampleEdit->setTabChangesFocus(true);
    m_sampleEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sampleEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sampleEdit->document()->setDocumentMargin(2);
    QPalette white = m_sampleEdit->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_sampleEdit->setPalette(white);

    m_ansiSample = makeSampleBox(this, "ansiSample", 296);
    m_macSample = makeSampleBox(this, "macSample", 328);
    m_oemSample = makeSampleBox(this, "oemSample", 360);
    m_symbolSample = makeSampleBox(this, "symbolSample", 392);
    m_russianSample = makeSampleBox(this, "russianSample", 424);
    m_defaultCharsetSample = makeSampleBox(this, "defaultCharsetSample", 456);

    const QColor grey(88, 88, 88);
    // Holds the address of each member, so the loop can create a label and store it in one go.
    // Each top is 17 pixels below that of the box it names: 296 + 17 = 313 for ANSI, 456 + 17 =
    // 473 for Default.
    const struct {
        QLabel **label;
        const char *name;
        const char *text;
        int top;
    } charsetLabels[] = {
        {&m_ansiCaption, "ansiCaption", "ANSI", 313},
        {&m_macCaption, "macCaption", "Mac", 345},
        {&m_oemCaption, "oemCaption", "OEM", 377},
        {&m_symbolCaption, "symbolCaption", "Symbol", 409},
        {&m_russianCaption, "russianCaption", "Rus", 441},
        {&m_defaultCharsetCaption, "defaultCharsetCaption", "Default", 473},
    };
    for (const auto &l : charsetLabels) {
        *l.label = makeLabel(this, l.name, QLatin1String(l.text), QRect(342, l.top, 0, 0), designFont(11, true));
        setTextColour(*l.label, grey);
    }

    // The size controls that follow are children of the window, not of this group box, so their
    // coordinates are the window's. They must be created after it to lie on top.
    m_optionsGroup = named(new CaptionFrameGroupBox(QStringLiteral("Options"), this), "optionsGroup");
    m_optionsGroup->setGeometry(337, 490, 343, 64);
    m_fontSizeCaption =
        makeLabel(this, "fontSizeCaption", QStringLiteral("Font Size"), QRect(353, 505, 68, 20), designFont(13, true));
    // The starting position is written twice, here and as the text of the number label, because
    // connectHandlers hasn't yet linked the bar to its handler when the value is set. Change both
    // together; the same goes for 50 on the cell-size bar.
    m_fontSizeBar = makeSizeBar(this, "fontSizeBar", 505, 250, 2, 32);
    // Before any arrangement or font-size change the number labels already
    // show the bars' positions.
    m_fontSizeValue =
        makeLabel(this, "fontSizeValue", QStringLiteral("32"), QRect(647, 506, 28, 20), designFont(13, true));
    // Keeps the last digit in place as the number grows from one digit to three.
    m_fontSizeValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_cellSizeCaption =
        makeLabel(this, "cellSizeCaption", QStringLiteral("Cell Size"), QRect(353, 529, 65, 20), designFont(13, true));
    m_cellSizeBar = makeSizeBar(this, "cellSizeBar", 529, 295, 20, 50);
    m_cellSizeValue =
        makeLabel(this, "cellSizeValue", QStringLiteral("50"), QRect(647, 531, 28, 20), designFont(13, true));
    m_cellSizeValue->setAlignment(Qt::AlignRight | Qt::AlignTop);

    m_installFontsButton = named(new QPushButton(QStringLiteral("Install Fonts"), this), "installFontsButton");
    m_installFontsButton->setGeometry(2, 560, 72, 25);

    m_contextMenu = named(new QMenu(this), "contextMenu");
    m_showHideTableAction = named(m_contextMenu->addAction(QStringLiteral("Show/hide table")), "showHideTableAction");
    m_generateHtmlTableAction =
        named(m_contextMenu->addAction(QStringLiteral("Generate HTML table")), "generateHtmlTableAction");
    m_fontDetailsAction = named(m_contextMenu->addAction(QStringLiteral("Font Details...")), "fontDetailsAction");

    // Each call places its second widget right after its first, so the calls must follow the chain
    // from front to back. The focus set at the end takes effect once the window becomes active.
    setTabOrder(m_fontList, m_favouritesList);
    setTabOrder(m_favouritesList, m_sampleEdit);
    setTabOrder(m_sampleEdit, m_portalGroup);
    setTabOrder(m_portalGroup, m_installFontsButton);
    m_fontList->setFocus();
}

// Meant to run once: a second call would connect everything again and each event would run its
// handler twice.
void TableWindow::connectHandlers()
{
    connect(m_fontList, &ListBox::userSelected, this, &TableWindow::onFontListClicked);
    connect(m_fontList, &ListBox::doubleClickedAnywhere, this, &TableWindow::onFontListDoubleClicked);
    connect(m_favouritesList, &ListBox::userSelected, this, &TableWindow::onFavouritesClicked);
    connect(m_favouritesList, &ListBox::doubleClickedAnywhere, this, &TableWindow::onFavouritesDoubleClicked);
    connect(m_fontListCaption, &DoubleClickLabel::doubleClicked, this, &TableWindow::onFontListCaptionDoubleClicked);
    connect(m_favouritesCaption, &DoubleClickLabel::doubleClicked, this,
            &TableWindow::onFavouritesCaptionDoubleClicked);
    // Unlike a button's clicked, textChanged and the bars' valueChanged also fire when code
    // changes the text or value, so setting these controls from the program runs the handlers too.
    connect(m_sampleEdit, &QPlainTextEdit::textChanged, this, &TableWindow::onSampleChanged);
    connect(m_fontNameBar, &DoubleClickTextEdit::doubleClicked, this, &TableWindow::onFontNameBarDoubleClicked);
    connect(m_fontSizeBar, &QScrollBar::valueChanged, this, &TableWindow::onFontSizeChanged);
    connect(m_cellSizeBar, &QScrollBar::valueChanged, this, &TableWindow::onCellSizeChanged);
    connect(m_installFontsButton, &QPushButton::clicked, this, &TableWindow::onInstallFontsClicked);
    connect(m_showHideTableAction, &QAction::triggered, this, &TableWindow::onShowHideTableTriggered);
    connect(m_generateHtmlTableAction, &QAction::triggered, this, &TableWindow::onGenerateHtmlTableTriggered);
    connect(m_fontDetailsAction, &QAction::triggered, this, &TableWindow::onFontDetailsTriggered);

    using links::ClickableLabel;
    connect(m_banner, &ClickableLabel::clicked, this, &TableWindow::onBannerClicked);
    // Label i gets the link in entry i of the table, so both must keep the same order and the
    // table needs at least as many entries as there are labels. The lambda copies link, since the
    // loop variable is gone by the time of a click.
    for (std::size_t i = 0; i < m_portalLinks.size(); ++i) {
        const links::PortalLink link = links::portalLinkTable()[i].link;
        connect(m_portalLinks[i], &ClickableLabel::clicked, this, [this, link] { onPortalLinkClicked(link); });
    }
}

} // namespace gv::table
