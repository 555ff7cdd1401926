#pragma once
// A plug-in loaded from the program folder the way the program loads it, by
// its file name, and freed again. Get() is null when the library or its
// GetInterface is missing.

#include "platform/Library.h"

template <class Interface> class LoadedPlugin
{
public:
    explicit LoadedPlugin(const char* fileName) : m_library(LoadLibraryA(fileName))
    {
        using GetInterfaceFunction = Interface* (*)();
        if (m_library != nullptr)
            // Through a plain function pointer type: Windows' FARPROC returns
            // INT_PTR, and a cast straight from it warns.
            if (auto get = reinterpret_cast<GetInterfaceFunction>(
                    reinterpret_cast<void (*)()>(GetProcAddress(m_library, "GetInterface"))))
                m_device = get();
    }
    ~LoadedPlugin()
    {
        if (m_library != nullptr)
            FreeLibrary(m_library);
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    Interface* Get() const { return m_device; }
    Interface* operator->() const { return m_device; }

private:
    HMODULE m_library;
    Interface* m_device = nullptr;
};
