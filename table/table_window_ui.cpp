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

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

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

QPlainTextEdit *makeSampleBox(QWidget *parent, const char *name, int top)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setGeometry(386, top, 293, 31);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(designFont(20));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, QColor(218, 218, 218));
    box->setPalette(pal);
    return box;
}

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

void TableWindow::buildUi()
{
    titleBand = named(new QLabel(this), "titleBand");
    titleBand->setGeometry(0, 0, 679, 68);
    titleBand->setAutoFillBackground(true);
    QPalette band = titleBand->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    titleBand->setPalette(band);

    const links::PortalControls portal = links::buildPortalLinks(this, PortalWindow::CharacterTable);
    portalHeader = portal.header;
    banner = portal.banner;
    portalGroup = portal.group;
    portalLinks = portal.texts;

    fontNameBar = named(new DoubleClickTextEdit(this), "fontNameBar");
    fontNameBar->setGeometry(0, 69, 681, 25);
    QFont barFont = designFont(16, true);
    barFont.setStyleHint(QFont::SansSerif);
    fontNameBar->setFont(barFont);
    fontNameBar->setLineWrapMode(QTextEdit::NoWrap);
    fontNameBar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fontNameBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fontNameBar->setFocusPolicy(Qt::ClickFocus);
    fontNameBar->setTabChangesFocus(true);
    fontNameBar->document()->setDocumentMargin(1);
    QTextOption centred = fontNameBar->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    fontNameBar->document()->setDefaultTextOption(centred);
    QPalette bar = fontNameBar->palette();
    bar.setColor(QPalette::Base, QColor(0, 94, 0));
    bar.setColor(QPalette::Text, Qt::white);
    fontNameBar->setPalette(bar);

    tableFrame = named(new ShapeFrame(this), "tableFrame");
    tableFrame->setGeometry(1, 99, 329, 456);

    cellTable = named(new ScrollBox(this), "cellTable");
    cellTable->setGeometry(1, 98, 328, 456);
    cellTable->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    cellTable->verticalScrollBar()->setTracking(true);
    cellTable->verticalScrollBar()->setSingleStep(10);
    installFlatScrollBarStyle(cellTable->verticalScrollBar());
    // The cells inherit their one font from the table's content as they are
    // made, rather than each being handed it and laid out again.
    QFont cellFont = designFont(design::kCellFontPixels);
    cellFont.setStyleStrategy(QFont::NoFontMerging);
    cellTable->content()->setFont(cellFont);
    for (int k = 1; k <= cells::kCellCount; ++k) {
        auto *cell = new CharacterCell(cellTable->content());
        cell->setObjectName(cells::cellName(k));
        cell->setGeometry(cells::startGeometry(k));
        cell->setReadOnly(k != 2); // the "!" cell takes typing
        characterCells[size_t(k - 1)] = cell;
    }
    cellTable->updateExtent();

    fontListCaption = named(new DoubleClickLabel(QStringLiteral("Fonts List"), this), "fontListCaption");
    // Labels size themselves to their text: the substituted design font is
    // wider than the one the sizes were taken with.
    fontListCaption->setFont(designFont(11, true));
    fontListCaption->move(338, 98);
    fontListCaption->adjustSize();
    favouritesCaption = named(new DoubleClickLabel(QStringLiteral("Fav. Fonts List"), this), "favouritesCaption");
    favouritesCaption->setFont(designFont(11, true));
    favouritesCaption->move(515, 98);
    favouritesCaption->adjustSize();

    fontList = named(new ListBox(this), "fontList");
    fontList->setGeometry(337, 112, 164, 152);
    favouritesList = named(new ListBox(this), "favouritesList");
    favouritesList->setGeometry(514, 112, 164, 152);

    sampleCaption =
        makeLabel(this, "sampleCaption", QStringLiteral("Sample"), QRect(342, 275, 0, 0), designFont(11, true));
    sampleEdit = named(new QPlainTextEdit(this), "sampleEdit");
    sampleEdit->setGeometry(386, 268, 293, 23);
    sampleEdit->setTabChangesFocus(true);
    sampleEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sampleEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sampleEdit->document()->setDocumentMargin(2);
    QPalette white = sampleEdit->palette();
    white.setColor(QPalette::Base, Qt::white);
    sampleEdit->setPalette(white);

    ansiSample = makeSampleBox(this, "ansiSample", 296);
    macSample = makeSampleBox(this, "macSample", 328);
    oemSample = makeSampleBox(this, "oemSample", 360);
    symbolSample = makeSampleBox(this, "symbolSample", 392);
    russianSample = makeSampleBox(this, "russianSample", 424);
    defaultCharsetSample = makeSampleBox(this, "defaultCharsetSample", 456);

    const QColor grey(88, 88, 88);
    const struct {
        QLabel **label;
        const char *name;
        const char *text;
        int top;
    } charsetLabels[] = {
        {&ansiCaption, "ansiCaption", "ANSI", 313},
        {&macCaption, "macCaption", "Mac", 345},
        {&oemCaption, "oemCaption", "OEM", 377},
        {&symbolCaption, "symbolCaption", "Symbol", 409},
        {&russianCaption, "russianCaption", "Rus", 441},
        {&defaultCharsetCaption, "defaultCharsetCaption", "Default", 473},
    };
    for (const auto &l : charsetLabels) {
        *l.label = makeLabel(this, l.name, QLatin1String(l.text), QRect(342, l.top, 0, 0), designFont(11, true));
        setTextColour(*l.label, grey);
    }

    optionsGroup = named(new CaptionFrameGroupBox(QStringLiteral("Options"), this), "optionsGroup");
    optionsGroup->setGeometry(337, 490, 343, 64);
    fontSizeCaption =
        makeLabel(this, "fontSizeCaption", QStringLiteral("Font Size"), QRect(353, 505, 68, 20), designFont(13, true));
    fontSizeBar = makeSizeBar(this, "fontSizeBar", 505, 250, 2, 32);
    // Before any arrangement or font-size change the number labels already
    // show the bars' positions.
    fontSizeValue =
        makeLabel(this, "fontSizeValue", QStringLiteral("32"), QRect(647, 506, 28, 20), designFont(13, true));
    fontSizeValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cellSizeCaption =
        makeLabel(this, "cellSizeCaption", QStringLiteral("Cell Size"), QRect(353, 529, 65, 20), designFont(13, true));
    cellSizeBar = makeSizeBar(this, "cellSizeBar", 529, 295, 20, 50);
    cellSizeValue =
        makeLabel(this, "cellSizeValue", QStringLiteral("50"), QRect(647, 531, 28, 20), designFont(13, true));
    cellSizeValue->setAlignment(Qt::AlignRight | Qt::AlignTop);

    installFontsButton = named(new QPushButton(QStringLiteral("Install Fonts"), this), "installFontsButton");
    installFontsButton->setGeometry(2, 560, 72, 25);

    contextMenu = named(new QMenu(this), "contextMenu");
    showHideTableAction = named(contextMenu->addAction(QStringLiteral("Show/hide table")), "showHideTableAction");
    generateHtmlTableAction =
        named(contextMenu->addAction(QStringLiteral("Generate HTML table")), "generateHtmlTableAction");
    fontDetailsAction = named(contextMenu->addAction(QStringLiteral("Font Details...")), "fontDetailsAction");

    setTabOrder(fontList, favouritesList);
    setTabOrder(favouritesList, sampleEdit);
    setTabOrder(sampleEdit, portalGroup);
    setTabOrder(portalGroup, installFontsButton);
    fontList->setFocus();
}

void TableWindow::connectHandlers()
{
    connect(fontList, &ListBox::userSelected, this, &TableWindow::onFontListClicked);
    connect(fontList, &ListBox::doubleClickedAnywhere, this, &TableWindow::onFontListDoubleClicked);
    connect(favouritesList, &ListBox::userSelected, this, &TableWindow::onFavouritesClicked);
    connect(favouritesList, &ListBox::doubleClickedAnywhere, this, &TableWindow::onFavouritesDoubleClicked);
    connect(fontListCaption, &DoubleClickLabel::doubleClicked, this, &TableWindow::onFontListCaptionDoubleClicked);
    connect(favouritesCaption, &DoubleClickLabel::doubleClicked, this, &TableWindow::onFavouritesCaptionDoubleClicked);
    connect(sampleEdit, &QPlainTextEdit::textChanged, this, &TableWindow::onSampleChanged);
    connect(fontNameBar, &DoubleClickTextEdit::doubleClicked, this, &TableWindow::onFontNameBarDoubleClicked);
    connect(fontSizeBar, &QScrollBar::valueChanged, this, &TableWindow::onFontSizeChanged);
    connect(cellSizeBar, &QScrollBar::valueChanged, this, &TableWindow::onCellSizeChanged);
    connect(installFontsButton, &QPushButton::clicked, this, &TableWindow::onInstallFontsClicked);
    connect(showHideTableAction, &QAction::triggered, this, &TableWindow::onShowHideTableTriggered);
    connect(generateHtmlTableAction, &QAction::triggered, this, &TableWindow::onGenerateHtmlTableTriggered);
    connect(fontDetailsAction, &QAction::triggered, this, &TableWindow::onFontDetailsTriggered);

    using links::ClickableLabel;
    connect(banner, &ClickableLabel::clicked, this, &TableWindow::onBannerClicked);
    for (std::size_t i = 0; i < portalLinks.size(); ++i) {
        const links::PortalLink link = links::portalLinkTable()[i].link;
        connect(portalLinks[i], &ClickableLabel::clicked, this, [this, link] { onPortalLinkClicked(link); });
    }
}

} // namespace gv::table
