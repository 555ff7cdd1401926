// Both renderers on a real X server (an Xvfb the test starts itself, with
// Mesa's software GL for the accelerated one): the scene program draws the
// same play-like frame with each, and what each shows in its window, scaled
// 2x between black bars, is its own frame; the two frames agree but for the
// plain renderer's 16-bit colours.

#include "tests/plugins/PluginTestKit.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace
{
constexpr const char* XvfbProgram = "/usr/bin/Xvfb";

// Runs a program with a few environment variables changed; its exit code,
// or -1 when it could not run.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& settings)
{
    std::vector<std::string> environment = settings;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& setting : settings)
            replaced = replaced || setting.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            environment.push_back(text);
    }
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An Xvfb on the first free display from :37 on, stopped again at the end.
class XServer
{
public:
    XServer()
    {
        for (int number = 37; number < 100 && m_pid <= 0; ++number)
        {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0)
                continue;
            m_display = ":" + std::to_string(number);
            m_pid = Spawn({XvfbProgram, m_display, "-screen", "0", "1600x1200x24", "-nolisten",
                           "tcp", "-noreset"},
                          {});
            for (int i = 0; i < 1000 && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (access(socket.c_str(), F_OK) != 0)
                Stop();
        }
    }
    ~XServer() { Stop(); }
    bool IsRunning() const { return m_pid > 0; }
    const std::string& Display() const { return m_display; }

private:
    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

// The share of pixels whose colours differ by more than tolerance.
double Differing(const std::function<std::uint32_t(int, int)>& a,
                 const std::function<std::uint32_t(int, int)>& b, int width, int height,
                 int tolerance)
{
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += Near(a(x, y), b(x, y), tolerance) ? 0 : 1;
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

TEST(UnderXvfb, BothRenderersShowTheSameFrameScaledIntoTheWindow)
{
    if (access(XvfbProgram, X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    XServer server;
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    TempFolder folder;

    std::unique_ptr<ImageData> frames[2], shown[2];
    const char* const renderers[2] = {"accelerated", "plain"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string frame = folder.File(std::string(renderers[i]) + "-frame.tga");
        const std::string grab = folder.File(std::string(renderers[i]) + "-shown.tga");
        const pid_t scene =
            Spawn({KORVEX_SCENE_PROGRAM, "--renderer", renderers[i], "--scene", "play", "--frames",
                   "40", "--size", "1300x1000", "--shot", frame, "--grab", grab},
                  {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(ExitCodeOf(scene), 0) << renderers[i] << " (2: no such renderer here)";
        frames[i] = ReadTga(frame);
        shown[i] = ReadTga(grab);
        ASSERT_NE(frames[i], nullptr) << renderers[i];
        ASSERT_NE(shown[i], nullptr) << renderers[i];
        ASSERT_EQ(shown[i]->GetWidth(), 1300) << renderers[i];
        ASSERT_EQ(shown[i]->GetHeight(), 1000) << renderers[i];

        // The window: the frame twice its size at (10, 20), black around it.
        const ImageData& f = *frames[i];
        const ImageData& s = *shown[i];
        EXPECT_LT(Differing([&](int x, int y) { return RgbAt(f, x, y); },
                            [&](int x, int y) { return RgbAt(s, 10 + 2 * x + x % 2, 20 + 2 * y); },
                            640, 480, 3),
                  0.001)
            << renderers[i];
        for (const auto& [x, y] : {std::pair{5, 5}, {1295, 995}, {650, 10}, {5, 500}, {1294, 500}})
            EXPECT_EQ(RgbAt(s, x, y), 0u) << renderers[i] << " at " << x << ", " << y;
    }

    // The two frames: the plain one has 5 or 6 bits a channel, and the
    // stretched background may sample its neighbour at a few edges.
    EXPECT_LT(Differing([&](int x, int y) { return RgbAt(*frames[0], x, y); },
                        [&](int x, int y) { return RgbAt(*frames[1], x, y); }, 640, 480, 10),
              0.01);
}
} // namespace
