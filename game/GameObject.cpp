/*
 * Lays out the floor's objects in one list, then moves and draws them. StepObject drives a step:
 * it advances the animation and a spawner's timer, then repeats VerticalPass and the sideways move
 * pixel by pixel, asking FindSupport what carries the object and IsBlocked what stops it. Both
 * search the list that BuildFloorObjects made, and a support is an index into that list, so its
 * order must stay as built. Jump and fall progress is kept in the object from one step to the
 * next.
 */
#include "game/GameObject.h"

#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GSGame.h"
#include "game/PartFlow.h"

namespace
{
constexpr int PlatformHeight = 5;
constexpr int FloorWidth = 1024;
constexpr int FloorHeight = 1280;
constexpr int HorizontalPasses = 4;
constexpr std::uint32_t PlatformGrey = 0xFF808080;

struct Placement
{
    int x;
    int y;
    int width;
};

constexpr struct
{
    int type;
    int x;
    int y;
} Machines[MachineCount] = {
    {OT_SPAWNER, 89, 64},   {OT_SPAWNER, 805, 64},   {OT_SPRAYER, 139, 221},
    {OT_SPRAYER, 767, 337}, {OT_COMBINER, 464, 539}, {OT_PACKER, 196, 913},
};

// The entry {0, 1275, 1024} spans the whole width of the world. No wall closes the bottom, so this
// platform is what ends the lowest fall.
constexpr Placement Platforms[] = {
    {168, 98, 86},   {0, 1275, 1024}, {249, 1240, 25}, {299, 1205, 25}, {349, 1170, 25},
    {399, 1135, 25}, {449, 1100, 25}, {499, 1065, 25}, {549, 1030, 25}, {599, 995, 25},
    {649, 960, 25},  {203, 210, 50},  {70, 466, 50},   {255, 161, 90},  {406, 221, 50},
    {464, 160, 133}, {720, 151, 91},  {756, 90, 80},   {111, 258, 64},  {28, 311, 20},
    {101, 372, 50},  {197, 433, 75},  {104, 505, 75},  {235, 563, 75},  {313, 617, 20},
    {348, 666, 20},  {313, 711, 20},  {275, 751, 20},  {174, 798, 75},  {791, 393, 80},
    {515, 595, 80},  {222, 980, 80},  {317, 1041, 80}, {317, 916, 80},  {248, 851, 80},
    {638, 319, 25},  {620, 384, 25},  {655, 446, 128}, {519, 259, 71},  {400, 594, 75},
    {789, 492, 20},  {812, 534, 75},  {725, 580, 20},  {648, 632, 75},  {783, 663, 20},
    {724, 711, 20},  {606, 763, 75},  {409, 763, 75},  {722, 819, 75},  {827, 869, 75},
    {723, 912, 75},
};

// The falling speed grows with the pixels already fallen.
int FallPixelsPerStep(int fallCount)
{
    // From rest, successive steps fall 1, 1, 2, 2, 2 and then 3 pixels, as fallCount goes through
    // 0, 1, 2, 4, 6 and 8.
    if (fallCount < 2)
        return 1;
    if (fallCount < 8)
        return 2;
    if (fallCount < 20)
        return 3;
    if (fallCount < 60)
        return 4;
    if (fallCount < 110)
        return 5;
    return 6;
}

void EndJump(CGameObject& obj)
{
    // VerticalPass increments the index before it reads the table, so 0 here makes the next jump
    // begin with entry 1.
    obj.jumpIndex = 0;
    obj.jumping = false;
}

// One pass of the vertical phase; false when the phase is over for this step.
bool VerticalPass(CGameObject& obj, const ObjectList& objects)
{
    if (obj.jumping)
    {
        ++obj.jumpIndex;
        if (obj.jumpIndex >= JumpEndIndex)
        {
            // This last step moves nothing. If no platform is found, falling begins with the next
            // step.
            EndJump(obj);
            obj.support = FindSupport(objects, obj);
            return false;
        }
        // Rising one pixel at a time stops the jump exactly at a wall, even in the middle of a
        // table entry of 8 pixels.
        for (int rise = -JumpTable[obj.jumpIndex]; rise > 0; --rise)
        {
            if (IsBlocked(objects, obj, 0, -1))
            {
                EndJump(obj);
                // The fall after a bumped head starts again at one pixel per step.
                obj.fallCount = 0;
                break;
            }
            --obj.y;
        }
        obj.support = FindSupport(objects, obj);
        return false;
    }
    if (obj.isStatic)
        return true;
    // Looked up before each single pixel: FindSupport wants the edges to match exactly, and a fall
    // of 6 pixels at once could jump over a platform's top.
    obj.support = FindSupport(objects, obj);
    if (obj.HasSupport())
    {
        obj.fallCount = 0;
        return false;
    }
    ++obj.y;
    ++obj.fallCount;
    return true;
}
} // namespace

CGameObject::CGameObject(int objectType, int posX, int posY, int left, int top, int width,
                         int height)
    : x(posX), y(posY), boxLeft(left), boxTop(top), boxRight(left + width), boxBottom(top + height),
      type(objectType)
{
}

// The order has to agree with FloorIndex: 6 machines, 51 platforms and 3 walls fill the indices 0
// to 59, which puts the player at 60.
ObjectList BuildFloorObjects()
{
    ObjectList objects;
    objects.reserve(FloorObjectCount);
    for (const auto& machine : Machines)
        objects.emplace_back(machine.type, machine.x, machine.y, 0, 0, MachineWidth, MachineHeight);
    for (const Placement& platform : Platforms)
        objects.emplace_back(OT_PLATFORM, platform.x, platform.y, 0, 0, platform.width,
                             PlatformHeight);
    objects.emplace_back(OT_WALL, -1, 0, 0, 0, 1, FloorHeight);
    objects.emplace_back(OT_WALL, FloorWidth, 0, 0, 0, 1, FloorHeight);
    objects.emplace_back(OT_WALL, 0, -1, 0, 0, FloorWidth, 1);
    // The box reaches from 8 left to 7 right of the position and from 31 above to 1 below. At the
    // start y of 97 its bottom edge is 98, the top of the first platform.
    objects.emplace_back(OT_PLAYER, PlayerStartX, PlayerStartY, -8, -31, 15, 32);
    return objects;
}

int FindSupport(const ObjectList& objects, const CGameObject& obj)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        const CGameObject& p = objects[i];
        if (&p == &obj || p.type != OT_PLATFORM)
            continue;
        if (obj.x + obj.boxLeft < p.x + p.boxRight && p.x + p.boxLeft < obj.x + obj.boxRight &&
            obj.y + obj.boxBottom == p.y + p.boxTop)
            return static_cast<int>(i);
    }
    return NoObject;
}

bool IsBlocked(const ObjectList& objects, const CGameObject& obj, int dx, int dy)
{
    for (const CGameObject& w : objects)
    {
        if (&w == &obj || w.type != OT_WALL)
            continue;
        // Boxes that only touch do not overlap. With its left edge at 0 the player stands at x 8,
        // and a dx of -1 is refused because it would enter the left wall's column.
        if (obj.x + obj.boxLeft + dx < w.x + w.boxRight &&
            w.x + w.boxLeft < obj.x + obj.boxRight + dx &&
            obj.y + obj.boxTop + dy < w.y + w.boxBottom &&
            w.y + w.boxTop < obj.y + obj.boxBottom + dy)
            return true;
    }
    return false;
}

void StepObject(CGameObject& obj, GSGame& state, ObjectList& objects, PartList& parts,
                float seconds)
{
    if (!obj.animName.empty())
        state.Host().AdvanceAnimation(obj.animPos, seconds * 1000.0f);
    if (obj.type == OT_SPAWNER)
        RunSpawner(obj, state.Paths(), parts, seconds, state.Host());

    // A jump uses one table entry per step however fast the object falls.
    int passes = FallPixelsPerStep(obj.fallCount);
    // The number of passes is fixed before the first one, so pixels fallen in this step speed up
    // only the next.
    for (int pass = 0; pass < passes; ++pass)
        if (!VerticalPass(obj, objects))
            break;

    // At most 4 pixels sideways per step, also in the air; testing each one lets the object stop
    // flush with a wall.
    for (int pass = 0; pass < HorizontalPasses; ++pass)
    {
        if (obj.movingLeft && !IsBlocked(objects, obj, -1, 0))
            --obj.x;
        if (obj.movingRight && !IsBlocked(objects, obj, 1, 0))
            ++obj.x;
    }
}

void SetAnimation(CGameObject& obj, const std::string& name, IFloorHost& host)
{
    // Keeps the position of a running animation, so asking for the same name repeatedly does not
    // restart it.
    if (name == obj.animName)
        return;
    obj.animName = name;
    obj.animPos = host.AnimationPos(name);
}

void DrawObject(const CGameObject& obj, IRenderDevice& renderer, int sx, int sy)
{
    DrawObjectAt(obj, renderer, obj.x + sx, obj.y + sy);
}

void DrawObjectAt(const CGameObject& obj, IRenderDevice& renderer, int x, int y)
{
    switch (obj.type)
    {
    case OT_PLAYER:
        if (obj.animName.empty())
            DrawNamedSection(renderer, x, y, "Player.R.Stand");
        else
            DrawAnimationFrame(renderer, x, y, obj.animPos);
        break;
    case OT_PLATFORM:
        renderer.FillRect(x, y, obj.boxRight - obj.boxLeft, obj.boxBottom - obj.boxTop,
                          PlatformGrey);
        break;
    case OT_WALL:
        break;
    // The machines. The badge is drawn after the hull so that it lies on top.
    default:
        DrawNamedSection(renderer, x, y, "Machine.Hull");
        if (obj.broken)
            DrawNamedSection(renderer, x + BadgeOffset, y + BadgeOffset, "Repair.Icon");
        break;
    }
}
