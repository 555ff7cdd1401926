#include "framework/VexelApp2d.h"

#include "assets/AssetLoader.h"
#include "framework/Environment.h"
#include "framework/ServiceNames.h"
#include "framework/devices/RenderDevice.h"
#include "imaging/ImageLoader.h"

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace
{
// Asks the service registry instead of calling GetAssetLoader, so lookups follow whatever loader
// holds the name at that moment. Callers must handle null.
CAssetLoader* FindLoader()
{
    return FindService<CAssetLoader>(ServiceName::AssetLoader);
}

// The built asset of that type and name, through the "AssetLoader" service.
template <class T> T* FindAsset(AssetType type, const std::string& name)
{
    CAssetLoader* loader = FindLoader();
    if (loader == nullptr)
        return nullptr;
    // A null from GetAsset and an asset of another class both come out as null here, so callers
    // need one test.
    return dynamic_cast<T*>(loader->GetAsset(type, name));
}
} // namespace

CVexelApp2d* CVexelApp2d::s_current = nullptr;

CVexelApp2d::CVexelApp2d()
{
    SetConsoleLog(&m_consoleLog);

    IEnvironment* environment = GetEnvironment();
    environment->SetService(ServiceName::AssetLoader, GetAssetLoader());
    environment->SetService(ServiceName::GlobalRegistry, &m_globalRegistry);
    environment->SetService(ServiceName::GlobalQueue, GetEventQueue());
    environment->SetService(ServiceName::ImageLoader, &CImageLoader::Get());
    environment->SetService(ServiceName::SubclassManager, &m_subclassManager);
    environment->SetService(ServiceName::Logger, &m_logger);

    CEventQueue* queue = GetEventQueue();
    m_changeStateId = queue->RegisterEvent(EventName::ChangeState);
    m_pushStateId = queue->RegisterEvent(EventName::PushState);
    m_popStateId = queue->RegisterEvent(EventName::PopState);
    m_pushStateOnStackId = queue->RegisterEvent(EventName::PushStateOnStack);
    m_shutDownId = queue->RegisterEvent(EventName::ShutDown);
    m_toggleWindowModeId = queue->RegisterEvent(EventName::ToggleWindowMode);
    m_toggleAccelerationId = queue->RegisterEvent(EventName::ToggleAcceleration);
    m_shuttingDownId = queue->RegisterEvent(EventName::ShuttingDown);
    // Added last, once every id is set: until then the ids are 0, and OnAppEvent would compare
    // incoming events with that.
    queue->AddListener(&m_listener);

    m_instance = GetModuleHandleA(nullptr);
}

// Members are destroyed after this body, so everything outside that points at them (listener,
// services, console log) has to be withdrawn here. m_stack is declared first and therefore goes
// last among the members.
CVexelApp2d::~CVexelApp2d()
{
    CEventQueue* queue = GetEventQueue();
    for (int id : {m_changeStateId, m_pushStateId, m_popStateId, m_shutDownId, m_pushStateOnStackId,
                   m_toggleAccelerationId, m_toggleWindowModeId, m_shuttingDownId})
        queue->UnregisterEvent(id);
    // The shutdown sequence removes the listener; an application that never
    // ran must not leave a dangling one in the process-wide queue.
    queue->RemoveListener(&m_listener);

    // Only what is still ours: another object may have taken a name since.
    IEnvironment* environment = GetEnvironment();
    const std::pair<const char*, IService*> services[] = {
        {ServiceName::SubclassManager, &m_subclassManager},
        {ServiceName::GlobalRegistry, &m_globalRegistry},
        {ServiceName::GlobalQueue, GetEventQueue()},
        {ServiceName::ImageLoader, &CImageLoader::Get()},
        {ServiceName::AssetLoader, GetAssetLoader()},
        {ServiceName::Logger, &m_logger},
    };
    for (const auto& [name, service] : services)
        if (environment->GetService(name) == service)
            environment->RemoveService(name);

    // The leading :: selects the global function; without it the member of the same name, which
    // returns this object's own log, would be called.
    if (::GetConsoleLog() == &m_consoleLog)
        SetConsoleLog(nullptr);
    // A window that outlives the loop (Run never called) hears nothing more
    // from this object.
    if (s_current == this)
    {
        s_current = nullptr;
        SetConsoleCtrlHandler(&CVexelApp2d::OnStopSignal, FALSE);
    }
    if (m_window != nullptr && IsWindow(m_window))
        DestroyWindow(m_window);
    // Comes after DestroyWindow because a window class cannot be unregistered while a window of it
    // still exists.
    if (m_classRegistered)
        UnregisterClassA("VexelAppClass", m_instance);
}

bool CVexelApp2d::HandleMessage(const AppMessage& message)
{
    return m_stack.HandleMessage(message);
}

void CVexelApp2d::PushState(CAppState* state)
{
    m_stack.PushState(state);
}

void CVexelApp2d::PopState()
{
    m_stack.PopState();
}

void CVexelApp2d::ChangeState(CAppState* state)
{
    m_stack.ChangeState(state);
}

void CVexelApp2d::PushStateOnStack(CAppState* state)
{
    m_stack.PushStateOnStack(state);
}

void CVexelApp2d::RemoveStateFromStack(CAppState* state)
{
    m_stack.RemoveStateFromStack(state);
}

// An override in the game should still call this one, or m_animations is not built and
// AnimationSection has no frames to look up.
bool CVexelApp2d::InitInstance()
{
    return GetAssetLoader()->BuildRuntimeAssets(m_animations);
}

void CVexelApp2d::OnDestroy()
{
    m_dispatcher.RemoveReceiver(&m_consoleCommands);
}

void CVexelApp2d::UpdateTick() {}

// Only records the request, so the current pass can finish. A second call before the loop ends
// replaces the exit code.
void CVexelApp2d::RequestShutdown(int exitCode)
{
    m_exitCode = exitCode;
    m_shutdownRequested = true;
}

bool CVexelApp2d::CAppListener::OnEvent(const Event& event)
{
    return m_app.OnAppEvent(event);
}

// Returns true for the events handled here. The ShuttingDown id has no branch, so that event falls
// through to false like a foreign one.
bool CVexelApp2d::OnAppEvent(const Event& event)
{
    // The application is passed as the target, not m_stack, so stack changes requested by event go
    // through the same virtual methods a derived class may override.
    if (event.id == m_changeStateId)
        CStateStack::ApplyTo(*this, StateRequest::Change, event);
    else if (event.id == m_pushStateId)
        CStateStack::ApplyTo(*this, StateRequest::Push, event);
    else if (event.id == m_pushStateOnStackId)
        CStateStack::ApplyTo(*this, StateRequest::PushOnStack, event);
    else if (event.id == m_popStateId)
        PopState();
    else if (event.id == m_shutDownId)
        RequestShutdown(static_cast<int>(event.param1));
    else if (event.id == m_toggleWindowModeId)
    {
        // Without a renderer the event still counts as handled, but the window mode stays as it
        // was.
        if (m_renderer != nullptr)
        {
            m_renderer->ToggleFullscreen();
            // Read back from the renderer instead of flipped, so the flag stays right if the
            // toggle did not take effect.
            m_windowed = !m_renderer->IsFullscreen();
        }
    }
    else if (event.id == m_toggleAccelerationId)
        SetAcceleration(!m_accelerated);
    else
        return false;
    return true;
}

float CVexelApp2d::GetAbsoluteTime()
{
    // The counter is the same on every processor (CLOCK_MONOTONIC on Linux,
    // and on Windows since Vista), so the calling thread is not pinned to
    // one: on Linux a pinned main thread would hand its single processor down
    // to every thread started after it (audio, decoders, the GL driver's
    // workers), and on Windows it would only tie the loop to one processor.
    static const LONGLONG frequency = []() -> LONGLONG
    {
        LARGE_INTEGER value{};
        if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0)
            return 0;
        return value.QuadPart;
    }();
    // Both counters run from the machine's start on Windows; as 32-bit float
    // seconds that uptime would eat the precision (a millisecond is lost
    // after four hours), so the time counts from the first read instead.
    if (frequency == 0)
    {
        static const DWORD firstTick = timeGetTime();
        return static_cast<float>(timeGetTime() - firstTick) * 0.001f;
    }
    static const LONGLONG firstCount = []
    {
        LARGE_INTEGER count{};
        QueryPerformanceCounter(&count);
        return count.QuadPart;
    }();
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return static_cast<float>(static_cast<double>(count.QuadPart - firstCount) /
                              static_cast<double>(frequency));
}

SectionInfo CVexelApp2d::Section(const std::string& name)
{
    CAssetLoader* loader = FindLoader();
    if (loader == nullptr)
    {
        LogError("CVexelApp2d::Section No loader registered");
        return {};
    }
    // Does not use FindAsset, which returns null for both cases: a missing loader and an unknown
    // section get separate log lines here.
    auto* asset = dynamic_cast<CImageSectionAsset*>(loader->GetAsset(ASSET_IMAGESECTION, name));
    if (asset == nullptr)
    {
        LogError("CVexelApp2d::Section Section not found (%s)", name.c_str());
        return {};
    }
    return asset->m_section;
}

int CVexelApp2d::Font(const std::string& name)
{
    CFontAsset* font = FindAsset<CFontAsset>(ASSET_FONT, name);
    return font != nullptr ? font->m_font : 0;
}

int CVexelApp2d::SoundId(const std::string& name)
{
    CSoundAsset* sound = FindAsset<CSoundAsset>(ASSET_SOUND, name);
    return sound != nullptr ? sound->m_soundId : 0;
}

AnimationPosition CVexelApp2d::AnimationPos(const std::string& name)
{
    CAssetLoader* loader = FindLoader();
    if (loader == nullptr)
    {
        LogError("CVexelApp2d::AnimationPos Missing AssetLoader Service");
        return {};
    }
    auto* animation = dynamic_cast<CAnimationAsset*>(loader->GetAsset(ASSET_ANIMATION, name));
    if (animation == nullptr)
    {
        LogError("CVexelApp2d::AnimationPos Animation %s not found", name.c_str());
        return {};
    }
    AnimationPosition position;
    // An animation with index 0 gives the same result as a failed lookup; only the error line
    // tells them apart.
    position.animation = animation->m_index;
    return position;
}

SectionInfo CVexelApp2d::AnimationSection(const AnimationPosition& position)
{
    // Goes from position to section name to asset on each call, so a name that is not found ends
    // as the empty section plus an error line from Section.
    return Section(m_animations.SectionNameAt(position));
}
