#pragma once
// A process-wide object that is built on first use and never destroyed.
//
// Two kinds of process-wide object exist here. Those whose end does something
// (the environment, the event queue, the asset loader reporting what is still
// built) are function-local statics, destroyed at exit in the reverse order of
// their construction, and may log while they go. Everything a log line or a
// window message can reach while they go (the log settings, the window table,
// the window directory, the message sources) is a NeverDestroyed: it is still
// there during the whole exit, whatever order the statics were built in. The
// memory goes back with the process.
//
//     WindowState& State()
//     {
//         static NeverDestroyed<WindowState> state;
//         return *state;
//     }

#include <new>
#include <utility>

template <class T> class NeverDestroyed
{
public:
    template <class... Arguments> explicit NeverDestroyed(Arguments&&... arguments)
    {
        new (m_storage) T(std::forward<Arguments>(arguments)...);
    }
    // Deliberately leaves the object alone.
    ~NeverDestroyed() = default;
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& operator*() { return *Get(); }
    T* operator->() { return Get(); }
    T* Get() { return std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};
