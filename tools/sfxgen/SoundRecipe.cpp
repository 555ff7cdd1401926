/*
 * Reads a sound recipe and renders it to a mono mix. ReadSoundRecipe takes the source line by
 * line, leaves layer lines to ReadLayer and checks the whole at the end, so the lines may come in
 * any order. RenderSound then adds every repeat of every layer into one buffer and scales the sum.
 */
#include "tools/sfxgen/SoundRecipe.h"

#include <cmath>

namespace
{
SoundLayer ReadLayer(const CSourceText& source, const std::vector<std::string>& words)
{
    SoundLayer layer;
    KeyValues voiceKeys;
    for (const auto& [key, value] : ParseKeyValues(source, words, 1))
    {
        if (key == "at")
        {
            layer.at = source.ToNumber(value);
        }
        else if (key == "times")
        {
            layer.times = source.ToInt(value);
        }
        else if (key == "every")
        {
            layer.every = source.ToNumber(value);
        }
        else
        {
            voiceKeys.emplace_back(key, value);
        }
    }
    ApplyVoiceKeys(source, voiceKeys, layer.voice);
    // Checked after ApplyVoiceKeys, since the voice's length is among the values tested.
    if (layer.at < 0 || layer.times < 1 || layer.every < 0 || layer.voice.length <= 0)
    {
        source.Fail("a layer needs len > 0, at >= 0, times >= 1 and every >= 0");
    }
    return layer;
}
} // namespace

SoundRecipe ReadSoundRecipe(const std::string& path)
{
    CSourceText source(path);
    SoundRecipe recipe;
    std::vector<std::string> words;
    while (source.NextWords(words))
    {
        if (words[0] == "length" && words.size() == 2)
        {
            recipe.length = source.ToNumber(words[1]);
        }
        else if (words[0] == "peak" && words.size() == 2)
        {
            recipe.peak = source.ToNumber(words[1]);
        }
        else if (words[0] == "loop" && words.size() == 1)
        {
            recipe.loop = true;
        }
        else if (words[0] == "layer")
        {
            recipe.layers.push_back(ReadLayer(source, words));
        }
        else
        {
            // Also reached by a known word with the wrong number of values, such as "loop yes".
            source.Fail("expected length, peak, loop or layer");
        }
    }
    // Length starts at 0, so a recipe without a length line fails here, while peak may be left
    // out.
    if (recipe.length <= 0 || recipe.length > 10 || recipe.peak <= 0 || recipe.peak > 1 ||
        recipe.layers.empty())
    {
        source.Fail("a recipe needs a length of up to 10 s, a peak up to 1 and a layer");
    }
    return recipe;
}

CMixBuffer RenderSound(const SoundRecipe& recipe, int rate)
{
    // A length of 0.45 s at 22050 Hz is 9922.5 frames, rounded to 9923.
    const auto frames = static_cast<std::size_t>(std::llround(recipe.length * rate));
    CMixBuffer mix(rate, 1, frames, recipe.loop);
    for (const SoundLayer& layer : recipe.layers)
    {
        for (int i = 0; i < layer.times; ++i)
        {
            // With at=0.1, times=4 and every=0.08 the voice starts at 0.1, 0.18, 0.26 and 0.34 s.
            RenderNote(layer.voice, mix, layer.at + i * layer.every, 0.0, 0.0, 1.0);
        }
    }
    // Comes after all layers, because the peak applies to their sum.
    mix.Normalise(recipe.peak);
    return mix;
}
