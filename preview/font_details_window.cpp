#include "preview/font_details_window.h"

#include "platform/seams.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace gv::preview {
namespace {

using fonts::details::drawSample;

constexpr int kSamplePixels = 28;
// A collection or variable font may hold hundreds of faces and instances.
constexpr int kMaxSamples = 100;
// Slider steps per axis unit, so fractional axes (slnt, opsz) move smoothly.
constexpr int kSliderScale = 10;
constexpr int kFeatureColumns = 3;
// A font with many features gets a scrolled box, not a window of check boxes.
constexpr int kFeatureBoxesHeight = 120;

QPointer<FontDetailsWindow> theWindow;

QString defaultSample() { return QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"); }

QLabel *sampleImage(const QImage &image, QWidget *parent)
{
    auto *label = new QLabel(parent);
    if (image.isNull())
        label->setText(QStringLiteral("(this face cannot be drawn)"));
    else
        label->setPixmap(QPixmap::fromImage(image));
    return label;
}

} // namespace

FontDetailsWindow::FontDetailsWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("fontDetailsWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 720);

    auto *layout = new QVBoxLayout(this);
    fileChooser = new QComboBox(this);
    fileChooser->setObjectName(QStringLiteral("fileChooser"));
    layout->addWidget(fileChooser);

    detailsView = new QTextBrowser(this);
    detailsView->setObjectName(QStringLiteral("detailsView"));
    detailsView->setOpenLinks(false);
    detailsView->setOpenExternalLinks(false);
    detailsView->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    layout->addWidget(detailsView, 3);

    languagesButton = new QPushButton(QStringLiteral("Show Languages"), this);
    languagesButton->setObjectName(QStringLiteral("languagesButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(languagesButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    positionGroup = new QWidget(this);
    positionGroup->setObjectName(QStringLiteral("positionGroup"));
    layout->addWidget(positionGroup);

    samplesArea = new QScrollArea(this);
    samplesArea->setObjectName(QStringLiteral("samplesArea"));
    samplesArea->setWidgetResizable(true);
    samplesArea->setBackgroundRole(QPalette::Base);
    layout->addWidget(samplesArea, 2);

    connect(fileChooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            reportErrors([this, index] { showFile(index); });
    });
    connect(languagesButton, &QPushButton::clicked, this, [this] { reportErrors([this] { onLanguagesClicked(); }); });
    connect(detailsView, &QTextBrowser::anchorClicked, this, &FontDetailsWindow::onAnchorClicked);
}

void FontDetailsWindow::showEntries(const QList<documents::FontEntry> &entries, const QString &sampleText)
{
    m_entries = entries;
    m_sampleText = sampleText.trimmed().isEmpty() ? defaultSample() : sampleText;
    {
        const QSignalBlocker quiet(fileChooser);
        fileChooser->clear();
        for (const auto &entry : entries)
            fileChooser->addItem(QFileInfo(entry.shownPath()).fileName(), entry.path);
    }
    fileChooser->setVisible(entries.size() > 1);
    showFile(0);
}

QString FontDetailsWindow::plainText() const { return detailsPlainText(m_lines); }

void FontDetailsWindow::showFile(int index)
{
    m_languages.clear();
    m_origin = {};
    if (index < 0 || index >= m_entries.size()) {
        m_details = {};
        m_details.error = QStringLiteral("fontconfig names no file for this family.");
    } else {
        const auto &entry = m_entries.at(index);
        m_details = fonts::details::readFontDetails(entry.path);
        m_origin.shownPath = entry.displayPath;
        m_origin.licenceFile = entry.licenceFile;
        if (!entry.licenceFile.isEmpty())
            m_origin.licenceText = fonts::details::licenceFileText(entry.licenceFile);
    }
    const QString name =
        m_details.faces.isEmpty() ? QFileInfo(m_details.path).fileName() : m_details.faces.first().names.fullName;
    setWindowTitle(QStringLiteral("Font Details - %1").arg(name));
    languagesButton->setEnabled(!m_details.faces.isEmpty());
    showText();
    showSamples();
    showPosition();
}

void FontDetailsWindow::showText()
{
    m_lines = detailLines(m_details, m_languages, m_origin);
    detailsView->setHtml(detailsHtml(m_lines));
}

void FontDetailsWindow::showSamples()
{
    auto *samples = new QWidget;
    samples->setObjectName(QStringLiteral("samples"));
    m_samplesLayout = new QVBoxLayout(samples);
    int shown = 0;
    const auto addSample = [&](const QString &caption, int faceIndex) {
        auto *title = new QLabel(caption, samples);
        title->setTextFormat(Qt::PlainText);
        title->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_samplesLayout->addWidget(title);
        m_samplesLayout->addWidget(
            sampleImage(drawSample(m_details.path, faceIndex, m_sampleText, kSamplePixels), samples));
        ++shown;
    };
    for (const auto &face : m_details.faces) {
        if (shown >= kMaxSamples)
            break;
        addSample(face.names.fullName.isEmpty() ? QStringLiteral("Face %1").arg(face.faceIndex + 1)
                                                : face.names.fullName,
                  face.faceIndex);
        for (const auto &instance : face.instances) {
            if (shown >= kMaxSamples)
                break;
            addSample(QStringLiteral("%1 (%2)").arg(instance.name, positionInWords(face.axes, instance.coordinates)),
                      instance.faceIndex);
        }
    }
    m_samplesLayout->addStretch();
    samplesArea->setWidget(samples); // deletes the previous samples
}

void FontDetailsWindow::showPosition()
{
    delete positionGroup->layout();
    qDeleteAll(positionGroup->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    axisSliders.clear();
    featureBoxes.clear();
    m_positionValues.clear();
    instanceChooser = nullptr;
    positionSample = nullptr;
    const bool varies = !m_details.faces.isEmpty() && !m_details.faces.first().axes.isEmpty();
    const bool hasFeatures = !m_details.faces.isEmpty() && !m_details.faces.first().features.isEmpty();
    positionGroup->setVisible(varies || hasFeatures);
    if (!varies && !hasFeatures)
        return;
    auto *grid = new QGridLayout(positionGroup);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    if (varies)
        row = addAxisSliders(grid);
    if (hasFeatures)
        addFeatureBoxes(grid, row++);
    positionSample = new QLabel(positionGroup);
    positionSample->setObjectName(QStringLiteral("positionSample"));
    grid->addWidget(positionSample, row, 0, 1, 3);
    redrawPosition();
}

int FontDetailsWindow::addAxisSliders(QGridLayout *grid)
{
    const auto &face = m_details.faces.first();
    instanceChooser = new QComboBox(positionGroup);
    instanceChooser->setObjectName(QStringLiteral("instanceChooser"));
    instanceChooser->addItem(QStringLiteral("Default"));
    for (const auto &instance : face.instances)
        instanceChooser->addItem(instance.name);
    grid->addWidget(new QLabel(QStringLiteral("Named instance"), positionGroup), 0, 0);
    grid->addWidget(instanceChooser, 0, 1, 1, 2);
    int row = 1;
    for (const auto &axis : face.axes) {
        auto *caption = new QLabel(QStringLiteral("%1 (%2)").arg(axis.name, axis.tag), positionGroup);
        caption->setTextFormat(Qt::PlainText);
        auto *slider = new QSlider(Qt::Horizontal, positionGroup);
        slider->setObjectName(QStringLiteral("axisSlider_%1").arg(axis.tag));
        slider->setRange(int(std::lround(axis.minimum * kSliderScale)), int(std::lround(axis.maximum * kSliderScale)));
        slider->setValue(int(std::lround(axis.defaultValue * kSliderScale)));
        auto *value = new QLabel(positionGroup);
        value->setMinimumWidth(48);
        grid->addWidget(caption, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(value, row, 2);
        axisSliders << slider;
        m_positionValues << value;
        connect(slider, &QSlider::valueChanged, this, [this] { reportErrors([this] { redrawPosition(); }); });
        ++row;
    }
    connect(instanceChooser, &QComboBox::currentIndexChanged, this,
            [this](int index) { reportErrors([this, index] { onInstanceChosen(index); }); });
    return row;
}

void FontDetailsWindow::addFeatureBoxes(QGridLayout *grid, int row)
{
    auto *scroller = new QScrollArea(positionGroup);
    scroller->setObjectName(QStringLiteral("featureBoxes"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *boxes = new QWidget;
    auto *boxesGrid = new QGridLayout(boxes);
    boxesGrid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    for (const auto &feature : m_details.faces.first().features) {
        auto *box = new QCheckBox(featureCaption(feature), boxes);
        box->setObjectName(QStringLiteral("feature_%1").arg(feature.tag));
        box->setChecked(fonts::details::isFeatureOnByDefault(feature.tag));
        connect(box, &QCheckBox::toggled, this, [this] { reportErrors([this] { redrawPosition(); }); });
        boxesGrid->addWidget(box, at / kFeatureColumns, at % kFeatureColumns);
        featureBoxes << box;
        ++at;
    }
    scroller->setWidget(boxes);
    // The layout would squeeze the box to nothing beside the details text.
    scroller->setFixedHeight(std::min(kFeatureBoxesHeight, boxes->sizeHint().height() + 4));
    grid->addWidget(new QLabel(QStringLiteral("OpenType features"), positionGroup), row, 0, Qt::AlignTop);
    grid->addWidget(scroller, row, 1, 1, 2);
}

QList<fonts::details::FeatureSetting> FontDetailsWindow::featureSettings() const
{
    if (m_details.faces.isEmpty())
        return {};
    QList<bool> on;
    for (const QCheckBox *box : featureBoxes)
        on << box->isChecked();
    return fonts::details::changedFeatures(m_details.faces.first().features, on);
}

QList<double> FontDetailsWindow::axisPosition() const
{
    QList<double> position;
    for (const QSlider *slider : axisSliders)
        position << double(slider->value()) / kSliderScale;
    return position;
}

void FontDetailsWindow::redrawPosition()
{
    if (!positionSample)
        return;
    const QList<double> position = axisPosition();
    for (qsizetype i = 0; i < position.size() && i < m_positionValues.size(); ++i)
        m_positionValues[i]->setText(QLocale::c().toString(position[i], 'g', 6));
    const QImage image = drawSample(m_details.path, 0, m_sampleText, kSamplePixels, position, featureSettings());
    positionSample->setPixmap(QPixmap::fromImage(image));
}

void FontDetailsWindow::onInstanceChosen(int index)
{
    const auto &face = m_details.faces.first();
    QList<double> position;
    if (index <= 0 || index > face.instances.size()) {
        for (const auto &axis : face.axes)
            position << axis.defaultValue;
    } else {
        position = face.instances.at(index - 1).coordinates;
    }
    for (qsizetype i = 0; i < position.size() && i < axisSliders.size(); ++i) {
        const QSignalBlocker quiet(axisSliders[i]);
        axisSliders[i]->setValue(int(std::lround(position[i] * kSliderScale)));
    }
    redrawPosition();
}

void FontDetailsWindow::onLanguagesClicked()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const auto &face : m_details.faces) {
        QStringList names;
        for (const QString &tag : fonts::details::languageTagsOfFace(m_details.path, face.faceIndex))
            names << fonts::details::languageName(tag);
        names.removeDuplicates();
        m_languages.insert(face.faceIndex, names);
    }
    QApplication::restoreOverrideCursor();
    showText();
}

void FontDetailsWindow::onAnchorClicked(const QUrl &url)
{
    // Only addresses the text offered as links open, as the font wrote them.
    for (const DetailLine &line : m_lines) {
        if (line.link && QUrl(line.value) == url) {
            shell::open(line.value);
            return;
        }
    }
}

FontDetailsWindow *showFontDetails(const QStringList &files, const QString &sampleText)
{
    QList<documents::FontEntry> entries;
    for (const QString &file : files)
        entries.append(documents::FontEntry{QString(), file});
    return showOpenedFontDetails(entries, sampleText);
}

FontDetailsWindow *showOpenedFontDetails(const QList<documents::FontEntry> &entries, const QString &sampleText)
{
    if (!theWindow)
        theWindow = new FontDetailsWindow;
    theWindow->showEntries(entries, sampleText);
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

FontDetailsWindow *fontDetailsWindow() { return theWindow; }

void destroyFontDetailsWindow() { delete theWindow; }

} // namespace gv::preview
