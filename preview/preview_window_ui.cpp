// Building the preview window's controls, back to front (a control created
// later lies over the earlier ones it meets), and connecting them to their
// handlers.
#include "preview/preview_window.h"

#include "links/link_table.h"
#include "links/portal_links.h"
#include "platform/seams.h"
#include "preview/font_details_window.h"
#include "preview/install_folder_box.h"
#include "preview/panel_shapes.h"
#include "preview/preview_document.h"
#include "preview/progress_gauge.h"
#include "preview/size_row_frame.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <climits>

namespace gv::preview {
namespace {

const QSize kDesignedSize(700, 625);
// The client area the controls' places were designed for; anchored controls
// keep their distances to its right and bottom edges.
const QSize kDesignedClient(692, 598);
const QSize kDesignedPanel(682, 452);

QFont boldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// A floppy disk for the save button.
QIcon saveIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 96));
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(4, 1, 7, 5);
    p.fillRect(9, 2, 2, 3, QColor(40, 70, 160));
    p.setBrush(Qt::white);
    p.drawRect(3, 9, 9, 5);
    return QIcon(pixmap);
}

QLineEdit *innerLineEdit(QSpinBox *box) { return box->findChild<QLineEdit *>(); }

// The captions were measured in the design font; a wider substitute would
// run them into the next control, so the font is narrowed until they fit.
void condenseToFit(QWidget *w, const QString &text, int available)
{
    QFont f = w->font();
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text) <= available)
            break;
    }
    w->setFont(f);
}

} // namespace

void PreviewWindow::buildUi()
{
    resize(kDesignedClient);

    titleBand = new QLabel(this);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    titleBand->setGeometry(2, -2, 686, 68);
    titleBand->setAutoFillBackground(true);
    QPalette band = titleBand->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    titleBand->setPalette(band);

    const links::PortalControls portal = links::buildPortalLinks(this, links::PortalWindow::Preview);
    portalHeader = portal.header;
    banner = portal.banner;
    portalGroup = portal.group;

    sampleCaption = new QLabel(QStringLiteral("Sample"), this);
    sampleCaption->setObjectName(QStringLiteral("sampleCaption"));
    sampleCaption->setFont(boldFont(this));
    sampleCaption->move(14, 93);
    sampleCaption->adjustSize();

    sampleEdit = new QLineEdit(this);
    sampleEdit->setObjectName(QStringLiteral("sampleEdit"));
    sampleEdit->setGeometry(64, 87, 623, 21);

    panel = new BevelPanel(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(8, 112, 682, 452);
    buildPanel();

    previewEdit = new QTextEdit(this);
    previewEdit->setObjectName(QStringLiteral("previewEdit"));
    m_previewDocument = new PreviewDocument(previewEdit);
    previewEdit->setDocument(m_previewDocument);
    previewEdit->setGeometry(16, 336, 667, 222);
    previewEdit->setAcceptRichText(true);
    previewEdit->setTabChangesFocus(true);
    previewEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    previewEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection stays highlighted while another control has the focus.
    QPalette keepSelection = previewEdit->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keepSelection.setColor(QPalette::Inactive, role, keepSelection.color(QPalette::Active, role));
    previewEdit->setPalette(keepSelection);

    showTableButton = new QPushButton(QStringLiteral("Glyph Vane"), this);
    showTableButton->setObjectName(QStringLiteral("showTableButton"));
    showTableButton->setGeometry(9, 570, 72, 25);
    showTableButton->setFocusPolicy(Qt::ClickFocus);
    showTableButton->setAutoDefault(true);

    // The portal elements lie right of the designed width, above the band.
    if (banner)
        banner->raise();
    if (portalGroup)
        portalGroup->raise();

    setTabOrder(openFontsButton, fontList);
    setTabOrder(fontList, removeFontsButton);
    setTabOrder(removeFontsButton, installFontsButton);
    setTabOrder(installFontsButton, uninstallFontsButton);
    setTabOrder(uninstallFontsButton, sampleEdit);
    setTabOrder(sampleEdit, previewEdit);
    if (portalGroup)
        setTabOrder(previewEdit, portalGroup);

    m_windowAnchors = std::make_unique<AnchorSet>(kDesignedClient);
    m_windowAnchors->add(titleBand, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(sampleEdit, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(panel, kAllSides);
    m_windowAnchors->add(previewEdit, kAllSides);
    m_windowAnchors->add(showTableButton, Anchors(Anchor::Left) | Anchor::Bottom);
    m_panelAnchors = std::make_unique<AnchorSet>(kDesignedPanel);
    m_panelAnchors->add(messagePane, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);

    setMinimumSize(700, 400);
    resize(kDesignedSize);
    placePortal();
    move(290, 202);
}

void PreviewWindow::buildPanel()
{
    const auto button = [this](QPushButton *&b, const char *name, const QString &caption, const QRect &r) {
        b = new QPushButton(caption, panel);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        b->setAutoDefault(true);
    };
    const auto label = [this](QLabel *&l, const char *name, const QString &caption, QPoint at) {
        l = new QLabel(caption, panel);
        l->setObjectName(QLatin1String(name));
        l->setFont(boldFont(this));
        l->move(at);
        l->adjustSize();
    };
    const auto spin = [this](QSpinBox *&s, const char *name, int value, const QRect &r) {
        s = new QSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        s->setGeometry(r);
        s->setRange(INT_MIN, INT_MAX);
        s->setSingleStep(1);
        s->setValue(value);
        s->setFocusPolicy(Qt::ClickFocus);
        // The arrows change the value; typing does not.
        if (QLineEdit *edit = innerLineEdit(s))
            edit->setReadOnly(true);
    };

    // Behind the size row, so that the row's controls lie on it.
    sizeRowFrame = new SizeRowFrame(panel);
    sizeRowFrame->setObjectName(QStringLiteral("sizeRowFrame"));
    sizeRowFrame->setGeometry(8, 178, 665, 34);

    progressCaption = new QLabel(QStringLiteral("Progress"), panel);
    progressCaption->setObjectName(QStringLiteral("progressCaption"));
    progressCaption->setGeometry(8, 136, 193, 13);
    progressCaption->setAlignment(Qt::AlignCenter);
    progressCaption->setFont(boldFont(this));

    progressGauge = new ProgressGauge(panel);
    progressGauge->setObjectName(QStringLiteral("progressGauge"));
    progressGauge->setGeometry(8, 151, 193, 18);

    // Created after the progress area, so it covers the area's lower part.
    fontList = new FontListView(panel);
    fontList->setModel(m_openedFonts);
    fontList->setObjectName(QStringLiteral("fontList"));
    fontList->setGeometry(8, 8, 193, 161);
    fontList->setUniformItemSizes(true);
    fontList->setContextMenuPolicy(Qt::CustomContextMenu);
    fontList->setSelectionMode(QAbstractItemView::SingleSelection);

    button(openFontsButton, "openFontsButton", QStringLiteral("Open Fonts"), QRect(207, 7, 96, 25));
    openFontsButton->setDefault(true);

    installVirtuallyBox = new QCheckBox(QStringLiteral("Install Virtually"), panel);
    installVirtuallyBox->setObjectName(QStringLiteral("installVirtuallyBox"));
    installVirtuallyBox->setGeometry(208, 35, 97, 17);
    installVirtuallyBox->setFocusPolicy(Qt::ClickFocus);

    button(removeFontsButton, "removeFontsButton", QStringLiteral("Remove Fonts"), QRect(208, 55, 96, 25));
    button(installFontsButton, "installFontsButton", QStringLiteral("Install Fonts"), QRect(208, 93, 96, 25));
    button(uninstallFontsButton, "uninstallFontsButton", QStringLiteral("Uninstall Fonts"), QRect(208, 121, 96, 25));

    installFolderBox = new InstallFolderBox(panel);
    installFolderBox->setObjectName(QStringLiteral("installFolderBox"));
    installFolderBox->setGeometry(208, 148, 97, 21);

    messagePane = new QTextEdit(panel);
    messagePane->setObjectName(QStringLiteral("messagePane"));
    messagePane->setGeometry(312, 8, 361, 161);
    messagePane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messagePane->setFocusPolicy(Qt::ClickFocus);
    messagePane->setTabChangesFocus(true);

    savePreviewButton = new QPushButton(panel);
    savePreviewButton->setObjectName(QStringLiteral("savePreviewButton"));
    savePreviewButton->setGeometry(16, 182, 26, 25);
    savePreviewButton->setIcon(saveIcon());
    savePreviewButton->setFocusPolicy(Qt::ClickFocus);
    savePreviewButton->setToolTip(QString());

    label(fontNameSizeCaption, "fontNameSizeCaption", QStringLiteral("Font Name Size"), QPoint(50, 189));
    spin(fontNameSizeBox, "fontNameSizeBox", 10, QRect(143, 183, 57, 22));
    label(fileNameSizeCaption, "fileNameSizeCaption", QStringLiteral("Filename Size"), QPoint(210, 189));
    spin(fileNameSizeBox, "fileNameSizeBox", 10, QRect(292, 183, 57, 22));
    label(sampleTextSizeCaption, "sampleTextSizeCaption", QStringLiteral("Sample Text Size"), QPoint(359, 189));
    spin(sampleTextSizeBox, "sampleTextSizeBox", 20, QRect(462, 183, 57, 22));
    for (const auto &[caption, box] : {std::pair{fontNameSizeCaption, fontNameSizeBox},
                                       {fileNameSizeCaption, fileNameSizeBox},
                                       {sampleTextSizeCaption, sampleTextSizeBox}}) {
        const int room = box->x() - caption->x() - 3;
        condenseToFit(caption, caption->text(), room);
        caption->adjustSize();
        caption->resize(std::min(caption->width(), room), caption->height());
    }
    const int indicator =
        installVirtuallyBox->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, installVirtuallyBox) +
        installVirtuallyBox->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, installVirtuallyBox);
    condenseToFit(installVirtuallyBox, installVirtuallyBox->text(), installVirtuallyBox->width() - indicator - 2);

    listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("listMenu"));
    deleteFontAction = listMenu->addAction(QStringLiteral("Delete Font [Del]"));
    deleteFontAction->setObjectName(QStringLiteral("deleteFontAction"));
    clearListAction = listMenu->addAction(QStringLiteral("Clear List (Ctrl+Del)"));
    clearListAction->setObjectName(QStringLiteral("clearListAction"));
    saveFontsAction = listMenu->addAction(QStringLiteral("SaveFonts (Ctrl+S)"));
    saveFontsAction->setObjectName(QStringLiteral("saveFontsAction"));
    fontDetailsAction = listMenu->addAction(QStringLiteral("Font Details..."));
    fontDetailsAction->setObjectName(QStringLiteral("fontDetailsAction"));
}

void PreviewWindow::connectHandlers()
{
    // Every trigger goes through an entry point that shows errors. While an
    // operation runs the window still takes input, so a command that would
    // start another operation or switch windows is ignored until it ends.
    const auto unlessBusy = [this](void (PreviewWindow::*handler)()) {
        return [this, handler] {
            if (!operationRunning())
                (this->*handler)();
        };
    };
    connect(openFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onOpenFontsClicked));
    connect(removeFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onRemoveFontsClicked));
    connect(showTableButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onShowTableClicked));
    connect(installFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onInstallFontsClicked));
    connect(uninstallFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onUninstallFontsClicked));
    connect(savePreviewButton, &QPushButton::clicked, this, &PreviewWindow::onSavePreviewClicked);
    connect(deleteFontAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onDeleteFontTriggered));
    connect(clearListAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onClearListTriggered));
    connect(saveFontsAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onSaveFontsRequested));
    connect(fontList, &FontListView::customContextMenuRequested, this,
            [this](const QPoint &at) { listMenu->popup(fontList->viewport()->mapToGlobal(at)); });
    connect(fontList, &FontListView::currentRowChanged, this, &PreviewWindow::onFontListClicked);
    const auto showCurrentFontDetails = [this] {
        const int row = fontList->currentRow();
        if (!operationRunning() && row >= 0 && row < openedFonts().size())
            reportErrors([&] { showOpenedFontDetails({openedFonts().at(row)}, sampleEdit->text()); });
    };
    connect(fontDetailsAction, &QAction::triggered, this, showCurrentFontDetails);
    // An entry's archive files go with it: the details window lets them go too.
    const auto forgetDetails = [this](qsizetype first, qsizetype last) {
        QStringList paths;
        for (qsizetype k = first; k <= last && k < openedFonts().size(); ++k)
            paths << openedFonts().at(k).path;
        forgetRemovedFontDetails(paths);
    };
    connect(m_openedFonts, &OpenedFonts::modelAboutToBeReset, this,
            [this, forgetDetails] { forgetDetails(0, openedFonts().size() - 1); });
    connect(m_openedFonts, &OpenedFonts::rowsAboutToBeRemoved, this,
            [forgetDetails](const QModelIndex &, int first, int last) { forgetDetails(first, last); });
    connect(fontList, &FontListView::rowDoubleClicked, this, showCurrentFontDetails);
    connect(fontNameSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onFontNameSizeChanged);
    connect(fileNameSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onFileNameSizeChanged);
    connect(sampleTextSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onSampleTextSizeChanged);

    using links::ClickableLabel;
    if (banner)
        connect(banner, &ClickableLabel::clicked, this, &PreviewWindow::onBannerClicked);
    if (portalGroup) {
        for (std::size_t i = 0; i < links::portalLinkTable().size(); ++i) {
            const links::PortalLinkEntry &entry = links::portalLinkTable()[i];
            if (auto *text = portalGroup->findChild<ClickableLabel *>(QLatin1String(entry.objectName)))
                connect(text, &ClickableLabel::clicked, this, [this, link = entry.link] { onPortalLinkClicked(link); });
        }
    }

    // Events that signals do not carry: the pointer over the size row and
    // elsewhere, and the font list's keys.
    for (QWidget *w : std::initializer_list<QWidget *>{fontNameSizeCaption, fileNameSizeCaption, sampleTextSizeCaption,
                                                       fontNameSizeBox, fileNameSizeBox, sampleTextSizeBox})
        sizeRowFrame->watchRowControl(w);
    for (QSpinBox *s : {fontNameSizeBox, fileNameSizeBox, sampleTextSizeBox}) {
        if (QLineEdit *edit = innerLineEdit(s))
            sizeRowFrame->watchRowControl(edit);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{this, panel, sampleCaption, openFontsButton, installVirtuallyBox,
                                                       removeFontsButton, installFontsButton, uninstallFontsButton,
                                                       showTableButton, sampleEdit, fontList->viewport(),
                                                       messagePane->viewport(), previewEdit->viewport()})
        sizeRowFrame->watchOutsideControl(w);
    fontList->installEventFilter(this);
    panel->installEventFilter(this);
}
} // namespace gv::preview
