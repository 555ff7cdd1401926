// The Ogg Vorbis decoder: Debian's stb_vorbis (libstb-dev), compiled here from
// the system's header, so that nothing of it lives in the tree. It is its
// code, not ours: the build compiles this file without our warnings.

#include <stb_vorbis.h>
