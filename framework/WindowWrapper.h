#pragma once
/// \file
/// OzmiCWnd ties a window created by any module of the process to an object.
/// Put the object in the creating-window slot (BeginCreate) and create the
/// window: the thread hook installed at program start catches the creation,
/// hands the object its window handle, enters the pair into the process-wide
/// CWndMap and puts the wrapper window procedure in front of the class's
/// procedure. From then on the object's WindowProc sees the window's messages.
///
/// Process-wide names, so that every module of the process shares one slot and
/// one map: the environment variable "OzmiCWnd-CreatingWnd" (decimal address of
/// the slot), "OzmiCWnd-WNDHELPER" (cleared at start, unused) and the named
/// file mapping "Ozmi_CWND_HELPER_<process id in hex>" that holds the address
/// of the map. Both variables are cleared at start so that values inherited
/// from a parent process are never used. Main thread only.

#include "platform/Export.h"
#include "platform/Window.h"

class KORVEX_API OzmiCWnd
{
public:
    OzmiCWnd();
    /// Unties the object from its window (the window keeps running on
    /// DefWindowProcA) and leaves the creating-window slot if it sits there.
    virtual ~OzmiCWnd();
    OzmiCWnd(const OzmiCWnd&) = delete;
    OzmiCWnd& operator=(const OzmiCWnd&) = delete;

    /// The window's messages. The default passes them to the procedure that
    /// was in place before the wrapper took the window over (DefWindowProcA
    /// when there was none).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    /// Puts this object in the creating-window slot: the next window the
    /// thread creates becomes this object's window.
    void BeginCreate();
    /// BeginCreate, then CreateWindowExA; the slot is emptied again whatever
    /// happened. The window, or null.
    HWND Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

    HWND GetHwnd() const { return m_hWnd; }
    /// The message being handled and the one handled before it.
    const MSG& GetCurrentMessage() const { return m_currentMsg; }
    const MSG& GetLastMessage() const { return m_lastMsg; }
    /// The window procedure the wrapper replaced; null if none.
    WNDPROC GetOldWndProc() const { return m_oldWndProc; }

    /// The wrapper window procedure that the hook installs.
    static LRESULT WrapperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class CWndMap;
    friend LRESULT WrapperHookProc(int code, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    MSG m_currentMsg{};
    MSG m_lastMsg{};
    WNDPROC m_oldWndProc = nullptr;
};

/// The process-wide table from window handles to wrapper objects: a doubly
/// linked list whose nodes come from the process heap. One per process,
/// found by every module through the named file mapping.
class KORVEX_API CWndMap
{
public:
    CWndMap() = default;
    /// Frees the nodes; the objects are not ours.
    ~CWndMap();
    CWndMap(const CWndMap&) = delete;
    CWndMap& operator=(const CWndMap&) = delete;

    /// Updates the entry of the window, or appends one. false when no node
    /// could be allocated.
    bool Set(HWND window, OzmiCWnd* object);
    /// Whether the window has an entry; its object (possibly null) in *object.
    bool Find(HWND window, OzmiCWnd** object) const;
    /// Drops the entry of the window, if any.
    void Remove(HWND window);
    /// Drops every entry of the object, if any.
    void RemoveObject(const OzmiCWnd* object);
    std::size_t GetCount() const;

    /// The process's shared map: found through the named file mapping, or
    /// set up (with the mapping) by the first module that asks. Cached per
    /// module. Null when the mapping can be neither opened nor created.
    static CWndMap* GetShared();

private:
    struct Node
    {
        Node* previous;
        Node* next;
        HWND window;
        OzmiCWnd* object;
    };

    Node* FindNode(HWND window) const;
    void Unlink(Node* node);

    Node* m_first = nullptr;
    Node* m_last = nullptr;
};
