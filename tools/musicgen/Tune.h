#pragma once
// The title music's notation (*.tune): instruments, patterns of bars and the
// order in which the patterns play.
//
//   tempo 150                      beats per minute
//   beats 4                        beats per bar
//   quality 0.4                    Ogg Vorbis quality, -0.1 .. 1
//   instrument lead gate=0.8 wave=square ...   a voice (tools/contentlib/Voice.h);
//                                  gate: the part of each note held before release
//   kit drums k=kick s=snare       a channel whose letters name instruments
//   pattern A                      bars of each channel, until `end`:
//     lead  | c5 e5 g5 . | a5 - g5 e5 |
//     drums | k h s h    | kh h s h   |
//   end
//   song A A B A                   the patterns in playing order; the song loops
//
// Each bar is cut into as many equal steps as it has tokens. A note is a
// name with an octave (c5, f#4, bb3), several joined by '+' sound together,
// '.' holds the note before (also across bars) and '-' is silence. On a kit
// channel a token is a string of kit letters ("kh": kick and hat at once).

#include "tools/contentlib/Voice.h"

#include <map>
#include <string>
#include <vector>

struct Instrument
{
    VoiceParams voice;
    double gate = 0.9;
};

// One sounding note: when, how long it is held, at what frequency (0: the
// instrument's own pitch, for drums).
struct NoteEvent
{
    std::string instrument;
    double start = 0.0;
    double held = 0.0;
    double frequency = 0.0;
};

struct Tune
{
    double tempo = 120.0;
    int beats = 4;
    double quality = 0.4;
    std::map<std::string, Instrument> instruments;
    std::vector<NoteEvent> notes; // the whole song, in time order per channel
    int bars = 0;

    double BarSeconds() const { return beats * 60.0 / tempo; }
    double Seconds() const { return bars * BarSeconds(); }
};

// Reads a tune and lays out its song as notes; throws CContentError.
Tune ReadTune(const std::string& path);

// Frequency of a note name such as "c5", "f#4" or "bb3" (a4 = 440 Hz); 0
// when the text is not a note.
double NoteFrequency(const std::string& name);

// The whole song as stereo samples that loop without a seam.
CMixBuffer RenderTune(const Tune& tune, int rate);
