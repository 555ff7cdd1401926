#pragma once
// What several fuzz targets need: a check that ends the run the way a crash
// does (libFuzzer then keeps the input), and a private scratch folder for
// targets whose reader takes a file name rather than a stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A broken promise of the code under test, not bad input: abort, so that
// libFuzzer records the input and the replay test fails.
#define FUZZ_CHECK(condition)                                                                      \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A folder of this process, made on first use and removed at exit. The name
// is never destroyed, so the exit handler that removes the folder can read it.
inline const std::string& ScratchFolder()
{
    static const std::string* const folder = []
    {
        std::string base = (std::filesystem::temp_directory_path() / "korvex-fuzz-XXXXXX").string();
        if (mkdtemp(base.data()) == nullptr)
        {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(ScratchFolder(), ignored);
            });
        return new std::string(base);
    }();
    return *folder;
}

// Writes the bytes to `name` in the scratch folder and returns its path.
inline std::string WriteScratchFile(const std::string& name, const std::uint8_t* data,
                                    std::size_t size)
{
    std::string path = ScratchFolder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    file.close();
    FUZZ_CHECK(file.good());
    return path;
}
