#pragma once
// Which paths handed to the program (command line, drops) are fonts to open.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDropEvent;

namespace gv::fonts {

// True for the font files the program opens, judged by the name's suffix
// (.ttf .otf .ttc .otc .pfb .pfa, any case).
bool isFontFileName(const QString &fileName);

// The files to open for paths given by the user: a folder stands for the font
// files inside it and its subfolders, sorted; anything else (a folder that
// cannot be listed too) stays, made absolute, so that what cannot be loaded
// is reported as Open Fonts reports it.
// Each file appears once, where it first appears.
QStringList expandFontPaths(const QStringList &paths);

// True when some url is a local font file, font archive or folder, so a drop
// of them is welcome; the other local files in it are opened too, so Open
// says why they are no fonts, as for files named on the command line.
bool isFontDrop(const QList<QUrl> &urls);

// The windows' answer to a drag over them or a drop (enter, move and drop
// events alike): accepted as a copy (the source
// must never delete what it lent) when it is a font drop and welcome is true,
// refused otherwise, so the cursor shows which. Returns whether accepted.
bool answerFontDrag(QDropEvent *event, bool welcome = true);
// The local paths a drop carries, unexpanded (a folder stays a folder); an
// address of another machine is no path and is left out.
QStringList localPaths(const QDropEvent *event);

} // namespace gv::fonts
