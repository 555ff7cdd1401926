#pragma once
// The record form of the harness's output (KORVEX_BENCH_FORM=records): one
// line per section, table header and row, its fields separated by tabs (a
// tab or line break inside a text becomes a space). bench_levels reads it.

#include <string>
#include <vector>

namespace bench::records
{
constexpr const char* FormVariable = "KORVEX_BENCH_FORM";
constexpr const char* Form = "records";

// The first field of each line, and the fields that follow it.
constexpr const char* Section = "section";       // title, explanation
constexpr const char* Header = "header";         // (none)
constexpr const char* Row = "row";               // what, peer, ours ms, peer's ms, ratio,
                                                 // lowest, highest, goal, cause, bytes
constexpr const char* Plain = "plain";           // what, figure, goal, status
constexpr const char* Unmeasured = "unmeasured"; // what, peer, reason

// Whether this process writes records instead of Markdown.
bool Wanted();
std::string Join(const std::vector<std::string>& fields);
std::vector<std::string> Split(const std::string& line);
} // namespace bench::records
