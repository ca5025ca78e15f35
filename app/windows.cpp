#include "app/windows.h"

#include "preview/Unit3.h"
#include "table/Unit1.h"

TForm1 *Form1 = nullptr;
TPrev *Prev = nullptr;

namespace gv {

TForm1 *createForm1()
{
    if (!Form1) {
        Form1 = new TForm1;
        Form1->FormCreate();
    }
    return Form1;
}

TPrev *createPrev()
{
    if (!Prev) {
        Prev = new TPrev;
        Prev->FormCreate();
    }
    return Prev;
}

void destroyWindows()
{
    delete Prev;
    Prev = nullptr;
    delete Form1;
    Form1 = nullptr;
}

} // namespace gv
