#pragma once
// Where the content build put its files, and small readers the content
// tests share.

#include <cstdint>
#include <string>
#include <vector>

class ImageData;

// A path of the program folder; '\' in `relative` (as the asset project
// writes it) is taken as '/'.
std::string ProgramPath(const std::string& relative);

// The whole file, empty when it cannot be read.
std::vector<unsigned char> ReadBytes(const std::string& path);

// The image as the renderer plug-ins get it: through the "ImageLoader"
// service's first handler that claims the file. Null when none does.
ImageData* LoadThroughImageLoader(const std::string& path);

// Whether the pixel is not the transparent magenta; for the 24- and 32-bit
// formats the images are written in.
bool IsOpaque(const ImageData& image, int x, int y);

struct WavInfo
{
    int format = 0; // 1: PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples; // interleaved
};

// Parses a RIFF WAVE file chunk by chunk; false for anything else.
bool ParseWav(const std::vector<unsigned char>& bytes, WavInfo& wav);

// Whether a looping signal (interleaved) steps from its last frame to its
// first no more than it steps between 99 of 100 neighbouring frames inside.
bool LoopsWithoutSeam(const std::vector<std::int16_t>& samples, int channels);
