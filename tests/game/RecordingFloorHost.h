#pragma once
// A floor host of the tests' own, for stepping the floor without a CGameApp:
// it keeps the sounds asked for ("play Form", "loop Repair", "stop Repair"),
// hands out a new animation index for every animation asked for, whose
// positions move on by the time they are given, and counts the floor's steps.

#include "game/FloorHost.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingFloorHost : public IFloorHost
{
public:
    void PlaySound(const std::string& name) override { sounds.push_back("play " + name); }
    void LoopSound(const std::string& name) override { sounds.push_back("loop " + name); }
    void StopSound(const std::string& name) override { sounds.push_back("stop " + name); }

    AnimationPosition AnimationPos(const std::string& name) override
    {
        animations.push_back(name);
        return {static_cast<std::int32_t>(animations.size() - 1), 0, 0.0f};
    }
    void AdvanceAnimation(AnimationPosition& position, float milliseconds) override
    {
        position.time += milliseconds;
    }
    void ObjectStepTaken(const GSGame&) override { ++steps; }

    int Count(const std::string& sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

    std::vector<std::string> sounds;
    // In the order they were asked for; a position's animation is its index.
    std::vector<std::string> animations;
    int steps = 0;
};
