#pragma once
/// \file
/// The base of every game state. A state lives on the application's state
/// stack (StateStack.h), which calls the hooks below and deletes the state
/// when it pops it. States are made by name from the state registry and carry
/// a table of text parameters.

#include "framework/AppMessage.h"

#include "platform/Export.h"

#include <map>
#include <string>

class CStateStack;
class IRenderDevice;

class KORVEX_API CAppState
{
public:
    using ParamTable = std::map<std::string, std::string>;

    CAppState() = default;
    virtual ~CAppState() = default;
    CAppState& operator=(const CAppState&) = delete;

    /// A new state of the same kind with the same name and parameters.
    virtual CAppState* Clone() const = 0;
    virtual void Init();
    virtual void Exit();
    virtual void Render(IRenderDevice* renderer) = 0;
    virtual void UpdateFrame(float elapsed);
    virtual void UpdateTick();
    virtual void OnCovered();
    virtual void OnUncovered();
    virtual bool HandleMessage(const AppMessage& message);
    /// Whether the state's picture changes only when something reaches the
    /// game (input, an event, a change of the stack) or the state asks with
    /// RequestRedraw. While every state is still and nothing happened, the
    /// frame is not drawn again: the renderer shows the one it holds
    /// (framework/README.md). A state that does not say so is drawn every frame.
    virtual bool IsStill() const { return false; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /// The stack the state is on; null while it is on none.
    CStateStack* GetOwner() const { return m_owner; }

    ParamTable& Params() { return m_params; }
    const ParamTable& Params() const { return m_params; }
    void SetParams(const ParamTable& params) { m_params = params; }
    /// The text under name, or fallback when there is none.
    std::string GetParam(const std::string& name, const std::string& fallback = {}) const;
    void SetParam(const std::string& name, const std::string& value) { m_params[name] = value; }

protected:
    /// A still state's picture changed by other means (a timer, an animation
    /// it started): the next frame is drawn anew. Nothing while on no stack.
    void RequestRedraw();

    /// For Clone: copies name and parameters; the copy is on no stack.
    CAppState(const CAppState& other) : m_name(other.m_name), m_params(other.m_params) {}

private:
    friend class CStateStack;
    std::string m_name;
    CStateStack* m_owner = nullptr;
    ParamTable m_params;
};
