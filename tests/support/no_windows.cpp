// Test programs of the rooms below app have no windows; the fresh folder
// each test gets still asks for them to be closed after the test.
namespace gv::app {
void destroyWindows() {}
} // namespace gv::app
