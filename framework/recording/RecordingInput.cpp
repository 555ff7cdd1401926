/*
 * The recorder forwards the game's questions to the real device and files each answer under its
 * query and argument, while a relay receiver copies the messages the device sends during its
 * update. TakePass empties both stores once per pass. The replayer is loaded with such a pass by
 * SetPass and deals the answers back per question, each with its own read position, so questions
 * may be interleaved differently as long as each one keeps its own order.
 */
#include "framework/recording/RecordingInput.h"

#include <algorithm>

// Runs for each message the device sends during InputUpdate. Only type and the two parameters are
// kept, so a message's text would not come back in a replay. The result of the recorder's own
// receivers goes back to the device.
bool CInputRecorder::CRelay::HandleMessage(const AppMessage& message)
{
    m_recorder.m_messages.push_back({message.type, message.param1, message.param2});
    return m_recorder.Dispatch(message);
}

void CInputRecorder::TakePass(std::vector<InputAnswers>& answers,
                              std::vector<InputMessage>& messages)
{
    // A question is dropped only if all its answers were nothing. One real answer keeps the whole
    // list, because the replayer counts answers: false, false, true must stay three entries for
    // the third question to get true.
    answers.clear();
    for (InputAnswers& asked : m_asked)
    {
        if (!std::all_of(asked.answers.begin(), asked.answers.end(),
                         [](const InputAnswer& answer) { return answer.IsNothing(); }))
            answers.push_back(std::move(asked));
    }
    messages = std::move(m_messages);
    // m_index holds positions in m_asked, so the two must be emptied together. The moved-from
    // lists are cleared as well, since a move leaves their contents unspecified.
    m_asked.clear();
    m_index.clear();
    m_messages.clear();
}

// Appends the answer to its question's list. A new question is indexed with the size of m_asked
// before the push: with two questions there it gets 2, which is where push_back then puts it. A
// known question keeps its old position, so the order of first asking is preserved.
void CInputRecorder::NoteAnswer(InputQuery query, int argument, const InputAnswer& answer)
{
    auto [found, added] = m_index.try_emplace({query, argument}, m_asked.size());
    if (added)
    {
        InputAnswers asked;
        asked.query = query;
        asked.argument = argument;
        m_asked.push_back(std::move(asked));
    }
    m_asked[found->second].answers.push_back(answer);
}

// Stored as 1 or 0; the replayer turns it back with a test against 0.
bool CInputRecorder::Note(InputQuery query, int argument, bool answer)
{
    NoteAnswer(query, argument, {answer ? 1 : 0, {}});
    return answer;
}

int CInputRecorder::Note(InputQuery query, int argument, int answer)
{
    NoteAnswer(query, argument, {answer, {}});
    return answer;
}

std::string CInputRecorder::Note(InputQuery query, int argument, std::string answer)
{
    NoteAnswer(query, argument, {0, answer});
    return answer;
}

bool CInputRecorder::Init(IEnvironment*, HWND)
{
    return true;
}

bool CInputRecorder::Release()
{
    return true;
}

// A device that is not set sends nothing, and the recorder's receivers then get no message either.
void CInputRecorder::InputUpdate(float elapsed)
{
    if (m_device == nullptr)
        return;
    // Listening only while the device hands its frame on, as the gate does.
    m_device->AddReceiver(&m_relay);
    m_device->InputUpdate(elapsed);
    m_device->RemoveReceiver(&m_relay);
}

// The device is asked exactly once per call, because asking may use up the press. Without a device
// the answer noted is false.
bool CInputRecorder::WasKeyPressed(int scanCode)
{
    return Note(InputQuery::WasKeyPressed, scanCode,
                m_device != nullptr && m_device->WasKeyPressed(scanCode));
}

int CInputRecorder::KeyToBinding(int scanCode)
{
    return Note(InputQuery::KeyToBinding, scanCode,
                m_device != nullptr ? m_device->KeyToBinding(scanCode) : 0);
}

bool CInputRecorder::IsBindingDown(int binding)
{
    return Note(InputQuery::IsBindingDown, binding,
                m_device != nullptr && m_device->IsBindingDown(binding));
}

bool CInputRecorder::WasBindingPressed(int binding)
{
    return Note(InputQuery::WasBindingPressed, binding,
                m_device != nullptr && m_device->WasBindingPressed(binding));
}

// There is no argument to file this under, so 0 is used; the replayer has to look it up with the
// same 0.
int CInputRecorder::GetPressedBinding()
{
    return Note(InputQuery::GetPressedBinding, 0,
                m_device != nullptr ? m_device->GetPressedBinding() : 0);
}

bool CInputRecorder::AcceptBinding(int binding)
{
    return Note(InputQuery::AcceptBinding, binding,
                m_device != nullptr && m_device->AcceptBinding(binding));
}

// Gives no answer, so nothing is noted, and the replayer ignores the call.
void CInputRecorder::ConfirmBinding(int binding)
{
    if (m_device != nullptr)
        m_device->ConfirmBinding(binding);
}

std::string CInputRecorder::GetBindingName(int binding)
{
    return Note(InputQuery::GetBindingName, binding,
                m_device != nullptr ? m_device->GetBindingName(binding) : std::string());
}

bool CInputRecorder::IsShiftDown()
{
    return Note(InputQuery::IsShiftDown, 0, m_device != nullptr && m_device->IsShiftDown());
}

// Replaces the previous pass completely: answers not asked for are dropped and the read positions
// start at 0 again. Lists for the same question are joined in their order.
void CInputReplayer::SetPass(const std::vector<InputAnswers>& answers,
                             const std::vector<InputMessage>& messages)
{
    m_answers.clear();
    for (const InputAnswers& asked : answers)
    {
        std::vector<InputAnswer>& given = m_answers[{asked.query, asked.argument}].given;
        given.insert(given.end(), asked.answers.begin(), asked.answers.end());
    }
    m_messages = messages;
    m_messagesHanded = false;
}

void CInputReplayer::Clear()
{
    SetPass({}, {});
}

// Deals out the answers one at a time. With 1, 0, 1 recorded, three calls get 1, 0 and 1, and a
// fourth gets the empty answer, as does a question without a list.
InputAnswer CInputReplayer::Next(InputQuery query, int argument)
{
    auto found = m_answers.find({query, argument});
    if (found == m_answers.end() || found->second.next >= found->second.given.size())
        return {};
    return found->second.given[found->second.next++];
}

bool CInputReplayer::Init(IEnvironment*, HWND)
{
    return true;
}

bool CInputReplayer::Release()
{
    return true;
}

void CInputReplayer::InputUpdate(float elapsed)
{
    if (m_live != nullptr)
        m_live->InputUpdate(elapsed);
    if (m_messagesHanded)
        return;
    // Set before the loop, so that a further update in the same pass does not hand the messages
    // out a second time.
    m_messagesHanded = true;
    for (const InputMessage& recorded : m_messages)
    {
        AppMessage message;
        message.type = recorded.type;
        message.param1 = recorded.param1;
        message.param2 = recorded.param2;
        Dispatch(message);
    }
}

bool CInputReplayer::WasKeyPressed(int scanCode)
{
    return Next(InputQuery::WasKeyPressed, scanCode).value != 0;
}

int CInputReplayer::KeyToBinding(int scanCode)
{
    return Next(InputQuery::KeyToBinding, scanCode).value;
}

bool CInputReplayer::IsBindingDown(int binding)
{
    return Next(InputQuery::IsBindingDown, binding).value != 0;
}

bool CInputReplayer::WasBindingPressed(int binding)
{
    return Next(InputQuery::WasBindingPressed, binding).value != 0;
}

int CInputReplayer::GetPressedBinding()
{
    return Next(InputQuery::GetPressedBinding, 0).value;
}

bool CInputReplayer::AcceptBinding(int binding)
{
    return Next(InputQuery::AcceptBinding, binding).value != 0;
}

void CInputReplayer::ConfirmBinding(int) {}

std::string CInputReplayer::GetBindingName(int binding)
{
    return Next(InputQuery::GetBindingName, binding).text;
}

bool CInputReplayer::IsShiftDown()
{
    return Next(InputQuery::IsShiftDown, 0).value != 0;
}
