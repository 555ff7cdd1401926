#pragma once
// What the floor asks of whoever runs it while it steps: the sounds its
// machines and parts make, and the animations its objects run; and what it
// tells: each fixed step it took. The play state hands in the running game
// (CGameApp); anything else that steps the floor, a test or a replay, hands
// in its own, and needs no application.

#include "assets/Animation.h"

#include <string>

class GSGame;

class IFloorHost
{
public:
    virtual ~IFloorHost() = default;

    // Sounds by asset name; a name without a sound plays nothing.
    virtual void PlaySound(const std::string& name) = 0;
    virtual void LoopSound(const std::string& name) = 0;
    virtual void StopSound(const std::string& name) = 0;

    // The start of the named animation.
    virtual AnimationPosition AnimationPos(const std::string& name) = 0;
    // Moves the position on by the milliseconds.
    virtual void AdvanceAnimation(AnimationPosition& position, float milliseconds) = 0;

    // The day's objects all took one fixed step (a recorded or replayed
    // session takes its digests here).
    virtual void ObjectStepTaken(const GSGame& day) = 0;
};
