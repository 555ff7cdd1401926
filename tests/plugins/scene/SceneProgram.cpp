// A program on the framework that shows a scene like the game's with the real
// plug-ins, chosen and driven by the framework as the game will be. The test
// under Xvfb compares what the two renderers show with it; run by hand it
// measures idle CPU and frame costs (plugins/README.md has the figures).
//
//   plugin_scene --renderer plain|accelerated --scene menu|play
//                [--frames N | --seconds S] [--size WIDTHxHEIGHT]
//                [--shot FRAME.tga] [--grab SHOWN.tga] [--report]
//
// The menu is still, as the title screen is; the play scene moves every
// frame, and frame N looks the same with either renderer. --shot saves the
// renderer's own screenshot of the last frame, --grab what the X server shows
// in the window after it; --report prints the CPU used and the frame costs.
// Exit codes: 0 done, 1 bad arguments or no window, 2 no such renderer here.

#include "assets/AssetLoader.h"
#include "framework/VexelApp2d.h"
#include "framework/devices/RenderDevice.h"
#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"
#include "platform/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using SteadyClock = std::chrono::steady_clock;

// CPU time of this thread in milliseconds: a frame's cost without the
// renderer's sleep.
double ThreadCpuMilliseconds()
{
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000 ns give 2000.5. Only
    // differences between two readings on the same thread mean anything.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Zero or an empty string means the option was not given. Frames and seconds may both be set, and
// the run then ends at whichever limit comes first.
struct Options
{
    bool accelerated = false;
    bool play = false;
    int frames = 0;
    double seconds = 0.0;
    int width = 0;
    int height = 0;
    std::string shot;
    std::string grab;
    bool report = false;
};

// Returns false for an unknown option, an option without its value, or a run without a limit. Text
// that isn't a number reads as 0, so "--frames abc" alone is refused by the last check as well.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Handled before the check for a value, because it is the one option that takes none and
        // may stand last.
        if (name == "--report")
        {
            options.report = true;
            continue;
        }
        if (value == nullptr)
            return false;
        ++i;
        if (name == "--renderer")
            options.accelerated = std::strcmp(value, "accelerated") == 0;
        else if (name == "--scene")
            options.play = std::strcmp(value, "play") == 0;
        else if (name == "--frames")
            options.frames = std::atoi(value);
        else if (name == "--seconds")
            options.seconds = std::atof(value);
        else if (name == "--size")
            std::sscanf(value, "%dx%d", &options.width, &options.height);
        else if (name == "--shot")
            options.shot = value;
        else if (name == "--grab")
            options.grab = value;
        else
            return false;
    }
    return options.frames > 0 || options.seconds > 0.0;
}

// Marks the background pixels of the title and sprites, and is handed to DrawSection with them, so
// the art and the draw calls must keep to the same value.
constexpr std::uint32_t Magenta = 0xFFFF00FF;

// Art of its own, drawn here: the program takes nothing from elsewhere.
void WriteTga(const std::string& path, int width, int height, std::uint32_t (*colour)(int, int))
{
    ImageData image;
    image.CreateData(width, height, IF_A8R8G8B8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t argb = colour(x, y);
            // The pixel address is a byte pointer, so the four bytes are copied rather than
            // written through a cast pointer.
            std::memcpy(image.GetPixelAddress(x, y), &argb, 4);
        }
    CImageLoader::Get().GetFormat("TGA Image")->Save(path.c_str(), &image, nullptr);
}

// Draws the three images into the folder and returns the project text that names them. The section
// rectangles in that text must follow the layout painted here, and the names must match those that
// the scene looks up.
std::string WriteAssets(const std::filesystem::path& folder)
{
    const std::string title = (folder / "title.tga").string();
    const std::string back = (folder / "back.tga").string();
    const std::string sprites = (folder / "sprites.tga").string();
    WriteTga(title, 340, 80,
             [](int x, int y) -> std::uint32_t
             {
                 // Ten letter-like shapes, each 34 pixels wide. Columns 5 to 9 are always inked as
                 // a stem, while the rest of a letter loses every third band of 8 rows, shifted
                 // from letter to letter. Green reaches 40 + 9 * 20 = 220, so it stays within its
                 // byte.
                 const int letter = x / 34;
                 const bool ink = (x % 34) > 4 && (x % 34) < 28 && y > 8 && y < 72 &&
                                  ((y / 8 + letter) % 3 != 0 || (x % 34) < 10);
                 return ink ? 0xFF000000u | static_cast<std::uint32_t>(200 - y) << 16 |
                                  static_cast<std::uint32_t>(40 + letter * 20) << 8 | 90u
                            : Magenta;
             });
    WriteTga(back, 256, 256,
             [](int x, int y) -> std::uint32_t
             {
                 // Bricks of 32 x 16, with every other row shifted by one brick. The darker shade
                 // is 120, so taking 80 from it for blue cannot run below zero into the other
                 // channels.
                 const bool brick = ((x / 32 + (y / 16) % 2) % 2) == 0;
                 const std::uint32_t shade = brick ? 180u : 120u;
                 return 0xFF000000u | shade << 16 | (shade - 40u) << 8 | (shade - 80u);
             });
    WriteTga(sprites, 64, 32,
             [](int x, int y) -> std::uint32_t
             {
                 if (x < 16 && y < 16) // a belt tile
                     return (x + y) % 4 == 0 ? 0xFF404040u : 0xFF909090u;
                 if (x >= 16 && x < 32 && y < 16) // a heart half
                 {
                     // A disc around (24, 8) on the sheet, which is (8, 8) within its section, the
                     // anchor the project text gives it.
                     const int dx = x - 24, dy = y - 8;
                     return dx * dx + dy * dy < 36 ? 0xFFE02040u : Magenta;
                 }
                 if (x >= 32 && x < 48) // the player, 16 x 32
                     return (x - 32 > 3 && x - 32 < 12) ? 0xFF3060C0u : Magenta;
                 return Magenta;
             });
    const std::string font = std::string(KORVEX_PROGRAM_DIR) + "/fonts/DejaVuSans.ttf";
    return "<AssetProject>"
           "<AssetGroup Type=\"Image\">"
           "<Image Name=\"Title\" File=\"" +
           title +
           "\"/>"
           "<Image Name=\"Back\" File=\"" +
           back +
           "\"/>"
           "<Image Name=\"Sprites\" File=\"" +
           sprites +
           "\"/>"
           "</AssetGroup>"
           "<AssetGroup Type=\"ImageSection\">"
           "<Section Name=\"Title.1\" Image=\"Title\" X=\"0\" Y=\"0\" Width=\"170\" Height=\"80\"/>"
           "<Section Name=\"Title.2\" Image=\"Title\" X=\"170\" Y=\"0\" Width=\"170\" "
           "Height=\"80\"/>"
           "<Section Name=\"Back\" Image=\"Back\" X=\"0\" Y=\"0\" Width=\"256\" Height=\"256\"/>"
           "<Section Name=\"Belt\" Image=\"Sprites\" X=\"0\" Y=\"0\" Width=\"16\" Height=\"16\"/>"
           "<Section Name=\"Heart\" Image=\"Sprites\" X=\"16\" Y=\"0\" Width=\"16\" Height=\"16\" "
           "AnchorX=\"8\" AnchorY=\"8\"/>"
           "<Section Name=\"Player\" Image=\"Sprites\" X=\"32\" Y=\"0\" Width=\"16\" Height=\"32\" "
           "AnchorX=\"8\" AnchorY=\"31\"/>"
           "</AssetGroup>"
           "<AssetGroup Type=\"Font\">"
           "<Font Name=\"TIG\" File=\"" +
           font +
           "\" Size=\"15\" Outline=\"1\"/>"
           "<Font Name=\"GUI.Default\" File=\"" +
           font +
           "\" Size=\"12\"/>"
           "</AssetGroup></AssetProject>";
}

const char* const MenuLines[] = {
    "Earn money to get a presentable present", "for your girlfriend. The machine",
    "produces valentine hearts. Make",         "sure the machine is working correctly",
    "and producing packaged red hearts.",      "The machine keeps breaking. To repair",
    "the parts step in front and press the",   "repair key. Survive 5 shifts!",
};

class CSceneApp : public CVexelApp2d
{
public:
    // Runs before main, when the options still have their defaults, so nothing may be read from
    // them here.
    explicit CSceneApp(const Options& options) : m_options(options) {}

    bool InitInstance() override
    {
        // The --seconds limit counts from here, so what the base class does while starting up is
        // part of it.
        m_start = SteadyClock::now();
        return CVexelApp2d::InitInstance();
    }

    // Draws one frame and notes when its drawing began. The time is not taken here, because the
    // frame has yet to be ended and shown; UpdateFrame takes it afterwards.
    void Render(IRenderDevice* renderer) override
    {
        const double begin = ThreadCpuMilliseconds();
        renderer->FillRect(0, 0, renderer->GetScreenWidth(), renderer->GetScreenHeight(),
                           0xFF000000);
        if (m_options.play)
            DrawPlay(*renderer);
        else
            DrawMenu(*renderer);
        m_renderStarted = begin;
        // Counted after drawing, so the first frame is drawn as number 0.
        ++m_frames;
    }

    // Closes the timing of the last frame, begins the measured part once the warm-up is over, and
    // ends the run when a limit is reached. The order matters: the last warm-up frame's time is
    // stored first and then cleared by StartMeasuring, so it stays out of the figures.
    void UpdateFrame(float) override
    {
        // The last frame's Render, EndFrame and Present are over by now.
        if (m_renderStarted >= 0.0)
        {
            m_drawTimes.push_back(ThreadCpuMilliseconds() - m_renderStarted);
            // Marks the frame as timed, so a second update without a Render between them adds no
            // second time.
            m_renderStarted = -1.0;
        }
        if (m_frames == WarmUpFrames)
            StartMeasuring();
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - m_start).count();
        const bool done = (m_options.frames > 0 && m_frames >= m_options.frames) ||
                          (m_options.seconds > 0.0 && elapsed >= m_options.seconds);
        // Updates may still come after shutdown has been requested; the check keeps the
        // screenshot, grab and report from being made twice.
        if (done && !IsShutdownRequested())
            Finish();
    }

private:
    // Frames drawn before the measuring starts. A run that ends before this many prints no report,
    // even with --report.
    static constexpr int WarmUpFrames = 30;

    void DrawMenu(IRenderDevice& r)
    {
        r.DrawSection(147, 30, Section("Title.1"), Magenta, 1);
        r.DrawSection(316, 30, Section("Title.2"), Magenta, 1);
        const int tig = Font("TIG");
        r.DrawTextCentered(tig, 320, 116, "A game by somebody", 0xFF707030);
        r.DrawTextCentered(tig, 320, 131, "Music by somebody else", 0xFF707030);
        int y = 160;
        for (const char* line : MenuLines)
        {
            r.DrawTextCentered(tig, 320, y, line, 0xFF707070);
            y += 25;
        }
        r.DrawTextCentered(tig, 320, 390, "Play Game", 0xFFFFFFFF);
        r.DrawTextCentered(tig, 320, 420, "Options", 0xFF808080);
        r.DrawTextCentered(tig, 320, 450, "Quit", 0xFF808080);
    }

    // Frame N depends on N alone, so both renderers draw the same frames.
    void DrawPlay(IRenderDevice& r)
    {
        const int n = m_frames;
        // Stretches the 256 x 256 art to 642 x 482, slightly more than a 640 x 480 screen.
        r.DrawSectionScaled(319, 239, Section("Back"), 0, 642.0f / 256.0f, 482.0f / 256.0f, 0,
                            0xFF404080);
        const SectionInfo belt = Section("Belt");
        for (int row = 0; row < 4; ++row)
            for (int x = 32; x < 608; x += 16)
                r.DrawSection(x, 120 + row * 90, belt, Magenta, 1);
        const SectionInfo heart = Section("Heart");
        for (int i = 0; i < 60; ++i)
        {
            // Each row moves at its own speed, row + 1 pixels a frame, and wraps after 560, so x
            // stays within 40 to 599. Heart 5 in frame 10 is in row 1 at 40 + (185 + 20) % 560 =
            // 245.
            const int row = i % 4;
            const int x = 40 + (i * 37 + n * (row + 1)) % 560;
            r.DrawSection(x, 112 + row * 90, heart, Magenta, 1);
        }
        // 3 pixels a frame, from 100 up to 539 before it starts again at the left.
        const int playerX = 100 + (n * 3) % 440;
        r.DrawSection(playerX, 300, Section("Player"), Magenta, 1);
        const int tig = Font("TIG");
        char text[64];
        // Counts down by one every 20 frames, not by the clock, which would make the picture
        // depend on the renderer's speed.
        std::snprintf(text, sizeof text, "Time: %d", 180 - n / 20);
        r.DrawTextLeft(tig, 10, 10, text, 0xFFFFFFFF);
        r.DrawTextCentered(tig, 320, 10, "Day 1", 0xFFFFFFFF);
        std::snprintf(text, sizeof text, "Hearts: %d/3", (n / 100) % 4);
        r.DrawTextRight(tig, 630, 10, text, 0xFFFFFFFF);
        r.FillRect(200, 440, 240, 12, 0x80000000);
        // The bar sits 2 pixels inside its 240 x 12 frame, which leaves 236 across. Its width goes
        // from 0 to 234 in steps of 2.
        r.FillRect(202, 442, (n * 2) % 236, 8, 0xFF20C040);
    }

    // Sets all the starting points together, so that CPU time, wall time, frame count and draw
    // times cover the same frames.
    void StartMeasuring()
    {
        getrusage(RUSAGE_SELF, &m_usageAtStart);
        m_measureStart = SteadyClock::now();
        m_measuredFrom = m_frames;
        m_drawTimes.clear();
    }

    // User and system time added up. With RUSAGE_SELF this covers all threads of the process,
    // unlike the draw times, which are those of the calling thread.
    static double CpuSeconds(const rusage& usage)
    {
        return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec / 1e6;
    }

    // Shutdown is requested last, as the screenshot needs the renderer and the grab needs the
    // window. A failed screenshot is reported, and the steps after it still run.
    void Finish()
    {
        if (!m_options.shot.empty() && !GetRenderer()->SaveScreenshot(m_options.shot))
            std::fprintf(stderr, "plugin_scene: the screenshot failed\n");
        if (!m_options.grab.empty())
            Grab(m_options.grab);
        // The starting frame stays 0 until the warm-up is over, and without it there is nothing to
        // take differences from.
        if (m_options.report && m_measuredFrom > 0)
            Report();
        RequestShutdown(0);
    }

    void Report()
    {
        rusage now{};
        getrusage(RUSAGE_SELF, &now);
        const double wall =
            std::chrono::duration<double>(SteadyClock::now() - m_measureStart).count();
        const double cpu = CpuSeconds(now) - CpuSeconds(m_usageAtStart);
        const int frames = m_frames - m_measuredFrom;
        std::vector<double> times = m_drawTimes;
        std::sort(times.begin(), times.end());
        // For an even count this is the upper of the two middle values: with 4 times it is index
        // 2.
        const double median = times.empty() ? 0.0 : times[times.size() / 2];
        // The index is rounded down and stays below the count: 70 times give 66.
        const double high = times.empty() ? 0.0 : times[times.size() * 95 / 100];
        // The CPU share is of one core, so several busy threads can take it above 100. The frame
        // count is raised to at least 1 for the division, as a run of exactly the warm-up length
        // has none measured.
        std::printf("renderer %s, %s scene: %d frames in %.1f s (%.1f per second); CPU %.2f%% "
                    "of one core, %.3f ms per frame; drawing and showing a frame: median %.3f ms, "
                    "95th percentile %.3f ms of CPU\n",
                    m_options.accelerated ? "gfxd3d" : "gfxplain", m_options.play ? "play" : "menu",
                    frames, wall, frames / wall, 100.0 * cpu / wall,
                    1000.0 * cpu / std::max(frames, 1), median, high);
    }

    // What the X server shows in the window, as a TGA.
    void Grab(const std::string& path)
    {
        SDL_SysWMinfo info;
        // SDL reads the version from the structure to know its layout, so it must be filled in
        // before the call.
        SDL_VERSION(&info.version);
        SDL_Window* window = GetSdlWindow(GetWindow());
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
            info.subsystem != SDL_SYSWM_X11)
        {
            std::fprintf(stderr, "plugin_scene: --grab needs an X display\n");
            return;
        }
        Display* display = info.info.x11.display;
        XWindowAttributes attributes{};
        // Waits until the server has handled everything sent on this connection, so that the last
        // frame is in the window before it is read.
        XSync(display, False);
        XGetWindowAttributes(display, info.info.x11.window, &attributes);
        // X refuses to read parts of a window that lie off the screen, which is why main moves a
        // window given a size to the corner.
        XImage* shown =
            XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (shown == nullptr)
            return;
        ImageData image;
        image.CreateData(attributes.width, attributes.height, IF_R8G8B8);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                // Takes the pixel as 0xRRGGBB and stores blue first: 0xE02040 becomes 40 20 E0.
                const unsigned long pixel = XGetPixel(shown, x, y);
                std::uint8_t* to = image.GetPixelAddress(x, y);
                to[0] = static_cast<std::uint8_t>(pixel & 0xFF);
                to[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
                to[2] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
            }
        // The image is ours to free, but the display connection belongs to SDL and stays open.
        XDestroyImage(shown);
        CImageLoader::Get().GetFormat("TGA Image")->Save(path.c_str(), &image, nullptr);
    }

    // A reference and not a copy: the object is built before main has read the arguments, and sees
    // them only because it looks at the same options.
    const Options& m_options;
    int m_frames = 0;
    // 0 also means that measuring has not started.
    int m_measuredFrom = 0;
    SteadyClock::time_point m_start;
    SteadyClock::time_point m_measureStart;
    // The thread's CPU time when the last Render began, or negative when no frame is waiting to be
    // timed.
    double m_renderStarted = -1.0;
    std::vector<double> m_drawTimes;
    rusage m_usageAtStart{};
};

// Must stand before the application object: globals in one file are built in order and destroyed
// in reverse, so the options outlive the object that refers to them.
Options g_options;
// The framework expects its application object to be a global one.
CSceneApp g_app(g_options);
} // namespace

int main(int argc, char** argv)
{
    // Comes before anything is created, so bad arguments leave no folder behind.
    if (!ParseOptions(argc, argv, g_options))
    {
        std::fprintf(stderr, "usage: plugin_scene --renderer plain|accelerated --scene menu|play "
                             "(--frames N | --seconds S) [--size WxH] [--shot F.tga] "
                             "[--grab F.tga] [--report]\n");
        return 1;
    }
    std::string folderText =
        (std::filesystem::temp_directory_path() / "korvex-scene-XXXXXX").string();
    // Replaces the X's in place with a name not yet in use and creates the folder, so it needs the
    // string's own buffer and the path may be taken only afterwards.
    if (mkdtemp(folderText.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = folderText;
    {
        const std::string project = WriteAssets(folder);
        // The stream is a temporary that closes at the end of this statement, so the project is
        // fully written before the loader opens it.
        std::ofstream((folder / "scene.assetproject").string()) << project;
    }
    GetAssetLoader()->LoadProject((folder / "scene.assetproject").string().c_str());

    // Stays 0 only if the window exists with the renderer asked for. When the plain one is wanted
    // but the accelerated one came up, it is switched off, and a refusal counts as no such
    // renderer. This keeps a test from comparing a renderer with itself.
    int code = 0;
    if (!g_app.Create(static_cast<int>(WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME), 640, 480, 16,
                      "Korvex Scene", 0, 106, 0))
        code = 1;
    else if (g_options.accelerated && !g_app.IsAccelerated())
    {
        std::fprintf(stderr, "plugin_scene: no accelerated renderer here\n");
        code = 2;
    }
    else if (!g_options.accelerated && g_app.IsAccelerated() && !g_app.SetAcceleration(false))
        code = 2;
    if (code == 0 && g_options.width > 0 && g_options.height > 0)
        // At the screen's corner, so that all of it can be grabbed.
        SetWindowPos(g_app.GetWindow(), nullptr, 0, 0, g_options.width, g_options.height,
                     SWP_NOZORDER);
    // Run is entered on every path, so after a failure the request has to be made beforehand.
    if (code != 0)
        g_app.RequestShutdown(code);
    g_app.Run();
    std::error_code ignored;
    // With an error code given, a failed removal throws nothing, and the exit code still tells how
    // the scene went.
    std::filesystem::remove_all(folder, ignored);
    return code;
}
