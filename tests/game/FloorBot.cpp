/*
 * Steers the player to broken machines by trying moves on a copy of the player with the game's own
 * StepObject, then pressing the same keys in the real day. BeforeFrame plans a move when the
 * player stands settled, by a shortest-path search over places, and sets the keys; the frame must
 * run next, and AfterFrame then advances the move and checks where it landed. Places, edges and
 * the copied objects are kept from day to day, so the search rests on the layout of the first day
 * seen.
 */
#include "tests/game/FloorBot.h"

#include "game/GSGame.h"
#include "tests/game/GameHarness.h"

#include <queue>

namespace
{
// More than MostStepsPerMove, so a move with this hold keeps its direction key down to its end.
constexpr int AllSteps = 1000;
constexpr int MostStepsPerMove = 400;
} // namespace

FloorBot::FloorBot(GameHarness& game) : m_game(game)
{
    for (int direction : {-1, 1})
    {
        m_moves.push_back({false, direction, 1});
        // Differs from the one-step walk only when the player is not settled after the first step,
        // as when it leaves an edge: here the direction key stays down through the fall.
        m_moves.push_back({false, direction, AllSteps});
        m_moves.push_back({true, direction, AllSteps});
        for (int hold : {3, 6, 10, 15, 22})
            m_moves.push_back({true, direction, hold});
    }
    m_moves.push_back({true, 0, 0});
}

FloorBot::Keys FloorBot::KeysFor(const Move& move, int step)
{
    Keys keys;
    // The jump key is down for the first step only: {true, 1, 3} gives jump and right on step 0,
    // right alone on steps 1 and 2, then nothing.
    keys.jump = move.jump && step == 0;
    bool held = step < move.holdSteps;
    keys.left = held && move.direction < 0;
    keys.right = held && move.direction > 0;
    return keys;
}

bool FloorBot::Settled(const ObjectList& objects, const CGameObject& player)
{
    // FindSupport looks again at the present position, so the support the player carries is not
    // enough on its own.
    return !player.jumping && player.fallCount == 0 && player.HasSupport() &&
           FindSupport(objects, player) != NoObject;
}

int FloorBot::PlaceOf(int x, int y)
{
    auto found = m_index.find({x, y});
    if (found != m_index.end())
        return found->second;
    // One index serves m_places, m_edges and m_explored, so the three must grow together.
    int index = static_cast<int>(m_places.size());
    m_index[{x, y}] = index;
    m_places.push_back({x, y});
    m_edges.emplace_back();
    m_explored.push_back(false);
    return index;
}

std::optional<std::pair<FloorBot::Place, int>> FloorBot::TryMove(const Place& from,
                                                                 const Move& move)
{
    CGameObject player = m_playerTemplate;
    player.x = from.first;
    player.y = from.second;
    player.support = FindSupport(m_objects, player);
    PartList noParts;
    for (int step = 0; step < MostStepsPerMove; ++step)
    {
        // What the play state's control makes of the keys.
        Keys keys = KeysFor(move, step);
        player.movingLeft = keys.left;
        player.movingRight = keys.right;
        if (!player.jumping && keys.jump && player.HasSupport())
        {
            player.jumping = true;
            player.jumpIndex = 0;
        }
        StepObject(player, *m_day, m_objects, noParts, GSGame::ObjectStep);
        if (Settled(m_objects, player))
            return std::make_pair(Place{player.x, player.y}, step + 1);
    }
    return std::nullopt;
}

void FloorBot::Explore(int place)
{
    if (m_explored[static_cast<std::size_t>(place)])
        return;
    m_explored[static_cast<std::size_t>(place)] = true;
    // A copy, because PlaceOf adds to m_places while the loop runs.
    Place from = m_places[static_cast<std::size_t>(place)];
    for (std::size_t move = 0; move < m_moves.size(); ++move)
    {
        auto landing = TryMove(from, m_moves[move]);
        if (!landing || landing->first == from)
            continue;
        int to = PlaceOf(landing->first.first, landing->first.second);
        m_edges[static_cast<std::size_t>(place)].push_back(
            {static_cast<int>(move), to, landing->second});
    }
}

int FloorBot::FacedMachine(const Place& place) const
{
    const CGameObject& player = m_playerTemplate;
    int left = place.first + player.boxLeft;
    int right = place.first + player.boxRight;
    int top = place.second + player.boxTop;
    int bottom = place.second + player.boxBottom;
    for (int order = 0; order < MachineCount; ++order)
    {
        const CGameObject& machine = m_objects[static_cast<std::size_t>(order)];
        // Strict on all sides, so touching edges do not count: a machine at (89, 64) is faced by a
        // box that overlaps x 109 to 197 and y 74 to 134.
        if (left < machine.x + 108 && machine.x + 20 < right && top < machine.y + 70 &&
            machine.y + 10 < bottom)
            return order;
    }
    return NoObject;
}

// The result is an index into m_edges[from], not into m_moves. It is empty both when a broken
// machine is already faced, which inFront tells, and when none can be reached.
std::optional<int> FloorBot::NextMoveToBrokenMachine(int from, bool& inFront)
{
    inFront = false;
    auto isGoal = [&](int place)
    {
        int faced = FacedMachine(m_places[static_cast<std::size_t>(place)]);
        return faced != NoObject && m_day->Machine(faced).broken;
    };
    if (isGoal(from))
    {
        inFront = true;
        return std::nullopt;
    }
    // Dijkstra over the steps the moves take, exploring places as it goes.
    std::map<int, int> cost = {{from, 0}};
    std::map<int, int> firstMove;
    using Entry = std::pair<int, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    queue.push({0, from});
    while (!queue.empty())
    {
        auto [steps, place] = queue.top();
        queue.pop();
        // An entry is stale once its place has been reached in fewer steps: with 10 steps directly
        // and 4 + 5 by way of another place, 9 is kept and the 10 is skipped here.
        if (steps != cost[place])
            continue;
        // Checked on leaving the queue, not on entering it, so that a cheaper way still waiting is
        // not missed.
        if (place != from && isGoal(place))
            return firstMove[place];
        Explore(place);
        const std::vector<Edge>& edges = m_edges[static_cast<std::size_t>(place)];
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            int total = steps + edges[i].steps;
            auto known = cost.find(edges[i].to);
            if (known != cost.end() && known->second <= total)
                continue;
            cost[edges[i].to] = total;
            // Only the first edge of the way is kept, since the search runs anew once that move
            // has landed.
            firstMove[edges[i].to] = place == from ? static_cast<int>(i) : firstMove[place];
            queue.push({total, edges[i].to});
        }
    }
    return std::nullopt;
}

bool FloorBot::AnyMachineBroken() const
{
    for (int order = 0; order < MachineCount; ++order)
        if (m_day->Machine(order).broken)
            return true;
    return false;
}

void FloorBot::SetKeys(const Keys& keys)
{
    m_game.input.ReleaseAll();
    if (keys.left)
        m_game.input.Hold(DIK_LEFT);
    if (keys.right)
        m_game.input.Hold(DIK_RIGHT);
    if (keys.jump)
        m_game.input.Hold(DIK_UP);
    if (m_pressAction)
        m_game.input.Hold(DIK_LCONTROL);
}

void FloorBot::BeforeFrame(float dt)
{
    auto* day = m_game.TopAs<GSGame>();
    if (day != m_day)
    {
        m_day = day;
        m_stepClock = 0.0f;
        m_move = -1;
        if (day != nullptr && m_objects.empty())
        {
            m_objects = day->Objects();
            m_playerTemplate = day->Player();
            m_playerTemplate.animName.clear();
        }
    }
    m_pressAction = false;
    if (day == nullptr)
        return;

    // The play state's own step clock, operation for operation.
    m_stepClock += dt;
    // AfterFrame moves the key sequence on by this count, so it must match the steps the coming
    // frame runs.
    m_stepsThisFrame = 0;
    while (m_stepClock >= GSGame::ObjectStep)
    {
        ++m_stepsThisFrame;
        m_stepClock -= GSGame::ObjectStep;
    }

    if (day->MachineUnderRepair() != NoObject)
    {
        SetKeys({});
        return;
    }
    const CGameObject& player = day->Player();
    if (m_move < 0 && AnyMachineBroken() && Settled(day->Objects(), player))
    {
        int here = PlaceOf(player.x, player.y);
        bool inFront = false;
        std::optional<int> edge = NextMoveToBrokenMachine(here, inFront);
        if (inFront)
            m_pressAction = true;
        else if (edge)
        {
            const Edge& chosen =
                m_edges[static_cast<std::size_t>(here)][static_cast<std::size_t>(*edge)];
            m_move = chosen.move;
            m_moveStep = 0;
            m_expected = m_places[static_cast<std::size_t>(chosen.to)];
        }
    }
    SetKeys(m_move >= 0 ? KeysFor(m_moves[static_cast<std::size_t>(m_move)], m_moveStep) : Keys{});
}

void FloorBot::AfterFrame()
{
    // The next day may well be made where this one was.
    if (m_day != nullptr && m_game.Top() != m_day)
        m_day = nullptr;
    if (m_day == nullptr)
        return;
    if (m_pressAction && m_day->MachineUnderRepair() != NoObject)
        ++m_repairsStarted;
    if (m_move < 0)
        return;
    m_moveStep += m_stepsThisFrame;
    const CGameObject& player = m_day->Player();
    // Without a step the player still stands where the move began and would pass for landed.
    if (m_stepsThisFrame == 0 || !Settled(m_day->Objects(), player))
        return;
    // A miss is counted, not corrected: the next plan starts from wherever the player stands.
    if (Place{player.x, player.y} != m_expected)
        ++m_surprises;
    m_move = -1;
}
