#pragma once
// A player for whole days: it keeps every machine working. It knows the
// floor the way a player learns it, by trying: from each place where the
// player can stand it tries a handful of moves (a step left or right, a
// walk off an edge, jumps straight up or sideways, with the direction key
// held all the way or let go early) on a copy of the player with the
// game's own physics, and keeps where each move lands. To reach a broken
// machine it takes the quickest chain of moves to a place in front of it
// and presses the action key there.
//
// It plays through the scripted input device only. The game's objects take
// fixed 0.02 s steps; the bot keeps the same step clock as the play state
// (it sees every frame's time), so it knows which keys each step sees, and
// a move plays out exactly as it did when it was tried.

#include "game/GameObject.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

class GameHarness;
class GSGame;

class FloorBot
{
public:
    explicit FloorBot(GameHarness& game);

    // Sets the keys for the next frame of the day on the top of the stack.
    void BeforeFrame(float dt);
    // Follows what the frame did.
    void AfterFrame();

    int PlaceCount() const { return static_cast<int>(m_places.size()); }
    int RepairsStarted() const { return m_repairsStarted; }
    // Moves that did not land where they landed when tried (should be none).
    int Surprises() const { return m_surprises; }

private:
    struct Move
    {
        bool jump;
        int direction; // -1 left, 0 none, +1 right
        int holdSteps; // steps the direction is held; a large number for all of them
    };
    struct Keys
    {
        bool left = false;
        bool right = false;
        bool jump = false;
    };
    struct Edge
    {
        int move;
        int to;
        int steps;
    };
    using Place = std::pair<int, int>;

    static Keys KeysFor(const Move& move, int step);
    static bool Settled(const ObjectList& objects, const CGameObject& player);

    // The place index of (x, y), tried out when it is new.
    int PlaceOf(int x, int y);
    void Explore(int place);
    // Where the move from a place lands, and after how many steps.
    std::optional<std::pair<Place, int>> TryMove(const Place& from, const Move& move);
    // The first step (an edge of the place) of the quickest way to a place
    // in front of a broken machine; none when the player already stands in
    // front of one (inFront is set then) or none can be reached.
    std::optional<int> NextMoveToBrokenMachine(int from, bool& inFront);
    // The machine (object index) the player faces standing at the place.
    int FacedMachine(const Place& place) const;
    bool AnyMachineBroken() const;
    void SetKeys(const Keys& keys);

    GameHarness& m_game;
    GSGame* m_day = nullptr;
    ObjectList m_objects;
    CGameObject m_playerTemplate;
    std::vector<Move> m_moves;
    std::map<Place, int> m_index;
    std::vector<Place> m_places;
    std::vector<std::vector<Edge>> m_edges;
    std::vector<bool> m_explored;

    float m_stepClock = 0.0f;
    int m_stepsThisFrame = 0;
    // The move under way: its index, steps taken, where it should land.
    int m_move = -1;
    int m_moveStep = 0;
    Place m_expected;
    bool m_pressAction = false;
    int m_repairsStarted = 0;
    int m_surprises = 0;
};
