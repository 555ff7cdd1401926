#include "framework/WindowWrapper.h"

#include "foundation/Log.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/FileMapping.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Memory.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

LRESULT WrapperHookProc(int code, WPARAM wParam, LPARAM lParam);

namespace
{
const char CreatingWndVariable[] = "OzmiCWnd-CreatingWnd";
const char HelperVariable[] = "OzmiCWnd-WNDHELPER";

// What the named mapping holds. Addresses are kept at full pointer width; the
// process id and the tag let a reader refuse contents that are not a record
// of this process, so no address from elsewhere is ever followed.
struct SharedRecord
{
    std::uint32_t tag;
    std::uint32_t processId;
    std::uint64_t map;
    std::uint64_t slot;
};
constexpr std::uint32_t SharedRecordTag = 0x57434F5A; // "ZOCW"

// This module's own creating-window slot, and the process's slot as this
// module found it (its own, or the slot of the module that set up the map).
OzmiCWnd* g_ownSlot = nullptr;
OzmiCWnd** g_slot = nullptr;

// The shared record once found, this module's map and creation handle when
// it was the one to set them up, and whether the process is shutting down.
SharedRecord g_record{};
bool g_haveRecord = false;
CWndMap* g_ownMap = nullptr;
HANDLE g_createHandle = nullptr;
bool g_shutDown = false;

HHOOK g_hook = nullptr;

void MappingName(char (&name)[64])
{
    std::snprintf(name, sizeof name, "Ozmi_CWND_HELPER_%0x",
                  static_cast<unsigned>(GetCurrentProcessId()));
}

enum class ReadResult
{
    Missing,
    Invalid,
    Found,
};

ReadResult ReadRecord(const char* name, SharedRecord* record)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (mapping == nullptr)
        return ReadResult::Missing;
    ReadResult result = ReadResult::Invalid;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(SharedRecord)))
    {
        std::memcpy(record, view, sizeof(SharedRecord));
        UnmapViewOfFile(view);
        if (record->tag == SharedRecordTag && record->processId == GetCurrentProcessId() &&
            record->map != 0 && record->slot != 0)
            result = ReadResult::Found;
    }
    CloseHandle(mapping);
    return result;
}

bool WriteRecord(const char* name, const SharedRecord& record)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (mapping == nullptr)
        return false;
    bool written = false;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SharedRecord)))
    {
        std::memcpy(view, &record, sizeof(SharedRecord));
        UnmapViewOfFile(view);
        written = true;
    }
    CloseHandle(mapping);
    return written;
}

// Finds the process's record, setting up this module's map and the mapping
// when nobody has yet. Only a successful result is kept.
const SharedRecord* FindRecord()
{
    if (g_haveRecord)
        return &g_record;
    if (g_shutDown)
        return nullptr;
    char name[64];
    MappingName(name);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SharedRecord record{};
        ReadResult read = ReadRecord(name, &record);
        if (read == ReadResult::Found)
        {
            g_record = record;
            g_haveRecord = true;
            return &g_record;
        }
        if (read == ReadResult::Invalid || g_createHandle != nullptr)
            return nullptr;

        HANDLE created = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(SharedRecord), name);
        if (created == nullptr)
            return nullptr;
        if (GetLastError() == ERROR_ALREADY_EXISTS)
        {
            CloseHandle(created);
            return nullptr;
        }
        // Kept open for the whole run: the name lives as long as this handle.
        g_createHandle = created;
        g_ownMap = new CWndMap;
        SharedRecord own{SharedRecordTag, GetCurrentProcessId(),
                         static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(g_ownMap)),
                         static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&g_ownSlot))};
        WriteRecord(name, own);
    }
    return nullptr;
}

// Strict "%lld": an optional minus sign, then digits only.
bool ParseAddress(const char* text, std::uintptr_t* address)
{
    const char* digits = *text == '-' ? text + 1 : text;
    if (*digits == '\0')
        return false;
    for (const char* c = digits; *c != '\0'; ++c)
        if (*c < '0' || *c > '9')
            return false;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (errno != 0)
        return false;
    *address = static_cast<std::uintptr_t>(value);
    return true;
}

// The process's creating-window slot. The variable is honoured only when it
// names the slot that this process's record (or, without a record, this
// module) vouches for: a value left by someone else is never dereferenced.
// With mayPublish false nothing is set up; null then means that no module
// can have put an object in a slot yet.
OzmiCWnd** CreatingSlot(bool mayPublish)
{
    if (g_slot != nullptr)
        return g_slot;
    char buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(CreatingWndVariable, buffer, sizeof buffer);
    bool isSet = length > 0 && length < sizeof buffer;
    if (!isSet && !mayPublish)
        return nullptr;

    const SharedRecord* record = FindRecord();
    std::uintptr_t vouched = record != nullptr ? static_cast<std::uintptr_t>(record->slot)
                                               : reinterpret_cast<std::uintptr_t>(&g_ownSlot);
    std::uintptr_t named = 0;
    if (isSet && ParseAddress(buffer, &named) && named == vouched)
    {
        g_slot = reinterpret_cast<OzmiCWnd**>(vouched);
        return g_slot;
    }
    g_slot = reinterpret_cast<OzmiCWnd**>(vouched);
    char text[32];
    // long long: a long is 32 bits on 64-bit Windows, too narrow for an address.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(vouched));
    SetEnvironmentVariableA(CreatingWndVariable, text);
    return g_slot;
}

// Installed for the whole run: clears the inherited names first, so values
// from a parent process running the same engine are never used.
struct WrapperHookInstaller
{
    WrapperHookInstaller()
    {
        LogSettings::Get(); // outlives us, for the line logged at exit
        SetEnvironmentVariableA(CreatingWndVariable, nullptr);
        SetEnvironmentVariableA(HelperVariable, nullptr);
        g_hook = SetWindowsHookExA(WH_CBT, WrapperHookProc, GetModuleHandleA(nullptr),
                                   GetCurrentThreadId());
    }
    ~WrapperHookInstaller()
    {
        if (g_hook != nullptr)
            UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_shutDown = true;
        g_haveRecord = false;
        if (g_createHandle != nullptr && !CloseHandle(g_createHandle))
            LogMessage("Close FileMapping Handle -failed!");
        g_createHandle = nullptr;
        delete g_ownMap;
        g_ownMap = nullptr;
    }
};
WrapperHookInstaller g_installer;
} // namespace

LRESULT WrapperHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
    {
        OzmiCWnd** slot = CreatingSlot(false);
        if (slot != nullptr && *slot != nullptr)
        {
            OzmiCWnd* object = *slot;
            *slot = nullptr;
            HWND window = reinterpret_cast<HWND>(wParam);
            if (object->m_hWnd != nullptr)
                LogMessage("OVERRIDE HWND!!!!\n");
            object->m_hWnd = window;
            if (CWndMap* map = CWndMap::GetShared())
                map->Set(window, object);
            auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
            if (current != &OzmiCWnd::WrapperWindowProc)
            {
                object->m_oldWndProc = current;
                SetWindowLongPtrA(window, GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(&OzmiCWnd::WrapperWindowProc));
            }
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

OzmiCWnd::OzmiCWnd() = default;

OzmiCWnd::~OzmiCWnd()
{
    if (g_slot != nullptr && *g_slot == this)
        *g_slot = nullptr;
    // Only a map that exists can hold us; none is set up just for this.
    if (g_haveRecord)
        CWndMap::GetShared()->RemoveObject(this);
    // Give the window back to its own procedure rather than leave it on one
    // that no longer finds an object.
    if (!g_shutDown && m_hWnd != nullptr && IsWindow(m_hWnd) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &WrapperWindowProc &&
        m_oldWndProc != nullptr)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldWndProc));
}

LRESULT OzmiCWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_oldWndProc != nullptr)
        return m_oldWndProc(m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void OzmiCWnd::BeginCreate()
{
    if (OzmiCWnd** slot = CreatingSlot(true))
        *slot = this;
}

HWND OzmiCWnd::Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                      LPVOID param)
{
    BeginCreate();
    HWND window = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height,
                                  parent, menu, instance, param);
    // A creation refused before the hook ran leaves us in the slot, where the
    // next window of the thread would take us.
    if (g_slot != nullptr && *g_slot == this)
        *g_slot = nullptr;
    return window;
}

LRESULT OzmiCWnd::WrapperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndMap* map = CWndMap::GetShared();
    OzmiCWnd* object = nullptr;
    if (map == nullptr || !map->Find(window, &object) || object == nullptr ||
        object->m_hWnd != window)
        return DefWindowProcA(window, message, wParam, lParam);

    MSG current{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    object->m_currentMsg = current;
    LRESULT result = object->WindowProc(message, wParam, lParam);

    // The object may have deleted itself while handling the message (its
    // destructor leaves the map); touch it only if it is still there.
    OzmiCWnd* still = nullptr;
    if (map->Find(window, &still) && still == object)
    {
        object->m_lastMsg = object->m_currentMsg;
        if (message == WM_NCDESTROY)
        {
            // The handle dies here and may be handed to a new window later.
            map->Remove(window);
            object->m_hWnd = nullptr;
        }
    }
    return result;
}

CWndMap::~CWndMap()
{
    while (m_first != nullptr)
        Unlink(m_first);
}

bool CWndMap::Set(HWND window, OzmiCWnd* object)
{
    if (Node* node = FindNode(window))
    {
        node->object = object;
        return true;
    }
    auto* node = static_cast<Node*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Node)));
    if (node == nullptr)
        return false;
    node->previous = m_last;
    node->next = nullptr;
    node->window = window;
    node->object = object;
    if (m_last != nullptr)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    return true;
}

bool CWndMap::Find(HWND window, OzmiCWnd** object) const
{
    Node* node = FindNode(window);
    if (node == nullptr)
        return false;
    if (object != nullptr)
        *object = node->object;
    return true;
}

void CWndMap::Remove(HWND window)
{
    if (Node* node = FindNode(window))
        Unlink(node);
}

void CWndMap::RemoveObject(const OzmiCWnd* object)
{
    Node* node = m_first;
    while (node != nullptr)
    {
        Node* next = node->next;
        if (node->object == object)
            Unlink(node);
        node = next;
    }
}

std::size_t CWndMap::GetCount() const
{
    std::size_t count = 0;
    for (Node* node = m_first; node != nullptr; node = node->next)
        ++count;
    return count;
}

CWndMap* CWndMap::GetShared()
{
    const SharedRecord* record = FindRecord();
    if (record == nullptr)
        return nullptr;
    return reinterpret_cast<CWndMap*>(static_cast<std::uintptr_t>(record->map));
}

CWndMap::Node* CWndMap::FindNode(HWND window) const
{
    for (Node* node = m_first; node != nullptr; node = node->next)
        if (node->window == window)
            return node;
    return nullptr;
}

void CWndMap::Unlink(Node* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_last = node->previous;
    HeapFree(GetProcessHeap(), 0, node);
}
