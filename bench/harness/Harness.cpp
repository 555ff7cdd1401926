/*
 * Times two pieces of work against each other on the thread's processor clock and prints the
 * results. Compare sizes a batch for each contender, alternates the batches over the rounds and
 * reduces the figures to medians and a range of ratios. The print functions then write that result
 * either as Markdown or, when records::Wanted says so, as tab-separated records. Join and Split
 * define that record format for both the writing and the reading program, so they have to change
 * together.
 */
#include "bench/harness/Harness.h"

#include "bench/harness/Records.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace bench
{
namespace
{
// Takes its own copy to sort, so the caller's order survives. The list must not be empty. An even
// count averages the middle two: 1, 2, 4, 10 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of one run, averaged over a batch.
double TimeBatch(const Work& work, int runs)
{
    // The clock is read only twice per batch, so its own cost is spread over all the runs.
    const double start = ThreadMs();
    for (int i = 0; i < runs; ++i)
        work();
    return (ThreadMs() - start) / runs;
}

int BatchSize(const Work& work, double batchMs)
{
    work(); // warm-up: caches, lazily built tables, the allocator's pool
    const double once = TimeBatch(work, 1);
    // With batchMs 25, a run of 0.5 ms gives 50 runs, and one of 100 ms is raised from 0.25 to 1.
    // The floor of 1e-4 ms keeps a run too short for the clock from dividing by zero.
    return static_cast<int>(std::clamp(batchMs / std::max(once, 1e-4), 1.0, 1e6));
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void PrintRecord(const std::vector<std::string>& fields)
{
    // Join blanks tabs and line breaks inside fields, so one record stays one line.
    std::printf("%s\n", records::Join(fields).c_str());
    std::fflush(stdout);
}

std::string Time(double ms)
{
    char text[32];
    if (ms >= 100)
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    else if (ms >= 1)
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.1f µs", ms * 1000);
    return text;
}

} // namespace

std::string FormatTime(double ms, std::size_t bytes)
{
    std::string text = Time(ms);
    if (bytes > 0)
    {
        char rate[32];
        // Bytes per run over time per run: 2,000,000 bytes in 4 ms is 2 / 0.004, or 500 MB/s.
        std::snprintf(rate, sizeof rate, " (%.0f MB/s)", bytes / 1e6 / (ms / 1000));
        text += rate;
    }
    return text;
}

int RoundsFromArguments(int argc, char** argv)
{
    const char* text = argc > 1 ? argv[1] : std::getenv("KORVEX_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 7;
    // Text that is not a number reads as 0 and so also ends up as 5 rounds.
    return std::max(rounds, 5);
}

void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
}

double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Comparison Compare(const Work& ours, const Work& peer, int rounds, double batchMs)
{
    const int oursRuns = BatchSize(ours, batchMs);
    const int peerRuns = BatchSize(peer, batchMs);
    std::vector<double> oursTimes, peerTimes, ratios;
    for (int round = 0; round < rounds; ++round)
    {
        double o = 0;
        double p = 0;
        if (round % 2 == 0)
        {
            o = TimeBatch(ours, oursRuns);
            p = TimeBatch(peer, peerRuns);
        }
        else
        {
            p = TimeBatch(peer, peerRuns);
            o = TimeBatch(ours, oursRuns);
        }
        oursTimes.push_back(o);
        peerTimes.push_back(p);
        // Each ratio pairs two batches timed back to back, so a slow spell tends to hit both. With
        // ours at 2 ms and the peer at 3 ms it is 1.5.
        ratios.push_back(p / std::max(o, 1e-9));
    }
    Comparison result;
    result.oursMs = Median(oursTimes);
    result.peerMs = Median(peerTimes);
    result.ratio = Median(ratios);
    result.lowest = *std::min_element(ratios.begin(), ratios.end());
    result.highest = *std::max_element(ratios.begin(), ratios.end());
    result.rounds = rounds;
    return result;
}

void PrintSection(const std::string& title, const std::string& explanation)
{
    if (records::Wanted())
        return PrintRecord({records::Section, title, explanation});
    std::printf("\n### %s\n\n%s\n\n", title.c_str(), explanation.c_str());
}

void PrintHeader()
{
    if (records::Wanted())
        return PrintRecord({records::Header});
    std::printf("| what | ours | peer | peer's | ours vs peer (lowest-highest) | goal |\n"
                "|---|---|---|---|---|---|\n");
}

void PrintRow(const std::string& what, const std::string& peer, const Comparison& result,
              const Goal& goal, std::size_t bytes)
{
    if (records::Wanted())
        return PrintRecord({records::Row, what, peer, Number(result.oursMs), Number(result.peerMs),
                            Number(result.ratio), Number(result.lowest), Number(result.highest),
                            Number(goal.minimum), goal.cause, std::to_string(bytes)});
    std::string goalText = GoalText(goal.minimum, result.ratio >= goal.minimum);
    if (result.ratio < goal.minimum && !goal.cause.empty())
        goalText += " (" + goal.cause + ")";
    std::printf("| %s | %s | %s | %s | %.2f× (%.2f-%.2f) | %s |\n", what.c_str(),
                FormatTime(result.oursMs, bytes).c_str(), peer.c_str(),
                FormatTime(result.peerMs, bytes).c_str(), result.ratio, result.lowest,
                result.highest, goalText.c_str());
    std::fflush(stdout);
}

void PrintPlainRow(const std::string& what, const std::string& figure, const std::string& goal,
                   const std::string& status)
{
    // bench_levels stops with an error on this kind of record.
    if (records::Wanted())
        return PrintRecord({records::Plain, what, figure, goal, status});
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), figure.c_str(), goal.c_str(),
                status.c_str());
    std::fflush(stdout);
}

void PrintUnmeasuredRow(const std::string& what, const std::string& peer, const std::string& reason)
{
    if (records::Wanted())
        return PrintRecord({records::Unmeasured, what, peer, reason});
    std::printf("| %s | | %s | %s | | |\n", what.c_str(), peer.c_str(), reason.c_str());
    std::fflush(stdout);
}

std::string GoalText(double minimum, bool met)
{
    if (minimum <= 0)
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "≥ %.1f×: %s", minimum, met ? "met" : "**not met**");
    return text;
}

void Require(bool condition, const std::string& what)
{
    if (!condition)
    {
        std::fprintf(stderr, "benchmark stopped: %s\n", what.c_str());
        std::exit(1);
    }
}
namespace records
{
bool Wanted()
{
    // Read once, so the form cannot change halfway through the output.
    static const bool wanted = []
    {
        const char* form = std::getenv(FormVariable);
        return form != nullptr && std::string(form) == Form;
    }();
    return wanted;
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            line += '\t';
        for (char c : fields[i])
            line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    return line;
}

std::vector<std::string> Split(const std::string& line)
{
    // Starting with one field makes the count always tabs plus one. Empty fields, such as a goal
    // without a cause, keep their place, and an empty line still has a field 0.
    std::vector<std::string> fields(1);
    for (char c : line)
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    return fields;
}
} // namespace records
} // namespace bench
