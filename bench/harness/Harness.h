#pragma once
// What every benchmark program shares: ours and a peer run in alternating
// batches, a ratio per round, medians and their spread, and the rows of the
// results table in Markdown.
//
// The machines are shared and noisy: absolute times swing, while the ratio of
// two contenders measured back to back holds. So each round times one batch
// of ours and one of the peer's (the order flips every round, so neither
// always runs on a cache the other warmed), and the table gives the median of
// the rounds' ratios with their lowest and highest. Times are the thread's
// processor time (system time included, so page faults and file reads count).

#include <cstddef>
#include <functional>
#include <string>

namespace bench
{
using Work = std::function<void()>;

// Rounds per comparison: the first argument of the program, else
// KORVEX_BENCH_ROUNDS, else 7; at least 5.
int RoundsFromArguments(int argc, char** argv);

// glibc malloc keeps freed blocks of any size instead of returning them to
// the kernel, so that no round pays for fresh pages (about 12 us each here).
// Set once at the start of every program, for both contenders alike.
void KeepFreedMemory();

// Processor time of the calling thread, in milliseconds.
double ThreadMs();

struct Comparison
{
    double oursMs = 0; // median time of one run of ours
    double peerMs = 0; // median time of one run of the peer's
    double ratio = 0;  // median of the rounds' peer / ours: above 1, ours is faster
    double lowest = 0; // the rounds' lowest and highest ratio
    double highest = 0;
    int rounds = 0;
};

// Runs each contender once to warm up and to size its batch (enough runs for
// about batchMs), then `rounds` alternating rounds.
Comparison Compare(const Work& ours, const Work& peer, int rounds, double batchMs = 25);

// A goal for the ratio, as the issue states it; the cause is written beside
// a figure that misses it.
struct Goal
{
    double minimum = 0; // 0: no goal
    std::string cause;
};

// Markdown: a section heading, a table header, rows. With the environment
// variable KORVEX_BENCH_FORM=records they go out as records instead, one
// tab-separated line each, for bench_levels (Levels.cpp), which runs a
// program once per instruction-set level and lays the rows side by side.
void PrintSection(const std::string& title, const std::string& explanation);
void PrintHeader();
// One row: what is measured, the peer's name, the comparison and the goal.
// With bytes, the times are followed by the throughput in MB/s.
void PrintRow(const std::string& what, const std::string& peer, const Comparison& result,
              const Goal& goal = {}, std::size_t bytes = 0);
// A row of figures that have no peer (whole-program measurements).
void PrintPlainRow(const std::string& what, const std::string& figure, const std::string& goal,
                   const std::string& status);
// A row the peer cannot measure at all, and why.
void PrintUnmeasuredRow(const std::string& what, const std::string& peer,
                        const std::string& reason);

// A time as the tables write it ("412.0 µs", "1.27 ms"), followed by the
// throughput in MB/s when bytes is given; the text of a goal ("≥ 1.5×: met",
// "-" without one).
std::string FormatTime(double ms, std::size_t bytes = 0);
std::string GoalText(double minimum, bool met);

// Exits with a message when a contender fails: a benchmark of something that
// does not work measures nothing.
void Require(bool condition, const std::string& what);
} // namespace bench
