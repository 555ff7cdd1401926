#pragma once
// The play state: one shift (one day) at the heart machine. It builds the
// floor and the conveyor paths, then each frame runs the breakdowns, the
// shift timer, the repair, the player's control, the parts on the belts
// and the fixed 0.02 s steps of the floor objects, and draws it all with
// the heads-up texts. When the shift is over it hands over to "GSDone"
// (quota met) or "GSGameOver".
//
// Parameters: "Level", the day index 0..4 (0 when absent), and "Money",
// earned on earlier days. Each day is a new GSGame.
//
// The member functions are spread over files by topic: GSGame.cpp (the
// day, the frame, the pause), GSGameDrawing.cpp (the drawing),
// PartFlow.cpp (parts and belts), Breakdowns.cpp (breakdowns and repair),
// PlayerControl.cpp (keys, jump, view).

#include "framework/AppState.h"
#include "game/ConveyorPaths.h"
#include "game/FloorHost.h"
#include "game/GameObject.h"
#include "game/HeartPart.h"

// A position or an offset in pixels.
struct PixelPoint
{
    int x = 0;
    int y = 0;
};

class GSGame : public CAppState
{
public:
    // The fixed step of the floor objects, apart from the framework's tick.
    static constexpr float ObjectStep = 0.02f;
    // How long a repair takes, and how long the machine flashes when it is done.
    static constexpr float RepairSeconds = 2.0f;
    static constexpr float RepairFlashSeconds = 0.3f;

    // The floor makes its sounds and runs its animations through the host,
    // which must outlive the state.
    explicit GSGame(IFloorHost& host) : m_host(&host) {}

    CAppState* Clone() const override;
    // Builds the floor and starts the day.
    void Init() override;
    // Stops the repair sound if a repair was under way.
    void Exit() override;
    void UpdateFrame(float dt) override;
    void Render(IRenderDevice* renderer) override;

    // The floor as the state keeps it. The references into it (player,
    // machines, the machine under repair, supports) are indices, so a copy
    // of the state refers to its own objects.
    ObjectList& Objects() { return m_objects; }
    const ObjectList& Objects() const { return m_objects; }
    CGameObject& Player() { return m_objects[static_cast<std::size_t>(m_player)]; }
    const CGameObject& Player() const { return m_objects[static_cast<std::size_t>(m_player)]; }
    // The machines in machine order: spawner 1, spawner 2, sprayer 1,
    // sprayer 2, combiner, packer.
    CGameObject& Machine(int order)
    {
        return m_objects[static_cast<std::size_t>(m_machines[order])];
    }
    const CGameObject& Machine(int order) const
    {
        return m_objects[static_cast<std::size_t>(m_machines[order])];
    }
    const ConveyorPaths& Paths() const { return m_paths; }
    IFloorHost& Host() const { return *m_host; }
    PartList& Parts() { return m_parts; }
    const PartList& Parts() const { return m_parts; }

    int Needed() const { return m_needed; }
    int Achieved() const { return m_achieved; }
    float ShiftTimeLeft() const { return m_shiftTimeLeft; }
    float Elapsed() const { return m_elapsed; }
    // Frame time not yet taken by the objects' fixed steps.
    float StepAccumulator() const { return m_stepAccumulator; }
    // The view offset after the frame's last object step.
    int ViewX() const { return m_sx; }
    int ViewY() const { return m_sy; }
    float BreakdownClock() const { return m_breakdownClock; }
    float RepairTime() const { return m_repairTime; }
    // The object index of the machine being repaired, or NoObject.
    int MachineUnderRepair() const { return m_machineUnderRepair; }
    const HeartRecipe& TargetRecipe() const { return m_target; }
    bool IsPaused() const { return m_paused; }

    // Where the player is drawn, in floor pixels: between where it stood
    // before the last object step and where it stands now, by the share of
    // a step that the frame has run past that step. The objects move 50
    // times a second while frames follow the display; drawn at their steps
    // they would stand still in some frames and jump in others.
    PixelPoint DrawnPlayerPosition() const;
    // The view offset that keeps the drawn player centred.
    PixelPoint DrawnViewOffset() const;

    // Building the day.
    void BuildFloor();
    void StartDay();

    // Parts and belts (PartFlow.cpp).
    // Moves every part along its path by the frame's time; the machines
    // act on a part when it completes their stop.
    void UpdateParts(float frameSeconds);
    // The sprayer's colour on the part when its spray stop is over.
    void ApplySpray(CHeartPart& part, const PathSegment& segment);
    // One belt, in world pixels plus the view offset (sx, sy), animated by
    // the state's elapsed time.
    void DrawConveyor(IRenderDevice& renderer, int x, int y, int length, bool rightward, int sx,
                      int sy);

    // Breakdowns and repair (Breakdowns.cpp).
    // Every 25 - 1.5 x level seconds, minus up to 1.98 s at random, a
    // working machine breaks.
    void UpdateBreakdownSchedule(float dt, int level);
    // Breaks a working machine chosen at random and gives it its fault.
    void BreakRandomMachine();
    // Counts the repair down and restores the machine when it is done.
    void UpdateRepairProgress(float dt);
    // Starts a repair when the action key is down in front of a broken machine.
    void StartRepairOnAction();

    // The player (PlayerControl.cpp).
    // Direction, animation and jump from the keys.
    void ControlPlayer();
    // The view offset keeps the player centred within the floor's edges.
    void FollowPlayer();
    static PixelPoint ViewOffsetFor(int playerX, int playerY);

private:
    GSGame(const GSGame& other) = default;

    // Runs the part through the stop it is at; false when the frame's time
    // ends inside the stop.
    bool RunStop(CHeartPart& part, const PathSegment& segment, float& t, PartList& parts);
    // A part whose path ends with the stop it just completed: a half is
    // handed to the combiner, a heart counted when it is packed.
    void FinishPath(CHeartPart& part, PartList& parts);
    void HandToCombiner(const CHeartPart& part, PartList& parts);
    // The index of the machine whose front the player stands in, or NoObject.
    int MachineFacingPlayer() const;
    void RestoreMachine(CGameObject& machine);
    void EndDay();
    // P and the window's focus; true when the frame is no time of the day:
    // while paused, and in the frames that pause it and that go on.
    bool UpdatePause();
    void SetPaused(bool paused);
    // The fixed steps of every object that the frame's time allows.
    void StepObjects(float dt);

    // Drawing (GSGameDrawing.cpp).
    void DrawHud(IRenderDevice& renderer);
    // A bar over the machine under repair that fills as the repair runs,
    // and the flash of one just done.
    void DrawRepairProgress(IRenderDevice& renderer, PixelPoint view);
    // An arrow at the edge of the view towards each broken machine whose
    // badge is not in view.
    void DrawBrokenMachineArrows(IRenderDevice& renderer, PixelPoint view);
    void DrawPauseScreen(IRenderDevice& renderer);

    IFloorHost* m_host;
    PartList m_parts;
    ObjectList m_objects;
    ConveyorPaths m_paths;
    int m_player = NoObject;
    int m_machines[MachineCount] = {NoObject, NoObject, NoObject, NoObject, NoObject, NoObject};
    float m_stepAccumulator = 0.0f;
    int m_sx = 0;
    int m_sy = 0;
    float m_elapsed = 0.0f;
    HeartRecipe m_target;
    int m_needed = 0;
    int m_achieved = 0;
    float m_shiftTimeLeft = 0.0f;
    float m_repairTime = 0.0f;
    int m_machineUnderRepair = NoObject;
    float m_breakdownClock = 0.0f;

    // Not the play itself: a paused day changes none of the fields above,
    // and nothing below changes what they become, so a digest of the play
    // leaves these out.
    bool m_paused = false;
    // The window had the focus in the last frame: losing it pauses.
    bool m_hadFocus = false;
    // For the drawing alone: the player where it stood before the last
    // object step, and the flash over the machine repaired last.
    PixelPoint m_playerBeforeStep;
    float m_repairFlash = 0.0f;
    int m_flashedMachine = NoObject;
};
