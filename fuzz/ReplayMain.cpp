// The main of a fuzz target outside a fuzzing build: it feeds the target every
// file of the folders (or the files) named on its command line, in name order,
// as libFuzzer would, so that the corpus and every input that ever made a
// reader fail run with the ordinary test suite. A failing input aborts (a
// check or a sanitizer), and ctest names the target; the input's path is the
// last line printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace
{
std::vector<fs::path> InputsOf(const char* argument)
{
    std::vector<fs::path> inputs;
    if (fs::is_directory(argument))
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(argument))
            if (entry.is_regular_file())
                inputs.push_back(fs::absolute(entry.path()));
        std::sort(inputs.begin(), inputs.end());
    }
    else if (fs::exists(argument))
    {
        inputs.push_back(fs::absolute(argument));
    }
    return inputs;
}

// Private folders, as under libFuzzer with fuzz/run: an empty working folder
// (an xs:include opens paths relative to it) and an empty runtime folder (no
// log viewer of a running game receives the readers' lines).
std::string MakePrivateFolders()
{
    std::string base = (fs::temp_directory_path() / "korvex-replay-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr)
        return {};
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
    {
        fs::create_directories(fs::path(base) / name);
        setenv(name, (fs::path(base) / name).c_str(), 1);
    }
    fs::create_directories(fs::path(base) / "cwd");
    fs::current_path(fs::path(base) / "cwd");
    return base;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<fs::path> more = InputsOf(argv[i]);
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    if (inputs.empty())
    {
        std::fprintf(stderr, "%s: no inputs in the folders named\n", argv[0]);
        return 1;
    }
    const std::string folders = MakePrivateFolders();
    if (folders.empty())
        return 1;

    for (const fs::path& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
        if (!file.eof() && file.fail())
        {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::printf("%s\n", input.c_str());
        std::fflush(stdout);
        // A block of exactly the input's size, as libFuzzer gives it, so that
        // AddressSanitizer sees a read one byte past the end.
        std::unique_ptr<std::uint8_t[]> exact(
            new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    }
    std::printf("%zu inputs, none failed\n", inputs.size());
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folders, ignored);
    return 0;
}
