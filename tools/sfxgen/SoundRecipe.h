#pragma once
// A sound effect recipe (*.sfx): a length, a loudness and layers of voices.
//
//   length 0.45              seconds of sound in the file
//   peak 0.7                 the loudest sample, as a part of full scale
//   loop                     optional: what sounds past the end wraps to the start
//   layer at=0.1 times=4 every=0.08 wave=square freq=200..100 ...
//
// A layer is a voice (see tools/contentlib/Voice.h for its keys) started at
// `at` seconds, `times` times, `every` seconds apart.

#include "tools/contentlib/Voice.h"

#include <string>
#include <vector>

struct SoundLayer
{
    VoiceParams voice;
    double at = 0.0;
    int times = 1;
    double every = 0.0;
};

struct SoundRecipe
{
    double length = 0.0;
    double peak = 0.8;
    bool loop = false;
    std::vector<SoundLayer> layers;
};

// Reads a recipe; throws CContentError at the first mistake.
SoundRecipe ReadSoundRecipe(const std::string& path);

// The recipe's sound, normalised to its peak.
CMixBuffer RenderSound(const SoundRecipe& recipe, int rate);
