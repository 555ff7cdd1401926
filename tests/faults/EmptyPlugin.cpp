// A shared library that exports nothing: what a plug-in file built from the
// wrong sources, or stripped of its entry point, looks like to the loader.
namespace
{
[[maybe_unused]] int nothingToSee = 0;
}
