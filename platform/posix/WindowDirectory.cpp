#include "platform/posix/WindowDirectory.h"

#include <thread>

// Placeholder until cross-process windows are in: every window is local.
namespace WindowDirectory
{
bool Publish(HWND, const std::string&) { return false; }
void Withdraw(HWND) {}
HWND FindRemote(const std::string&) { return nullptr; }
bool IsRemote(HWND) { return false; }
LRESULT SendRemote(HWND, UINT, WPARAM, LPARAM) { return 0; }
bool ServeIncoming(int timeoutMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? 10 : timeoutMs));
    return false;
}
void Wake() {}
} // namespace WindowDirectory
