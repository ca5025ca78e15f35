#pragma once
// The font details window: what a font file is, who made it, what its
// licence allows and its sample in every face and named instance. One at a
// time, not modal, reused for the next font.
#include "platform/font_details.h"
#include "preview/font_details_text.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QComboBox;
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

    // Shows the first of files (a chooser offers the others) with
    // sampleText drawn in each face.
    void showFiles(const QStringList &files, const QString &sampleText);

    QComboBox *fileChooser = nullptr;
    QTextBrowser *detailsView = nullptr;
    QPushButton *languagesButton = nullptr;
    QWidget *positionGroup = nullptr; // axis sliders of a variable font's first face
    QComboBox *instanceChooser = nullptr;
    QList<QSlider *> axisSliders;
    QLabel *positionSample = nullptr;
    QScrollArea *samplesArea = nullptr;

    const fonts::details::FileDetails &details() const { return m_details; }
    // The details as the view shows them, as plain text.
    QString plainText() const;
    // The sliders' position, one value per axis.
    QList<double> axisPosition() const;

private:
    void showFile(int index);
    void showText();
    void showSamples();
    void showPosition();
    void redrawPosition();
    void onLanguagesClicked();
    void onInstanceChosen(int index);
    void onAnchorClicked(const QUrl &url);

    QStringList m_files;
    QString m_sampleText;
    fonts::details::FileDetails m_details;
    QMap<int, QStringList> m_languages;
    QList<DetailLine> m_lines;
    QVBoxLayout *m_samplesLayout = nullptr;
    QList<QLabel *> m_positionValues;
};

// The one details window, created on first use, shown and raised.
FontDetailsWindow *showFontDetails(const QStringList &files, const QString &sampleText);
// The window if it exists.
FontDetailsWindow *fontDetailsWindow();
// Deletes it (end of run, tests).
void destroyFontDetailsWindow();

} // namespace gv::preview
