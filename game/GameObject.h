#pragma once
// Everything that stands on the factory floor, a 1024 x 1280 pixel world:
// the player, the platforms it walks on, three invisible walls and the six
// machines. Only the player ever moves. Movement is integer, pixel by
// pixel, in fixed steps: a fall speeds up the longer it lasts, a jump
// follows a table of pixels per step, and only walls block (platforms are
// passed from below and from the sides and carry what lands on them).

#include "assets/Animation.h"
#include "game/HeartPart.h"

#include <list>
#include <string>
#include <vector>

class GSGame;
class IFloorHost;
class IRenderDevice;

enum ObjectType
{
    OT_PLAYER = 1,
    OT_PLATFORM = 2,
    OT_WALL = 3,
    OT_SPAWNER = 4,
    OT_SPRAYER = 5,
    OT_COMBINER = 6,
    OT_PACKER = 7,
};

// An index into the object list, or none.
constexpr int NoObject = -1;

struct CGameObject
{
    CGameObject() = default;
    // A static object of that type at (x, y) whose box starts at the offset
    // (left, top) and is width x height.
    CGameObject(int type, int x, int y, int left, int top, int width, int height);

    int x = 0;
    int y = 0;
    // Relative to the position: right = left + width, bottom = top + height.
    int boxLeft = 0;
    int boxTop = 0;
    int boxRight = 0;
    int boxBottom = 0;
    int type = 0;
    // No gravity.
    bool isStatic = true;
    // The platform it stands on (an index into the object list).
    int support = NoObject;
    bool movingLeft = false;
    bool movingRight = false;
    bool jumping = false;
    int jumpIndex = 0;
    // Pixels fallen since it last stood on a platform.
    int fallCount = 0;

    // Spawners: seconds towards the next half, what they form now, what a
    // repair restores, the path their halves start on.
    float spawnTimer = 0.0f;
    HeartRecipe recipe;
    HeartRecipe savedRecipe;
    int pathIndex = 0;
    // The combiner: the half it holds.
    HeartRecipe held;
    // Sprayers: the colour they spray now, and what a repair restores.
    int colour = ColourNone;
    int savedColour = ColourNone;
    // Machines: out of order.
    bool broken = false;

    AnimationPosition animPos;
    // The current animation; empty for none.
    std::string animName;

    bool HasSupport() const { return support != NoObject; }
    bool IsMachine() const { return type >= OT_SPAWNER && type <= OT_PACKER; }
};

using ObjectList = std::vector<CGameObject>;
using PartList = std::list<CHeartPart>;

// Where the floor puts things in the object list, which is also the order
// they are drawn and platforms are searched in. The six machines come first,
// in the order breakdowns and repairs consider them.
enum FloorIndex
{
    Spawner1Index = 0,
    Spawner2Index = 1,
    Sprayer1Index = 2,
    Sprayer2Index = 3,
    CombinerIndex = 4,
    PackerIndex = 5,
    MachineCount = 6,
    PlayerIndex = 60,
    FloorObjectCount = 61,
};

// Every machine is 128 x 80 pixels from its position on.
constexpr int MachineWidth = 128;
constexpr int MachineHeight = 80;

// The repair badge that a broken machine wears over its status lamp, 8
// pixels in from the machine's top left corner; the picture is 24 x 24.
constexpr int BadgeOffset = 8;
constexpr int BadgeSize = 24;

// Where the player starts each day, standing on the first platform.
constexpr int PlayerStartX = 180;
constexpr int PlayerStartY = 97;

// Pixels per step of a jump, negative upwards. A jump takes entries 1 to 22
// (they rise 93, the last of them a step at the top) and ends in the step
// that reaches the last entry, which is never taken.
constexpr int JumpTable[24] = {0,  -8, -8, -8, -7, -7, -7, -6, -6, -5, -5, -4,
                               -4, -3, -3, -3, -2, -2, -2, -1, -1, -1, 0,  0};
constexpr int JumpEndIndex = 23;

// The 61 objects of the floor: machines, platforms, walls, the player.
ObjectList BuildFloorObjects();

// The first platform other than obj whose top edge obj's bottom edge lies
// on, overlapping it horizontally; NoObject when there is none.
int FindSupport(const ObjectList& objects, const CGameObject& obj);

// Whether obj's box moved by (dx, dy) would overlap a wall.
bool IsBlocked(const ObjectList& objects, const CGameObject& obj, int dx, int dy);

// One fixed step of obj: its animation, a spawner's timer, then the
// vertical phase (jump, fall or stand) and the horizontal one. Sounds and
// animations go through the state's floor host.
void StepObject(CGameObject& obj, GSGame& state, ObjectList& objects, PartList& parts,
                float seconds);

// Starts the named animation (the host's) from its beginning, unless it
// already runs.
void SetAnimation(CGameObject& obj, const std::string& name, IFloorHost& host);

// Draws obj at its position plus the view offset (sx, sy).
void DrawObject(const CGameObject& obj, IRenderDevice& renderer, int sx, int sy);
// Draws obj as if it stood at (x, y) on the screen.
void DrawObjectAt(const CGameObject& obj, IRenderDevice& renderer, int x, int y);
