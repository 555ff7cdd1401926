#pragma once
/// \file
/// The root of the GUI tree and the drawing context its components draw in.
///
/// CAbstractComponentDisplayer keeps the keyboard focus, turns the input
/// device's messages into GUIEvents, moves the focus with Tab and the arrow
/// keys, and draws the tree through a stack of clip rectangles and drawing
/// origins. It is a service as well: once registered it wires itself to the
/// "Input" service (its input receiver joins the device's receivers), to a
/// "WindowFrame" service if one appears (resize messages), and takes the
/// font "GUI.Default" when the asset loader announces "AssetLoader.AssetsLoaded".
///
/// CComponentDisplayer draws on the renderer plug-in and is the one object of
/// its kind: the service "GUI", reached through GetComponentDisplayer.
///
/// What the application does with it (see gui/README.md):
///   window created   GetComponentDisplayer()
///   each frame       UpdateTree(time) after the states' UpdateFrame;
///                    in Render, after the states: SetRenderer(renderer),
///                    SetRootSize(width, height), DrawTree()
///   console opened   DisconnectInput(); closed: ConnectInput()
/// Main thread only.

#include "framework/Environment.h"
#include "framework/GuiRoot.h"
#include "framework/MessageDispatcher.h"
#include "gui/Component.h"

#include "platform/Export.h"

#include <list>
#include <string>

class IInputDevice;
class IRenderDevice;

class KORVEX_API CAbstractComponentDisplayer : public CComponent, public IService
{
public:
    CAbstractComponentDisplayer();
    /// Leaves the input device and the window frame it is still connected to.
    ~CAbstractComponentDisplayer() override;

    /// The root's key handling (focus, Tab, arrows) and the mouse buttons
    /// derived from successive moves, then the mouse routing of every component.
    bool HandleEvent(GUIEvent* event) override;
    /// Moves the focus: the old one gets GE_FOCUS_LOST and NC_FOCUS_LOST, the
    /// new one GE_FOCUS_GAINED and NC_FOCUS_GAINED. Components outside this
    /// tree or removed are refused.
    void SetFocus(CComponent* c) override;
    CComponent* GetFocus() override { return m_focus; }

    /// Drawing primitives of the concrete displayer.
    virtual void SetClip(int x, int y, int width, int height) = 0;
    virtual void SetOrigin(int x, int y) = 0;
    /// Saves the current clip and origin (see PushClipOrigin).
    virtual void PushDrawState() = 0;

    /// Saves the clip (x, y, width, height) and the origin (ox, oy).
    virtual void PushClipOrigin(int x, int y, int width, int height, int ox, int oy);
    /// Restores and drops the last saved clip and origin.
    virtual void PopDrawState();
    /// The last saved clip and origin; the outputs are left alone when none is saved.
    virtual void GetDrawState(int& x, int& y, int& width, int& height, int& ox, int& oy) const;
    virtual void CloseById(int id);
    /// GE_SHOW with value 0, Show(false), then removal from its parent.
    virtual void CloseComponent(CComponent* c);
    /// c's client area, then its children; nothing for a hidden c.
    virtual void DrawComponent(CComponent* c);
    /// c's frame and its client area, each cut to the clip (x, y, width,
    /// height), to the origin (ox, oy) and to the client area of c's parent.
    virtual void DrawChildClipped(CComponent* c, int ox, int oy, int x, int y, int width,
                                  int height);
    virtual void DrawChildren(CComponent* container);
    virtual void FlushRemoved() { CComponent::FlushRemoved(); }

    /// The screen size: the client area follows it and every component hears
    /// GE_ROOT_RESIZED (x = width, y = height).
    void SetRootSize(int width, int height);
    /// Updates every component (each subtree before its root drains its
    /// queued events), then deletes the removed ones. time: the
    /// application's clock in milliseconds.
    void UpdateTree(int time);
    /// Draws every visible component, children clipped to their parents.
    void DrawTree();
    /// One message of the input device (mouse, wheel, keys) into HandleEvent.
    /// Always true.
    bool OnInput(const AppMessage& message);

    /// The service side.
    bool Notify(const std::string& topic, void* data) override;
    void OnServiceAdded(const std::string& name, IService* service) override;
    void OnServiceRemoved(const std::string& name, IService* service) override;
    void OnAttach() override;
    void OnDetach() override;

    /// The input receiver leaves the known input device, or joins it again
    /// (the application does this while its console is open).
    void DisconnectInput();
    void ConnectInput();
    /// While blocked, input messages are dropped.
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool IsInputBlocked() const { return m_inputBlocked; }

    IInputDevice* GetInputDevice() const { return m_input; }
    CMessageReceiver* GetInputReceiver() { return &m_inputReceiver; }
    CMessageReceiver* GetWindowFrameReceiver() { return &m_frameReceiver; }
    /// The font "GUI.Default", 0 until the assets are loaded (or when there is none).
    int GetDefaultFont() const { return m_defaultFont; }
    int GetTime() const { return m_time; }
    /// The last SetClip fell outside the screen: drawing is skipped.
    bool IsClipEmpty() const { return m_clipEmpty; }

protected:
    bool m_clipEmpty = false;

private:
    /// One of the displayer's receiver parts: hands each message to one of
    /// its operations.
    class CReceiver : public CMessageReceiver
    {
    public:
        using Handler = bool (CAbstractComponentDisplayer::*)(const AppMessage&);
        CReceiver(CAbstractComponentDisplayer* owner, Handler handler)
            : m_owner(owner), m_handler(handler)
        {
        }
        bool HandleMessage(const AppMessage& message) override
        {
            return (m_owner->*m_handler)(message);
        }

    private:
        CAbstractComponentDisplayer* m_owner;
        Handler m_handler;
    };

    /// Messages of the "WindowFrame" service: type 1 is a resize (param1
    /// width, param2 height). Every message is taken.
    bool OnWindowFrame(const AppMessage& message);
    void ConnectInputDevice(IService* service);
    void ConnectWindowFrame(IService* service);
    void DisconnectWindowFrame();
    void UpdateSubtree(CComponent* container);
    bool FocusTakesKeys(CComponent* focus) const;
    bool HandleFocusKeys(CComponent* focus, GUIEvent* event);
    void DeriveButtonEvents(const GUIEvent& event);
    /// Cuts area to the clip, the origin and the parent's limits and, when
    /// something is left, makes it the clip and (originX, originY) the origin.
    bool ClipTo(const GUIRect& area, const GUIRect& clip, int ox, int oy, int limitX, int limitY,
                int originX, int originY);

    CReceiver m_inputReceiver{this, &CAbstractComponentDisplayer::OnInput};
    CReceiver m_frameReceiver{this, &CAbstractComponentDisplayer::OnWindowFrame};
    std::list<GUIRect> m_clipStack;
    std::list<GUIPoint> m_originStack;
    int m_time = 0;
    int m_defaultFont = 0;
    IInputDevice* m_input = nullptr;
    bool m_inputBlocked = false;
    CComponent* m_focus = nullptr;
    CMessageDispatcher* m_windowFrame = nullptr;
};

class KORVEX_API CComponentDisplayer : public CAbstractComponentDisplayer, public IGuiRoot
{
public:
    /// Registers itself as the service "GUI".
    CComponentDisplayer();
    /// Removes "GUI" when it is the service registered under that name.
    ~CComponentDisplayer() override;

    /// The renderer to draw on; the application hands it over before each
    /// drawing pass. Without one nothing is drawn.
    void SetRenderer(IRenderDevice* renderer) { m_renderer = renderer; }
    IRenderDevice* GetRenderer() const { return m_renderer; }

    /// Cut to the screen; a rectangle that misses the screen (or no renderer)
    /// only marks the clip empty.
    void SetClip(int x, int y, int width, int height) override;
    void SetOrigin(int x, int y) override;
    /// The renderer's viewport and origin.
    void PushDrawState() override;

    /// A renderer that leaves the service registry is forgotten.
    void OnServiceRemoved(const std::string& name, IService* service) override;

    /// The main loop's view of the root.
    void UpdateGui(int timeMs) override { UpdateTree(timeMs); }
    void DrawGui(IRenderDevice* renderer) override;
    void SetInputConnected(bool connected) override;
    /// An empty tree draws nothing; one with components is drawn every frame.
    bool IsStill() const override { return Children().empty(); }

private:
    IRenderDevice* m_renderer = nullptr;
};

/// The process-wide displayer, created on first use (when the application
/// creates its window) and destroyed at exit.
KORVEX_API CComponentDisplayer* GetComponentDisplayer();
