#pragma once
/// \file
/// The input device as the game sees it while a session is recorded or
/// replayed (CSession::InputFor). CInputRecorder stands in front of a device
/// and notes every answer the game gets from it and every message the device
/// hands the game's receivers. CInputReplayer answers the game from a
/// recorded pass instead: each question gets the answers it got then, in the
/// order it was asked, and a question the recording does not hold is
/// answered nothing (false, 0, no text), as most questions were. Neither
/// knows the questions' meaning, so new keys or buttons need nothing here.
/// Init and Release do nothing: starting devices is the application's work.
/// Main thread only.

#include "framework/devices/InputDevice.h"
#include "framework/recording/SessionRecords.h"

#include "platform/Export.h"

#include <map>
#include <utility>
#include <vector>

class KORVEX_API CInputRecorder : public IInputDevice
{
public:
    CInputRecorder() = default;
    CInputRecorder(const CInputRecorder&) = delete;
    CInputRecorder& operator=(const CInputRecorder&) = delete;

    /// The device answering (null: none, everything is answered nothing). It
    /// must outlive its use here.
    void SetDevice(IInputDevice* device) { m_device = device; }

    /// What was asked and answered since the last call, each question with
    /// an answer other than nothing in the order it was first asked, and the
    /// messages handed on; both start afresh.
    void TakePass(std::vector<InputAnswers>& answers, std::vector<InputMessage>& messages);

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    void InputUpdate(float elapsed) override;
    bool WasKeyPressed(int scanCode) override;
    int KeyToBinding(int scanCode) override;
    bool IsBindingDown(int binding) override;
    bool WasBindingPressed(int binding) override;
    int GetPressedBinding() override;
    bool AcceptBinding(int binding) override;
    void ConfirmBinding(int binding) override;
    std::string GetBindingName(int binding) override;
    bool IsShiftDown() override;

private:
    // Exported with its outer class: the recorder's inline constructor makes
    // one, so a program on the engine needs its virtual table.
    class KORVEX_API CRelay : public CMessageReceiver
    {
    public:
        explicit CRelay(CInputRecorder& recorder) : m_recorder(recorder) {}
        bool HandleMessage(const AppMessage& message) override;

    private:
        CInputRecorder& m_recorder;
    };

    bool Note(InputQuery query, int argument, bool answer);
    int Note(InputQuery query, int argument, int answer);
    std::string Note(InputQuery query, int argument, std::string answer);
    void NoteAnswer(InputQuery query, int argument, const InputAnswer& answer);

    IInputDevice* m_device = nullptr;
    CRelay m_relay{*this};
    std::vector<InputAnswers> m_asked;
    std::map<std::pair<InputQuery, int>, std::size_t> m_index;
    std::vector<InputMessage> m_messages;
};

class KORVEX_API CInputReplayer : public IInputDevice
{
public:
    CInputReplayer() = default;
    CInputReplayer(const CInputReplayer&) = delete;
    CInputReplayer& operator=(const CInputReplayer&) = delete;

    /// A real device kept running underneath (its frames are updated, its
    /// answers unused), so that it holds nothing back for later; null: none.
    void SetLiveDevice(IInputDevice* device) { m_live = device; }
    /// The pass replayed now: the answers to hand out and the messages that
    /// its frame's update hands the receivers.
    void SetPass(const std::vector<InputAnswers>& answers,
                 const std::vector<InputMessage>& messages);
    /// Nothing more to answer or hand on.
    void Clear();

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    void InputUpdate(float elapsed) override;
    bool WasKeyPressed(int scanCode) override;
    int KeyToBinding(int scanCode) override;
    bool IsBindingDown(int binding) override;
    bool WasBindingPressed(int binding) override;
    int GetPressedBinding() override;
    bool AcceptBinding(int binding) override;
    void ConfirmBinding(int binding) override;
    std::string GetBindingName(int binding) override;
    bool IsShiftDown() override;

private:
    struct Answers
    {
        std::vector<InputAnswer> given;
        std::size_t next = 0;
    };

    /// The next answer recorded for the question, or nothing.
    InputAnswer Next(InputQuery query, int argument);

    IInputDevice* m_live = nullptr;
    std::map<std::pair<InputQuery, int>, Answers> m_answers;
    std::vector<InputMessage> m_messages;
    bool m_messagesHanded = false;
};
