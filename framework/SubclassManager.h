#pragma once
/// \file
/// "SubclassManager": the chain of named handlers that every message of the
/// main window passes through, so that other parts of the process (plug-ins
/// among them, through the service) see window messages before the
/// application does and can pass them on. The handler added last runs first;
/// a handler passes the message on with CallNext. Main thread only.

#include "framework/Environment.h"

#include "platform/Export.h"
#include "platform/Window.h"

#include <list>
#include <string>
#include <vector>

/// A handler: called on its object with the window message; returns the
/// message result. Captureless lambdas convert to it:
///   [](void* self, HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT
///   { return static_cast<CMyApp*>(self)->WindowProc(w, m, wp, lp); }
using SubclassCallback = LRESULT (*)(void* object, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam);

class KORVEX_API CSubclassManager : public IService
{
public:
    /// A name already in the chain keeps its place and gets the new object
    /// and callback; a new name goes to the front (it runs first). Always true.
    virtual bool AddHandler(const std::string& name, void* object, SubclassCallback callback);
    /// Removes the handler of that name, if any. Always true.
    virtual bool RemoveHandler(const std::string& name);
    virtual bool IsEmpty();
    /// Hands the message to the first handler and returns its result;
    /// DefWindowProcA when the chain is empty.
    virtual LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// Called from inside a handler: hands the message to the handler after
    /// the running one, or to DefWindowProcA after the last. A broken chain
    /// (called outside Dispatch, the running handler removed) logs an error
    /// and yields 0.
    virtual LRESULT CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    /// The handler names, first called first.
    std::vector<std::string> HandlerNames() const;

private:
    struct Handler
    {
        void* object;
        SubclassCallback callback;
        std::string name;
    };

    std::list<Handler>::iterator Find(const std::string& name);

    std::list<Handler> m_handlers;
    /// Names of the handlers running, innermost dispatch last.
    std::vector<std::string> m_current;
};
