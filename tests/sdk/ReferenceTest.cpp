// The API reference (docs/make-reference, the Doxyfile): it builds from the
// installed headers without a warning, and a comment that no longer matches
// its declaration fails it.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr Deadline ReferenceDeadline = std::chrono::seconds(300);

TEST(Reference, BuildsFromTheInstalledHeadersWithoutWarnings)
{
    TempFolder output;
    const ProgramResult run = RunProgram({std::string(KORVEX_SOURCE_DIR) + "/docs/make-reference",
                                          KORVEX_BINARY_DIR, output.Path().string()},
                                         {}, ReferenceDeadline);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "") << "doxygen's warnings";
    const fs::path html = output.Path() / "html";
    EXPECT_TRUE(fs::exists(html / "index.html"));
    // A declaration's comment is on its class's page, a header's opening
    // comment on the header's.
    EXPECT_NE(ReadFileText((html / "classCVexelApp2d.html").string())
                  .find("Ends the main loop after the current pass"),
              std::string::npos);
    EXPECT_NE(
        ReadFileText((html / "VexelApp2d_8h.html").string()).find("runs the fixed-step main loop"),
        std::string::npos);
}

TEST(Reference, CommentThatNoLongerMatchesItsDeclarationFails)
{
    TempFolder output;
    const std::string command = std::string("cd '") + KORVEX_SOURCE_DIR +
                                "' && KORVEX_REFERENCE_HEADERS='" + KORVEX_TEST_DATA_DIR +
                                "/mismatch' KORVEX_REFERENCE_OUTPUT='" + output.Path().string() +
                                "' KORVEX_REFERENCE_VERSION=1.0 doxygen Doxyfile";
    const ProgramResult run = RunProgram({"/bin/sh", "-c", command}, {}, ReferenceDeadline);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Widget.h"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("height"), std::string::npos) << run.output;
}
} // namespace
