#pragma once
// The font details window: what a font file is, who made it, what its
// licence allows (and the licence file of the archive it came from), its
// sample in every face and named instance, and a sample of the first face
// at any position of its axes with any of its OpenType features. One at a
// time, not modal, reused for the next font.
#include "documents/font_entry.h"
#include "platform/font_details.h"
#include "preview/font_details_text.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTextBrowser;
class QUrl;
class QVBoxLayout;

namespace gv::preview {

class FontDetailsWindow : public QWidget {
    Q_OBJECT
public:
    FontDetailsWindow();

    // Shows the first entry's file (a chooser offers the others) with
    // sampleText drawn in each face. An entry from an archive shows the
    // archive's path and the licence file found beside it.
    void showEntries(const QList<documents::FontEntry> &entries, const QString &sampleText);

    QComboBox *fileChooser = nullptr;
    QTextBrowser *detailsView = nullptr;
    QPushButton *languagesButton = nullptr;
    // The first face's axis sliders, feature boxes and the sample they draw.
    QWidget *positionGroup = nullptr;
    QComboBox *instanceChooser = nullptr;
    QList<QSlider *> axisSliders;
    QList<QCheckBox *> featureBoxes; // one per feature of the first face, in its order
    QLabel *positionSample = nullptr;
    QScrollArea *samplesArea = nullptr;

    const fonts::details::FileDetails &details() const { return m_details; }
    // The details as the view shows them, as plain text.
    QString plainText() const;
    // The sliders' position, one value per axis.
    QList<double> axisPosition() const;
    // The features the boxes turn on or off against shaping's defaults.
    QList<fonts::details::FeatureSetting> featureSettings() const;

private:
    void showFile(int index);
    void showText();
    void showSamples();
    void showPosition();
    int addAxisSliders(QGridLayout *grid); // the next free row
    void addFeatureBoxes(QGridLayout *grid, int row);
    void redrawPosition();
    void onLanguagesClicked();
    void onInstanceChosen(int index);
    void onAnchorClicked(const QUrl &url);

    QList<documents::FontEntry> m_entries;
    QString m_sampleText;
    FileOrigin m_origin;
    fonts::details::FileDetails m_details;
    QMap<int, QStringList> m_languages;
    QList<DetailLine> m_lines;
    QVBoxLayout *m_samplesLayout = nullptr;
    QList<QLabel *> m_positionValues;
};

// The one details window, created on first use, shown and raised, for
// the preview's opened fonts.
FontDetailsWindow *showOpenedFontDetails(const QList<documents::FontEntry> &entries, const QString &sampleText);
// The same for files of an installed family (none from an archive).
FontDetailsWindow *showFontDetails(const QStringList &files, const QString &sampleText);
// The window if it exists.
FontDetailsWindow *fontDetailsWindow();
// Deletes it (end of run, tests).
void destroyFontDetailsWindow();

} // namespace gv::preview
