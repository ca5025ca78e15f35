#pragma once
// Which window the program opens first, from the two keys of section Global.
#include <QString>

namespace gv::app {

enum class FirstWindow { CharacterTable, Preview, None };

// installed and currentApp as read (absent reads as empty); compared exactly, with case.
FirstWindow chooseFirstWindow(const QString &installed, const QString &currentApp);

// The whole start: reads the settings file, creates and shows the first
// window and runs the message loop. Returns the process's exit code.
int runGlyphVane();

} // namespace gv::app
