/*
 * Parses the tune notation, lays the song out as timed notes and mixes them into a looping stereo
 * buffer. ReadTune first reads the whole source, gathering instruments, kits, patterns and the
 * song order, and checks the settings. Only then does LayOutSong walk the order bar by bar, with
 * one CChannelWriter per channel. The writers live through the whole song, so a note can sound
 * across bars and pattern changes, and it reaches Tune::notes once its end is known. RenderTune
 * looks up each note's instrument by name.
 */
#include "tools/musicgen/Tune.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace
{
// The tokens stay plain text until the layout, which knows whether their channel is a kit or an
// instrument.
struct Bar
{
    std::vector<std::string> steps;
    int line = 0; // where it stands in the source, for errors
};
using Pattern = std::map<std::string, std::vector<Bar>>; // channel -> bars

struct Kit
{
    // Holds instrument names, not copies, so a later instrument line that reuses a name also
    // changes the kit's sound.
    std::map<char, std::string> letters;
};

// Pieces of only spaces and tabs are dropped, so the outer '|' signs add no empty bars. The '|'
// added to the text closes a last bar that was left open.
std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> bars;
    std::string current;
    for (char c : text + "|")
    {
        if (c != '|')
        {
            current += c;
            continue;
        }
        if (current.find_first_not_of(" \t") != std::string::npos)
        {
            bars.push_back(current);
        }
        current.clear();
    }
    return bars;
}

Pattern ReadPattern(CSourceText& source)
{
    Pattern pattern;
    for (;;)
    {
        const std::string line = source.NextRawLine();
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        if (line == "end")
        {
            break;
        }
        const size_t firstBar = line.find('|');
        if (firstBar == std::string::npos)
        {
            source.Fail("a channel line is NAME | bar | bar |");
        }
        std::istringstream name(line.substr(0, firstBar));
        std::string channel;
        name >> channel;
        for (const std::string& text : SplitBars(line.substr(firstBar)))
        {
            std::istringstream tokens(text);
            Bar bar{{}, source.LineNumber()};
            for (std::string token; tokens >> token;)
            {
                bar.steps.push_back(token);
            }
            // A channel named on several lines of one pattern continues where its earlier line
            // stopped.
            pattern[channel].push_back(bar);
        }
    }
    // LayOutSong takes a pattern's length from its first channel and indexes the others by it, so
    // unequal counts must stop here. A channel enters the map with at least one bar, which lets 0
    // mean that none was seen yet.
    size_t length = 0;
    for (const auto& entry : pattern)
    {
        if (length != 0 && entry.second.size() != length)
        {
            source.Fail("every channel of a pattern needs the same number of bars");
        }
        length = entry.second.size();
    }
    return pattern;
}

// Turns the bars of one channel, song order, into notes.
class CChannelWriter
{
public:
    CChannelWriter(const CSourceText& source, const Tune& tune, const std::string& channel,
                   const Kit* kit)
        : m_source(source), m_tune(tune), m_channel(channel), m_kit(kit)
    {
    }

    // Steps divide the bar evenly: at tempo 150 with 4 beats a bar lasts 1.6 s, so four tokens lie
    // 0.4 s apart. Take "c5 . e5 -" with gate 0.8: c5 starts at 0 and is written at 0.8 with held
    // 0.64, then e5 starts at 0.8 and '-' ends it at 1.2 with held 0.32.
    void AddBar(const Bar& bar, double barStart, std::vector<NoteEvent>& out)
    {
        const auto& steps = bar.steps;
        const double step = m_tune.BarSeconds() / static_cast<double>(steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const double at = barStart + step * static_cast<double>(i);
            if (steps[i] == ".")
            {
                continue; // the sounding notes go on
            }
            // Must come before Start, or the new notes would be written at once with no length.
            Flush(at, out);
            if (steps[i] != "-")
            {
                Start(steps[i], at, bar.line);
            }
        }
    }

    // A note's length is known only when the next token or the end of the song comes, so held is
    // filled in here. Each note uses its own instrument's gate, so drums struck by one kit token
    // may be held for different times.
    void Flush(double now, std::vector<NoteEvent>& out)
    {
        for (NoteEvent& note : m_sounding)
        {
            const auto& instrument = m_tune.instruments.at(note.instrument);
            note.held = (now - note.start) * instrument.gate;
            out.push_back(note);
        }
        m_sounding.clear();
    }

private:
    void Start(const std::string& token, double at, int line)
    {
        if (m_kit)
        {
            for (char letter : token)
            {
                const auto found = m_kit->letters.find(letter);
                if (found == m_kit->letters.end())
                {
                    m_source.FailAt(line, "kit " + m_channel + " has no letter '" + letter + "'");
                }
                m_sounding.push_back({found->second, at, 0.0, 0.0});
            }
            return;
        }
        // A chord such as c5+e5+g5 becomes three notes with one start, which later end together.
        // An empty part, as in c5++e5, is refused because NoteFrequency returns 0 for it.
        std::istringstream parts(token);
        for (std::string part; std::getline(parts, part, '+');)
        {
            const double frequency = NoteFrequency(part);
            if (frequency <= 0)
            {
                m_source.FailAt(line, "'" + part + "' is not a note");
            }
            m_sounding.push_back({m_channel, at, 0.0, frequency});
        }
    }

    // The source, the tune and the kit must outlive the writer; LayOutSong keeps its writers local
    // for the length of one call.
    const CSourceText& m_source;
    const Tune& m_tune;
    std::string m_channel;
    const Kit* m_kit;
    std::vector<NoteEvent> m_sounding;
};

void ReadInstrument(const CSourceText& source, const std::vector<std::string>& words, Tune& tune)
{
    if (words.size() < 2)
    {
        source.Fail("instrument NAME key=value ...");
    }
    Instrument instrument;
    KeyValues voiceKeys;
    for (const auto& [key, value] : ParseKeyValues(source, words, 2))
    {
        if (key == "gate")
        {
            instrument.gate = source.ToNumber(value);
        }
        else
        {
            // Every key but gate is left to ApplyVoiceKeys, so voice keys need no mention here.
            voiceKeys.emplace_back(key, value);
        }
    }
    ApplyVoiceKeys(source, voiceKeys, instrument.voice);
    if (instrument.gate <= 0 || instrument.gate > 1)
    {
        source.Fail("gate lies above 0 and at most 1");
    }
    // A repeated name replaces the earlier instrument.
    tune.instruments[words[1]] = instrument;
}

Kit ReadKit(const CSourceText& source, const std::vector<std::string>& words, const Tune& tune)
{
    Kit kit;
    for (const auto& [key, value] : ParseKeyValues(source, words, 2))
    {
        // '.' and '-' are barred because AddBar takes them as hold and silence before a kit sees
        // the token. Checking the instrument here lets the later at() lookups succeed.
        if (key.size() != 1 || key == "." || key == "-" || !tune.instruments.count(value))
        {
            source.Fail("a kit maps single letters to instruments defined before it");
        }
        kit.letters[key[0]] = value;
    }
    return kit;
}

void LayOutSong(const CSourceText& source, const std::vector<std::string>& order,
                const std::map<std::string, Pattern>& patterns,
                const std::map<std::string, Kit>& kits, Tune& tune)
{
    // Writers are made for the channels of all patterns, even those the song leaves out, so a
    // wrong channel name there is reported too. A channel found in several patterns keeps its
    // first writer.
    std::map<std::string, CChannelWriter> writers;
    for (const auto& [name, pattern] : patterns)
    {
        for (const auto& channel : pattern)
        {
            // A kit wins over an instrument of the same name.
            const auto kit = kits.find(channel.first);
            if (kit == kits.end() && !tune.instruments.count(channel.first))
            {
                source.FailAt(channel.second.front().line,
                              "no instrument or kit named '" + channel.first + "'");
            }
            writers.try_emplace(channel.first, source, tune, channel.first,
                                kit == kits.end() ? nullptr : &kit->second);
        }
    }
    double start = 0.0;
    for (const std::string& name : order)
    {
        const auto pattern = patterns.find(name);
        if (pattern == patterns.end())
        {
            source.Fail("no pattern named '" + name + "'");
        }
        const size_t length = pattern->second.begin()->second.size();
        for (size_t bar = 0; bar < length; ++bar)
        {
            for (auto& [channel, writer] : writers)
            {
                const auto bars = pattern->second.find(channel);
                if (bars != pattern->second.end())
                {
                    writer.AddBar(bars->second[bar], start, tune.notes);
                }
                else
                {
                    writer.AddBar(Bar{{"-"}, 0}, start, tune.notes);
                }
            }
            start += tune.BarSeconds();
            // Tune::Seconds() multiplies this count, so it must grow with each bar laid out.
            ++tune.bars;
        }
    }
    for (auto& entry : writers)
    {
        // Notes still sounding end with the song; without this they would not reach tune.notes.
        entry.second.Flush(start, tune.notes);
    }
}
} // namespace

// Counts semitones as MIDI does, where a4 is 69. For f#4 the table gives 5, the sharp makes it 6,
// and 12 * 5 + 6 = 66 lies three semitones below a4, about 370 Hz. No valid name yields 0, so 0
// can mark a failure.
double NoteFrequency(const std::string& name)
{
    // Semitones above c, because the octave number changes at c: a and b lie above the g of their
    // octave.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g')
    {
        return 0.0;
    }
    int semitone = semitones[name[0] - 'a'];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b')
    {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one digit must remain. The size is tested first, so "bb", a b flat without an
    // octave, fails before name[2] is looked at.
    if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at])))
    {
        return 0.0;
    }
    const int octave = name[at] - '0';
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Tune ReadTune(const std::string& path)
{
    CSourceText source(path);
    Tune tune;
    std::map<std::string, Pattern> patterns;
    std::map<std::string, Kit> kits;
    std::vector<std::string> order;
    std::vector<std::string> words;
    while (source.NextWords(words))
    {
        const std::string& what = words[0];
        if (what == "tempo" && words.size() == 2)
        {
            tune.tempo = source.ToNumber(words[1]);
        }
        else if (what == "beats" && words.size() == 2)
        {
            tune.beats = source.ToInt(words[1]);
        }
        else if (what == "quality" && words.size() == 2)
        {
            tune.quality = source.ToNumber(words[1]);
        }
        else if (what == "instrument")
        {
            ReadInstrument(source, words, tune);
        }
        else if (what == "kit" && words.size() >= 3)
        {
            kits[words[1]] = ReadKit(source, words, tune);
        }
        else if (what == "pattern" && words.size() == 2)
        {
            // ReadPattern takes its lines from the same source up to "end", and this loop goes on
            // after them.
            patterns[words[1]] = ReadPattern(source);
        }
        else if (what == "song" && words.size() >= 2)
        {
            // A later song line replaces the earlier order.
            order.assign(words.begin() + 1, words.end());
        }
        else
        {
            source.Fail("expected tempo, beats, quality, instrument, kit, pattern or song");
        }
    }
    // Checked after reading because the settings may stand in any order, and before the layout
    // because BarSeconds() divides by the tempo.
    if (tune.tempo < 20 || tune.tempo > 400 || tune.beats < 1 || tune.beats > 16 ||
        tune.quality < -0.1 || tune.quality > 1 || order.empty())
    {
        source.Fail("the tune needs a tempo of 20..400, 1..16 beats, a quality and a song");
    }
    LayOutSong(source, order, patterns, kits, tune);
    return tune;
}

CMixBuffer RenderTune(const Tune& tune, int rate)
{
    // Rounded rather than cut, so a product just below a whole number loses no frame: 8 bars of
    // 1.6 s at 44100 Hz give 564480.
    const auto frames = static_cast<std::size_t>(std::llround(tune.Seconds() * rate));
    CMixBuffer mix(rate, 2, frames, true);
    for (const NoteEvent& note : tune.notes)
    {
        RenderNote(tune.instruments.at(note.instrument).voice, mix, note.start, note.held,
                   note.frequency, 1.0);
    }
    return mix;
}
