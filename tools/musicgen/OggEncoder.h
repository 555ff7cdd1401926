#pragma once
// Ogg Vorbis encoding of a finished mix through libvorbisenc.

#include "tools/contentlib/Voice.h"

#include <string>
#include <vector>

// The bytes of an Ogg Vorbis file holding the mix (mono or stereo) at the
// given VBR quality. The stream's serial number is fixed, so the same mix
// always gives the same bytes. Empty when the encoder refuses the settings.
std::vector<unsigned char> EncodeOggVorbis(const CMixBuffer& mix, double quality,
                                           const std::string& title);
