// Every image writer on a disk that is full from the start (/dev/full) and on
// one that fills up halfway through the file (a file size limit): false, the
// log line of a file that cannot be opened, and no file cut short left behind.

#include "tests/imaging/formats/FormatTestSupport.h"
#include "tests/support/LogCapture.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{
// Writes past `bytes` fail (EFBIG) in this process while it lives, as on a
// disk that fills up in the middle of a file.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_before.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signalBefore);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signalBefore)(int) = SIG_DFL;
};

// The same line with every occurrence of `from` replaced by `to`.
std::string Replaced(std::string line, const std::string& from, const std::string& to)
{
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at))
    {
        line.replace(at, from.size(), to);
        at += to.size();
    }
    return line;
}

struct Writer
{
    const char* name;
    std::function<bool(const char* path)> write;
};

// A picture of 12 KB: the headers fit below the limit, the pixels do not.
const ImageData& Picture()
{
    static const std::unique_ptr<ImageData> picture = PatternImage(64, 64, IF_R8G8B8);
    return *picture;
}

const ImageList& TwoFrames()
{
    static const std::unique_ptr<ImageList> list = []
    {
        auto frames = std::make_unique<ImageList>();
        frames->AddFrame(PatternImage(64, 64, IF_R8G8B8).release(), nullptr);
        frames->AddFrame(PatternImage(64, 64, IF_R8G8B8, 9).release(), nullptr);
        return frames;
    }();
    return *list;
}

const Writer Writers[] = {
    {"BMP Image",
     [](const char* path) { return Handler("BMP Image").Save(path, &Picture(), nullptr); }},
    {"IGF Image",
     [](const char* path) { return Handler("IGF Image").Save(path, &Picture(), nullptr); }},
    {"TGA Image",
     [](const char* path) { return Handler("TGA Image").Save(path, &Picture(), nullptr); }},
    {"IGF animation",
     [](const char* path) { return Handler("IGF Image").SaveList(path, &TwoFrames()); }},
};

TEST(WriteFailureTest, AFullDiskGivesFalseAndTheLineOfAFailedOpen)
{
    TempFolder folder;
    for (const Writer& writer : Writers)
    {
        SCOPED_TRACE(writer.name);
        const std::string unopenable = folder.File("no/such/folder/out");
        LogCapture log;
        EXPECT_FALSE(writer.write(unopenable.c_str()));
        std::vector<std::string> expected;
        for (const std::string& line : log.Lines())
            expected.push_back(Replaced(line, unopenable, "/dev/full"));

        log.Clear();
        EXPECT_FALSE(writer.write("/dev/full"));
        EXPECT_EQ(log.Lines(), expected);
        EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never removed";
    }
}

TEST(WriteFailureTest, AFileCutShortByTheDiskIsRemoved)
{
    TempFolder folder;
    for (const Writer& writer : Writers)
    {
        SCOPED_TRACE(writer.name);
        const std::string path = folder.Write("picture", Bytes{1, 2, 3});
        {
            FileSizeLimit limit(100);
            EXPECT_FALSE(writer.write(path.c_str()));
        }
        EXPECT_FALSE(fs::exists(path));

        EXPECT_TRUE(writer.write(path.c_str())) << "the same write without the limit";
        EXPECT_GT(fs::file_size(path), 12288u);
    }
}
} // namespace
