/*
 * Ties the GUI root to the render device and the service registry. DrawGui stores the device,
 * passes its screen size on and then draws the tree; while that runs, SetClip and SetOrigin turn
 * component rectangles into viewports and origins on the device, and PushDrawState saves both on
 * the base's stack. The device pointer is borrowed and may be null, so each use tests it first.
 * The first call of GetComponentDisplayer constructs the displayer, and the constructor registers
 * it as a service.
 */
#include "gui/ComponentDisplayer.h"

#include "framework/ServiceNames.h"
#include "framework/devices/RenderDevice.h"

#include <cstdint>

CComponentDisplayer::CComponentDisplayer()
{
    GetEnvironment()->SetService(ServiceName::Gui, this);
}

CComponentDisplayer::~CComponentDisplayer()
{
    IEnvironment* environment = GetEnvironment();
    if (environment->GetService(ServiceName::Gui) == this)
        environment->RemoveService(ServiceName::Gui);
}

void CComponentDisplayer::SetClip(int x, int y, int width, int height)
{
    if (m_renderer == nullptr)
    {
        m_clipEmpty = true; // nothing to draw on
        return;
    }
    const std::int64_t screenWidth = m_renderer->GetScreenWidth();
    const std::int64_t screenHeight = m_renderer->GetScreenHeight();
    // 64-bit sums keep x + width from overflowing int. The left cut comes before the right one: on
    // a screen 800 wide, x = -20 and width = 900 become 0 and 880, then 0 and 800.
    std::int64_t left = x, top = y, w = width, h = height;
    if (left >= screenWidth || left + w <= 0 || top >= screenHeight || top + h <= 0 || w <= 0 ||
        h <= 0)
    {
        // The device keeps its previous viewport here, so drawing has to check m_clipEmpty first.
        m_clipEmpty = true;
        return;
    }
    m_clipEmpty = false;
    if (left < 0)
    {
        w += left;
        left = 0;
    }
    if (left + w > screenWidth)
        w = screenWidth - left;
    if (top < 0)
    {
        h += top;
        top = 0;
    }
    if (top + h > screenHeight)
        h = screenHeight - top;
    Viewport viewport;
    viewport.x = static_cast<int>(left);
    viewport.y = static_cast<int>(top);
    viewport.width = static_cast<int>(w);
    viewport.height = static_cast<int>(h);
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    m_renderer->SetViewport(viewport);
}

void CComponentDisplayer::SetOrigin(int x, int y)
{
    if (m_renderer != nullptr)
        m_renderer->SetOrigin(x, y);
}

void CComponentDisplayer::PushDrawState()
{
    // Without a renderer an empty state still goes on the stack, so that
    // every PopDrawState finds its own push.
    Viewport viewport;
    viewport.width = 0;
    viewport.height = 0;
    int ox = 0, oy = 0;
    if (m_renderer != nullptr)
    {
        viewport = m_renderer->GetViewport();
        m_renderer->GetOrigin(ox, oy);
    }
    PushClipOrigin(viewport.x, viewport.y, viewport.width, viewport.height, ox, oy);
}

void CComponentDisplayer::OnServiceRemoved(const std::string& name, IService* service)
{
    CAbstractComponentDisplayer::OnServiceRemoved(name, service);
    // Compared as IService, since the same object may have another address as IRenderDevice.
    if (name == ServiceName::Renderer && m_renderer != nullptr &&
        static_cast<IService*>(m_renderer) == service)
        m_renderer = nullptr;
}

void CComponentDisplayer::DrawGui(IRenderDevice* renderer)
{
    // Stored even when null, so that a device from an earlier frame is not kept.
    SetRenderer(renderer);
    if (renderer == nullptr)
        return;
    SetRootSize(renderer->GetScreenWidth(), renderer->GetScreenHeight());
    DrawTree();
}

void CComponentDisplayer::SetInputConnected(bool connected)
{
    if (connected)
        ConnectInput();
    else
        DisconnectInput();
}

namespace
{
// The application creates the root through the framework, which knows no GUI headers.
const bool g_factoryRegistered =
    (SetGuiRootFactory([]() -> IGuiRoot* { return GetComponentDisplayer(); }), true);
} // namespace

CComponentDisplayer* GetComponentDisplayer()
{
    static CComponentDisplayer displayer;
    return &displayer;
}
