// bench_levels PROGRAM [ARGUMENT...]: runs a benchmark program once at every
// instruction-set level the processor has, from the x86-64 baseline up
// (KORVEX_ISA=sse2, avx2, avx512), each run writing records
// (KORVEX_BENCH_FORM=records), and prints its sections as Markdown with the
// levels side by side: our time and our ratio to the peer at each level, the
// peer's time (the median of the runs: the peers choose their own
// instructions), and the goal with the levels that miss it.
//
// The program must print the same rows in the same order at every level, and
// only comparisons (sections, table headers, rows, unmeasured rows): the
// whole-program rows have no peer to set beside a level.
//
// bench_levels --list prints the levels it would run, separated by spaces.

#include "bench/harness/Harness.h"
#include "bench/harness/Records.h"
#include "foundation/CpuLevel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Record = std::vector<std::string>;

struct LevelRun
{
    CpuLevel level;
    std::vector<Record> records;
};

// The records of one run of the program at `level`; its stderr passes through.
std::vector<Record> RunAt(CpuLevel level, char** arguments)
{
    int pipeEnds[2];
    bench::Require(pipe(pipeEnds) == 0, "pipe");
    const pid_t child = fork();
    bench::Require(child >= 0, "fork");
    if (child == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        setenv(CpuLevelVariable, GetCpuLevelName(level), 1);
        setenv(bench::records::FormVariable, bench::records::Form, 1);
        execvp(arguments[0], arguments);
        std::fprintf(stderr, "bench_levels: cannot start %s\n", arguments[0]);
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    std::vector<Record> records;
    std::string line;
    for (int c = std::fgetc(output); c != EOF; c = std::fgetc(output))
    {
        if (c != '\n')
        {
            line += static_cast<char>(c);
            continue;
        }
        records.push_back(bench::records::Split(line));
        line.clear();
    }
    std::fclose(output);
    int status = 0;
    waitpid(child, &status, 0);
    bench::Require(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                   std::string(arguments[0]) + " failed at " + GetCpuLevelName(level));
    return records;
}

double Field(const Record& record, std::size_t index)
{
    return std::atof(record[index].c_str());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Ratio(const Record& row)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f× (%.2f-%.2f)", Field(row, 5), Field(row, 6),
                  Field(row, 7));
    return text;
}

// "met" at every level, or the levels that miss with the cause each gives
// (levels with the same cause share it).
std::string Goal(const std::vector<LevelRun>& runs, std::size_t index)
{
    const double minimum = Field(runs[0].records[index], 8);
    std::vector<std::pair<std::string, std::string>> misses; // levels, cause
    for (const LevelRun& run : runs)
    {
        const Record& row = run.records[index];
        if (Field(row, 5) >= minimum)
            continue;
        const std::string& cause = row[9];
        if (!misses.empty() && misses.back().second == cause)
            misses.back().first += std::string(", ") + GetCpuLevelName(run.level);
        else
            misses.emplace_back(GetCpuLevelName(run.level), cause);
    }
    std::string text = bench::GoalText(minimum, misses.empty());
    for (std::size_t i = 0; i < misses.size(); ++i)
    {
        text += (i == 0 ? " at " : "; at ") + misses[i].first;
        if (!misses[i].second.empty())
            text += " (" + misses[i].second + ")";
    }
    return text;
}

void PrintHeader(const std::vector<LevelRun>& runs)
{
    std::string header = "| what | peer | peer's |";
    std::string rule = "|---|---|---|";
    for (const LevelRun& run : runs)
    {
        const std::string name = GetCpuLevelName(run.level);
        header += " ours, " + name + " | ours vs peer, " + name + " (lowest-highest) |";
        rule += "---|---|";
    }
    std::printf("%s goal |\n%s---|\n", header.c_str(), rule.c_str());
}

void PrintRow(const std::vector<LevelRun>& runs, std::size_t index)
{
    const Record& first = runs[0].records[index];
    const std::size_t bytes = std::strtoull(first[10].c_str(), nullptr, 10);
    std::vector<double> peerTimes;
    for (const LevelRun& run : runs)
        peerTimes.push_back(Field(run.records[index], 4));
    std::string line = "| " + first[1] + " | " + first[2] + " | " +
                       bench::FormatTime(Median(peerTimes), bytes) + " |";
    for (const LevelRun& run : runs)
    {
        const Record& row = run.records[index];
        line += " " + bench::FormatTime(Field(row, 3), bytes) + " | " + Ratio(row) + " |";
    }
    std::printf("%s %s |\n", line.c_str(), Goal(runs, index).c_str());
}

void PrintUnmeasured(const std::vector<LevelRun>& runs, const Record& record)
{
    std::string line = "| " + record[1] + " | " + record[2] + " | " + record[3] + " |";
    for (std::size_t i = 0; i < runs.size(); ++i)
        line += " | |";
    std::printf("%s |\n", line.c_str());
}

// Every run holds the records of the first, in its order. Only their kinds
// and peers are compared: a row's "what" may hold a figure of its own (the
// conversions' memcpy floor), and the first run's is the one printed.
void RequireSameRows(const std::vector<LevelRun>& runs, const char* program)
{
    for (const LevelRun& run : runs)
    {
        bool same = run.records.size() == runs[0].records.size();
        for (std::size_t i = 0; same && i < run.records.size(); ++i)
            same = run.records[i].size() == runs[0].records[i].size() &&
                   run.records[i][0] == runs[0].records[i][0] &&
                   (run.records[i].size() < 3 || run.records[i][2] == runs[0].records[i][2]);
        bench::Require(same, std::string(program) + " printed other rows at " +
                                 GetCpuLevelName(run.level));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_levels PROGRAM [ARGUMENT...] | --list\n");
        return 2;
    }
    std::vector<CpuLevel> levels;
    for (int level = 0; level <= static_cast<int>(GetProcessorCpuLevel()); ++level)
        levels.push_back(static_cast<CpuLevel>(level));
    if (std::string(argv[1]) == "--list")
    {
        for (CpuLevel level : levels)
            std::printf("%s%s", level == levels[0] ? "" : " ", GetCpuLevelName(level));
        std::printf("\n");
        return 0;
    }
    std::vector<LevelRun> runs;
    for (CpuLevel level : levels)
        runs.push_back({level, RunAt(level, argv + 1)});
    RequireSameRows(runs, argv[1]);

    namespace records = bench::records;
    const std::vector<Record>& first = runs[0].records;
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        const std::string& kind = first[i][0];
        if (kind == records::Section && first[i].size() == 3)
            std::printf("\n### %s\n\n%s Each level is a run of the program with %s set to it; "
                        "the peers choose their own instructions.\n\n",
                        first[i][1].c_str(), first[i][2].c_str(), CpuLevelVariable);
        else if (kind == records::Header)
            PrintHeader(runs);
        else if (kind == records::Row && first[i].size() == 11)
            PrintRow(runs, i);
        else if (kind == records::Unmeasured && first[i].size() == 4)
            PrintUnmeasured(runs, first[i]);
        else
            bench::Require(false, std::string(argv[1]) + " wrote a line that is no comparison: " +
                                      records::Join(first[i]));
    }
    return 0;
}
