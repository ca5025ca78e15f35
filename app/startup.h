#pragma once
// Which window the program opens first, from the two keys of section Global.
#include <QString>
#include <QStringList>

namespace gv::app {

enum class FirstWindow { CharacterTable, Preview, None };

// installed and currentApp as read (absent reads as empty); compared exactly, with case.
FirstWindow chooseFirstWindow(const QString &installed, const QString &currentApp);

// The whole start from the command line (arguments as QCoreApplication::arguments()
// gives them, program name first): answers --help and --version (--help-all
// too, which ends the process as Qt writes it), refuses an
// unknown option with exit code 2, else reads the settings file, creates and
// shows the first window and runs the message loop. Font files and folders on
// the command line open in the preview window, whatever the settings say.
// Returns the process's exit code.
int runGlyphVane(const QStringList &arguments = {});

} // namespace gv::app
