#pragma once
// The two top-level windows, each created at most once per run and then
// only hidden and shown.
class TForm1;
class TPrev;

extern TForm1 *Form1; // the character-table window, null until created
extern TPrev *Prev;   // the preview window, null until created

namespace gv {

// Create the window if its reference is empty (the reference is set before
// its creation handler runs) and return it.
TForm1 *createForm1();
TPrev *createPrev();

// Deletes both windows and empties the references (end of run, tests).
void destroyWindows();

} // namespace gv
