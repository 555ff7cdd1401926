// scripts/check-sources, the first thing scripts/test runs, on small
// repositories of its own: what a document may name and what it may not.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Builds a throwaway git repository for each case, runs a copy of the check script in it and
// compares the exit code and the output with what the case expects. The DocumentCase values at the
// end feed one parameterized test, whose fixture holds nothing of its own. The script and the
// formatting rules come from the real repository, two folders up from the test data, while the
// headers and the document are fixed text. The files have to be written and added to git before
// the script runs.
const fs::path kRepository = fs::path(KORVEX_TEST_DATA_DIR) / ".." / "..";

// Two names here are traps: Frobnicate stands only in a comment, and Release belongs to the nested
// class, so a document that names either as a member of CStateStack has to give a finding.
const char* const kStateStackHeader = R"(#pragma once

class CStateStack
{
public:
    // Frobnicate was the old name of ApplyTo.
    void ApplyTo();

    class CGuard
    {
    public:
        void Release();
    };
};
)";

// LoadProject is declared here and not in CStateStack, so a document can name a real member under
// the wrong class.
const char* const kAssetLoaderHeader = R"(#pragma once

class CAssetLoader
{
public:
    void LoadProject();
};
)";

struct DocumentCase
{
    const char* name;
    const char* document; // its path in the repository
    const char* text;
    const char* finding; // the line check-sources prints, or "" when all is well
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const DocumentCase& test, std::ostream* out)
{
    *out << test.name;
}

class CheckSources : public testing::TestWithParam<DocumentCase>
{
};

// A repository holding the script, the formatting rules, two headers and the
// document; every file is added to git, as a checkout's are.
void MakeRepository(const TempFolder& folder, const DocumentCase& test)
{
    const fs::path root = folder.Path();
    for (const char* sub : {"scripts", "framework"})
        fs::create_directories(root / sub);
    // For README.md the parent is the root, which exists already, so nothing happens; for
    // tests/e2e/README.md both levels are made.
    fs::create_directories((root / test.document).parent_path());
    fs::copy_file(kRepository / "scripts" / "check-sources", root / "scripts" / "check-sources");
    fs::copy_file(kRepository / ".clang-format", root / ".clang-format");
    folder.Write("framework/StateStack.h", kStateStackHeader);
    folder.Write("framework/AssetLoader.h", kAssetLoaderHeader);
    folder.Write(test.document, test.text);
    // init has to come before add. The files stay staged without a commit, which would need an
    // author's identity.
    for (const auto& command :
         {std::vector<std::string>{"init", "-q"}, std::vector<std::string>{"add", "--all"}})
    {
        std::vector<std::string> arguments{"/usr/bin/env", "git", "-C", root.string()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        ASSERT_EQ(RunProgram(arguments).exitCode, 0) << command[0];
    }
}
} // namespace

TEST_P(CheckSources, DocumentsNameOnlyWhatTheCodeDeclares)
{
    const DocumentCase& test = GetParam();
    TempFolder folder;
    MakeRepository(folder, test);
    ProgramResult result =
        RunProgram({"/bin/bash", (folder.Path() / "scripts" / "check-sources").string()});
    ASSERT_TRUE(result.exitCode.has_value());
    if (*test.finding == '\0')
    {
        EXPECT_EQ(*result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "");
        return;
    }
    EXPECT_EQ(*result.exitCode, 1) << result.output;
    // The added newline ties the finding to the end of a printed line, so a message that goes on
    // after it does not match.
    EXPECT_NE(result.output.find(std::string(test.finding) + "\n"), std::string::npos)
        << result.output;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSources,
    testing::Values(
        DocumentCase{"MembersOfTheirOwnClass", "README.md",
                     "`CStateStack::ApplyTo`, `CStateStack::CGuard`, `CAssetLoader::LoadProject`", ""},
        DocumentCase{"FilesBesideTheDocumentOrFromTheRoot", "framework/README.md",
                     "`StateStack.h`, `framework/AssetLoader.h`, `scripts/check-sources`", ""},
        DocumentCase{"MemberOfAnotherClass", "README.md",
                     "`CStateStack::LoadProject`",
                     "README.md:1: names CStateStack::LoadProject, but CStateStack declares no "
                     "LoadProject"},
        DocumentCase{"MemberOnlyInAComment", "README.md",
                     "`CStateStack::Frobnicate`",
                     "README.md:1: names CStateStack::Frobnicate, but CStateStack declares no "
                     "Frobnicate"},
        DocumentCase{"MemberOfANestedClass", "README.md",
                     "`CStateStack::Release`",
                     "README.md:1: names CStateStack::Release, but CStateStack declares no Release"},
        DocumentCase{"NoSuchClass", "docs/README.md",
                     "`CProject::Load`",
                     "docs/README.md:1: names CProject::Load, but the code defines no class, "
                     "namespace or enum CProject"},
        DocumentCase{"ReadmeOfTheGame", "game/README.md",
                     "# game\n\n`CGameThing`",
                     "game/README.md:3: names CGameThing, which is not in the code"},
        DocumentCase{"ReadmeDeepInTheTests", "tests/e2e/README.md",
                     "# e2e\n`Missing.h`",
                     "tests/e2e/README.md:2: names the file Missing.h, which does not exist"}),
    [](const testing::TestParamInfo<DocumentCase>& item) { return std::string(item.param.name); });
// clang-format on
