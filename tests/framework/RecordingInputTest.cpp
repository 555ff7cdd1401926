// The input device in front of the game while a session is recorded, and in
// its place while one is replayed: whatever the game asks, the replay
// answers as the device did, in the same order, and hands the receivers the
// same messages, whatever the questions mean.

#include "framework/recording/RecordingInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Presses once per frame (to the first question), holds binding 1205,
// names bindings, and hands the receivers a key message every frame.
class KeysDevice : public IInputDevice
{
public:
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float) override
    {
        ++frames;
        pressed = true;
        AppMessage message;
        message.type = INPUT_KEY_DOWN;
        message.param1 = 205;
        message.param2 = frames;
        Dispatch(message);
    }
    bool WasKeyPressed(int scanCode) override
    {
        const bool press = pressed && scanCode == 28;
        pressed = pressed && !press;
        return press;
    }
    int KeyToBinding(int scanCode) override { return scanCode + 1000; }
    bool IsBindingDown(int binding) override { return binding == 1205; }
    bool WasBindingPressed(int) override { return false; }
    int GetPressedBinding() override { return 0; }
    bool AcceptBinding(int binding) override { return binding != 1001; }
    void ConfirmBinding(int binding) override { confirmed.push_back(binding); }
    std::string GetBindingName(int binding) override { return "Key " + std::to_string(binding); }
    bool IsShiftDown() override { return false; }

    int frames = 0;
    bool pressed = false;
    std::vector<int> confirmed;
};

class Heard : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        messages.push_back({message.type, message.param1, message.param2});
        return false;
    }
    std::vector<InputMessage> messages;
};

// What a game asks in a frame, and what it was told.
std::vector<std::string> Frame(IInputDevice& input)
{
    input.InputUpdate(0.016f);
    return {std::to_string(input.WasKeyPressed(28)),
            std::to_string(input.WasKeyPressed(28)),
            std::to_string(input.WasKeyPressed(1)),
            std::to_string(input.IsBindingDown(1205)),
            std::to_string(input.IsBindingDown(1203)),
            std::to_string(input.KeyToBinding(200)),
            input.GetBindingName(1205),
            std::to_string(input.AcceptBinding(1001)),
            std::to_string(input.AcceptBinding(1002)),
            std::to_string(input.GetPressedBinding()),
            std::to_string(input.IsShiftDown())};
}

TEST(RecordingInput, KeepsOnlyTheQuestionsAnsweredSomethingInTheOrderFirstAsked)
{
    KeysDevice device;
    CInputRecorder recorder;
    recorder.SetDevice(&device);
    Heard heard;
    recorder.AddReceiver(&heard);

    const std::vector<std::string> answers = Frame(recorder);
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "0", "0", "1", "0", "1200", "Key 1205", "0",
                                                 "1", "0", "0"}));
    std::vector<InputAnswers> asked;
    std::vector<InputMessage> messages;
    recorder.TakePass(asked, messages);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].query, InputQuery::WasKeyPressed);
    EXPECT_EQ(asked[0].argument, 28);
    EXPECT_EQ(asked[0].answers, (std::vector<InputAnswer>{{1, ""}, {0, ""}}));
    EXPECT_EQ(asked[1].query, InputQuery::IsBindingDown);
    EXPECT_EQ(asked[2].query, InputQuery::KeyToBinding);
    EXPECT_EQ(asked[2].answers, (std::vector<InputAnswer>{{1200, ""}}));
    EXPECT_EQ(asked[3].answers, (std::vector<InputAnswer>{{0, "Key 1205"}}));
    EXPECT_EQ(asked[4].query, InputQuery::AcceptBinding);
    EXPECT_EQ(asked[4].argument, 1002);
    // The device's message reached the game through the recorder, noted.
    EXPECT_EQ(messages, (std::vector<InputMessage>{{INPUT_KEY_DOWN, 205, 1}}));
    EXPECT_EQ(heard.messages, messages);

    // Each pass starts afresh.
    recorder.TakePass(asked, messages);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(messages.empty());
}

TEST(RecordingInput, AReplayAnswersEveryQuestionAsTheDeviceDid)
{
    KeysDevice device;
    CInputRecorder recorder;
    recorder.SetDevice(&device);
    std::vector<std::vector<std::string>> recorded;
    std::vector<std::vector<InputAnswers>> passes;
    std::vector<std::vector<InputMessage>> messages;
    for (int frame = 0; frame < 3; ++frame)
    {
        recorded.push_back(Frame(recorder));
        passes.emplace_back();
        messages.emplace_back();
        recorder.TakePass(passes.back(), messages.back());
    }

    CInputReplayer replayer;
    Heard heard;
    replayer.AddReceiver(&heard);
    KeysDevice live;
    replayer.SetLiveDevice(&live);
    for (std::size_t frame = 0; frame < recorded.size(); ++frame)
    {
        replayer.SetPass(passes[frame], messages[frame]);
        EXPECT_EQ(Frame(replayer), recorded[frame]) << "frame " << frame;
        // A second update in the same pass hands nothing on again.
        replayer.InputUpdate(0.0f);
    }
    EXPECT_EQ(heard.messages,
              (std::vector<InputMessage>{
                  {INPUT_KEY_DOWN, 205, 1}, {INPUT_KEY_DOWN, 205, 2}, {INPUT_KEY_DOWN, 205, 3}}));
    // The live device kept running, and was asked nothing.
    EXPECT_EQ(live.frames, 6);
    EXPECT_TRUE(live.pressed);
}

TEST(RecordingInput, AQuestionTheRecordingDoesNotHoldIsAnsweredNothing)
{
    InputAnswers down;
    down.query = InputQuery::IsBindingDown;
    down.argument = 1205;
    down.answers = {{1, ""}};
    CInputReplayer replayer;
    replayer.SetPass({down}, {});
    replayer.InputUpdate(0.016f);
    // A key the recording never asked for (a new one), asked now.
    EXPECT_FALSE(replayer.WasKeyPressed(25));
    EXPECT_EQ(replayer.KeyToBinding(25), 0);
    EXPECT_EQ(replayer.GetBindingName(1025), "");
    // The recorded answer once, then nothing: it was asked once.
    EXPECT_TRUE(replayer.IsBindingDown(1205));
    EXPECT_FALSE(replayer.IsBindingDown(1205));

    replayer.Clear();
    EXPECT_FALSE(replayer.IsBindingDown(1205));
}

TEST(RecordingInput, WithoutADeviceEverythingIsAnsweredNothingAndNothingIsKept)
{
    CInputRecorder recorder;
    Frame(recorder);
    recorder.ConfirmBinding(1203);
    std::vector<InputAnswers> asked;
    std::vector<InputMessage> messages;
    recorder.TakePass(asked, messages);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(messages.empty());
}

TEST(RecordingInput, ConfirmingABindingReachesTheRecordedDeviceOnly)
{
    KeysDevice device;
    CInputRecorder recorder;
    recorder.SetDevice(&device);
    recorder.ConfirmBinding(1203);
    EXPECT_EQ(device.confirmed, std::vector<int>{1203});

    KeysDevice live;
    CInputReplayer replayer;
    replayer.SetLiveDevice(&live);
    replayer.ConfirmBinding(1203);
    EXPECT_TRUE(live.confirmed.empty());
}
} // namespace
