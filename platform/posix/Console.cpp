#include "platform/Console.h"

#include "platform/NeverDestroyed.h"
#include "platform/posix/WindowDirectory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int CtrlSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_signalWrite{-1};

void OnSignal(int signal)
{
    int saved = errno;
    char byte = static_cast<char>(signal);
    ssize_t ignored = write(g_signalWrite.load(), &byte, 1);
    (void)ignored;
    errno = saved;
}

// Signals reach the handlers as a message source: the signal handler only
// writes the signal number into a pipe that the message loop waits on.
class CCtrlSource : public WindowDirectory::IMessageSource
{
public:
    bool Add(PHANDLER_ROUTINE handler)
    {
        if (!m_installed && !Install())
            return false;
        if (m_handlers.empty())
            Catch(true);
        m_handlers.push_back(handler);
        return true;
    }

    bool Remove(PHANDLER_ROUTINE handler)
    {
        auto it = std::find(m_handlers.rbegin(), m_handlers.rend(), handler);
        if (it == m_handlers.rend())
            return false;
        m_handlers.erase(std::next(it).base());
        // Without a handler a signal ends the process at once, also while the
        // loop is busy elsewhere and would not hear it.
        if (m_handlers.empty())
            Catch(false);
        return true;
    }

    bool Pump() override
    {
        char signals[16];
        ssize_t count = m_installed ? read(m_pipe[0], signals, sizeof signals) : 0;
        for (ssize_t i = 0; i < count; ++i)
            Deliver(signals[i]);
        return count > 0;
    }

    int WaitDescriptor() const override { return m_pipe[0]; }

private:
    bool Install()
    {
        if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        g_signalWrite.store(m_pipe[1]);
        WindowDirectory::AddMessageSource(this);
        m_installed = true;
        return true;
    }

    static void Catch(bool on)
    {
        struct sigaction action
        {
        };
        action.sa_handler = on ? &OnSignal : SIG_DFL;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : CtrlSignals)
            sigaction(signal, &action, nullptr);
    }

    void Deliver(int signal)
    {
        DWORD type = signal == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
        // A handler may remove itself while it runs.
        std::vector<PHANDLER_ROUTINE> handlers(m_handlers.rbegin(), m_handlers.rend());
        for (PHANDLER_ROUTINE handler : handlers)
            if (handler(type))
                return;
        WindowDirectory::WithdrawAll();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }

    std::vector<PHANDLER_ROUTINE> m_handlers;
    int m_pipe[2] = {-1, -1};
    bool m_installed = false;
};

CCtrlSource& CtrlSource()
{
    // Never destroyed: a signal may arrive while the process exits.
    static NeverDestroyed<CCtrlSource> source;
    return *source;
}
} // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add)
{
    if (handler == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool done = add ? CtrlSource().Add(handler) : CtrlSource().Remove(handler);
    if (!done)
        SetLastError(add ? ERROR_GEN_FAILURE : ERROR_INVALID_PARAMETER);
    return done ? TRUE : FALSE;
}

bool IsTerminal(std::FILE* stream)
{
    return stream != nullptr && isatty(fileno(stream)) == 1;
}

void ReportToUser(const char*, const std::string& text)
{
    // A program started from a desktop's menu has its stderr in the session's
    // log, where a user who looks for it finds it; there is no box to show.
    std::fprintf(stderr, "%s\n", text.c_str());
}
