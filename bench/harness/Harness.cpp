/*
 * Times two contenders in turn on the thread's processor clock and prints the results as Markdown
 * table rows. Compare first sizes a batch for each contender, then runs the rounds, turns each
 * batch into a time per run and reduces the rounds to medians and extremes. PrintRow formats that
 * Comparison under the header from PrintHeader, so both must keep the same six columns.
 */
#include "bench/harness/Harness.h"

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
// Takes a copy, so sorting leaves the caller's round order alone. Needs at least one value; an
// even count averages the middle two, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of one run, averaged over a batch.
double TimeBatch(const Work& work, int runs)
{
    const double start = ThreadMs();
    for (int i = 0; i < runs; ++i)
        work();
    return (ThreadMs() - start) / runs;
}

int BatchSize(const Work& work, double batchMs)
{
    work(); // warm-up: caches, lazily built tables, the allocator's pool
    const double once = TimeBatch(work, 1);
    // With batchMs 25, a run of 0.1 ms gives about 250 runs and one of 40 ms gives 1. The minimum
    // of 1e-4 ms prevents a division by zero when the clock shows no progress.
    return static_cast<int>(std::clamp(batchMs / std::max(once, 1e-4), 1.0, 1e6));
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

std::string WithThroughput(double ms, std::size_t bytes)
{
    std::string text = Time(ms);
    if (bytes > 0)
    {
        char rate[32];
        std::snprintf(rate, sizeof rate, " (%.0f MB/s)", bytes / 1e6 / (ms / 1000));
        text += rate;
    }
    return text;
}
} // namespace

int RoundsFromArguments(int argc, char** argv)
{
    // Text that is not a number gives 0 from atoi, and so 5 rounds.
    const char* text = argc > 1 ? argv[1] : std::getenv("KORVEX_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 7;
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
        ratios.push_back(p / std::max(o, 1e-9));
    }
    Comparison result;
    result.oursMs = Median(oursTimes);
    result.peerMs = Median(peerTimes);
    // The median of the ratios, not the ratio of the medians: rounds of 1 and 2, 2 and 2, 3 and 9
    // ms (ours, peer) give 2, while both medians are 2 and would give 1. The extremes below need
    // at least one round.
    result.ratio = Median(ratios);
    result.lowest = *std::min_element(ratios.begin(), ratios.end());
    result.highest = *std::max_element(ratios.begin(), ratios.end());
    result.rounds = rounds;
    return result;
}

void PrintSection(const std::string& title, const std::string& explanation)
{
    std::printf("\n### %s\n\n%s\n\n", title.c_str(), explanation.c_str());
}

void PrintHeader()
{
    std::printf("| what | ours | peer | peer's | ours vs peer (lowest-highest) | goal |\n"
                "|---|---|---|---|---|---|\n");
}

void PrintRow(const std::string& what, const std::string& peer, const Comparison& result,
              const Goal& goal, std::size_t bytes)
{
    std::string goalText = "-";
    if (goal.minimum > 0)
    {
        char text[64];
        std::snprintf(text, sizeof text, "≥ %.1f×: ", goal.minimum);
        goalText = text;
        // Compares the unrounded ratio: 1.496 against a goal of 1.5 is not met although the row
        // prints 1.50.
        goalText += result.ratio >= goal.minimum ? "met" : "**not met**";
        if (result.ratio < goal.minimum && !goal.cause.empty())
            goalText += " (" + goal.cause + ")";
    }
    std::printf("| %s | %s | %s | %s | %.2f× (%.2f-%.2f) | %s |\n", what.c_str(),
                WithThroughput(result.oursMs, bytes).c_str(), peer.c_str(),
                WithThroughput(result.peerMs, bytes).c_str(), result.ratio, result.lowest,
                result.highest, goalText.c_str());
    // Shows each row as soon as it is measured, even when the output is a file or pipe.
    std::fflush(stdout);
}

void PrintPlainRow(const std::string& what, const std::string& figure, const std::string& goal,
                   const std::string& status)
{
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), figure.c_str(), goal.c_str(),
                status.c_str());
    std::fflush(stdout);
}

void Require(bool condition, const std::string& what)
{
    if (!condition)
    {
        std::fprintf(stderr, "benchmark stopped: %s\n", what.c_str());
        std::exit(1);
    }
}
} // namespace bench
