// Finding components: hit tests, ids, tab order and arrow-key neighbours.

#include "gui/Component.h"

#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// IsEnabled covers the ancestors but IsVisible only the component itself, so the walks must not
// descend into hidden components.
bool TakesFocus(const CComponent* c)
{
    return c->HasFlag(CF_TABSTOP) && c->IsVisible() && c->IsEnabled();
}

GUIPoint CentreInRoot(const CComponent* c)
{
    GUIRect rect{0, 0, c->GetWidth(), c->GetHeight()};
    c->LocalRectToRoot(rect, c);
    return GUIPoint{rect.left + (rect.right - rect.left) / 2,
                    rect.top + (rect.bottom - rect.top) / 2};
}

// Degrees counter-clockwise from the right, matching the angles FindInDirection computes; any key
// other than up, left and down counts as right.
double DirectionOf(int key)
{
    switch (key)
    {
    case GUI_KEY_UP:
        return 90.0;
    case GUI_KEY_LEFT:
        return 180.0;
    case GUI_KEY_DOWN:
        return 270.0;
    default:
        return 0.0;
    }
}

// Children in the order a walk visits them.
std::vector<CComponent*> WalkOrder(const CComponent* container, bool backwards)
{
    std::vector<CComponent*> children = SnapshotChildren(container);
    // Reversing each level reverses the whole tab order, because the tab walks never descend into
    // a tab stop.
    if (backwards)
        return std::vector<CComponent*>(children.rbegin(), children.rend());
    return children;
}
} // namespace

// The first child from the top that contains the point ends the search, so siblings beneath it are
// not tried. With a child at (10, 20) whose client area starts at (2, 3), the point (15, 30)
// becomes (5, 10) for Contains and (3, 7) for the inner search.
CComponent* CComponent::HitTest(GUIPoint point, bool descend, bool skipNoHit)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    {
        CComponent* child = *it;
        if (!child->IsVisible() || (skipNoHit && child->HasFlag(CF_NOHIT)))
            continue;
        GUIPoint local{point.x - child->m_x, point.y - child->m_y};
        if (!child->Contains(local))
            continue;
        if (descend)
        {
            GUIPoint origin;
            child->GetClientOrigin(&origin);
            CComponent* inner =
                child->HitTest(GUIPoint{local.x - origin.x, local.y - origin.y}, true, skipNoHit);
            if (inner != nullptr)
                return inner;
        }
        return child;
    }
    return nullptr;
}

// Hidden children are searched too, and with duplicate ids the first in depth-first order wins;
// the component itself is not tested.
CComponent* CComponent::FindById(int id)
{
    for (CComponent* child : m_children)
    {
        if (child->HasFlag(CF_REMOVED))
            continue;
        if (child->m_id == id)
            return child;
        if (CComponent* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

// passed is shared by the whole recursion and turns true once the walk has met current; the next
// stop that can take the focus is the result.
CComponent* CComponent::FindTabStop(CComponent* current, bool backwards, bool& passed)
{
    for (CComponent* child : WalkOrder(this, backwards))
    {
        if (!child->IsVisible() || child->HasFlag(CF_TABSTOP) || !child->IsEnabled())
        {
            // Disabled tab stops are passed over: focusing one would swallow
            // every key, arrows and Tab included.
            if (passed && TakesFocus(child))
                return child;
            // Set after the test above, so current itself is not returned; Encloses also covers a
            // current inside a child the walk does not enter.
            if (child->Encloses(current))
                passed = true;
            continue;
        }
        if (child == current)
            passed = true;
        if (CComponent* found = child->FindTabStop(current, backwards, passed))
            return found;
    }
    return nullptr;
}

CComponent* CComponent::FirstTabStop(bool backwards)
{
    for (CComponent* child : WalkOrder(this, backwards))
    {
        if (TakesFocus(child))
            return child;
        if (child->IsVisible() && child->IsEnabled() && !child->HasFlag(CF_TABSTOP))
            if (CComponent* found = child->FirstTabStop(backwards))
                return found;
    }
    return nullptr;
}

// With stops A, B and C, going on from C finds nothing further and FirstTabStop wraps to A;
// backwards from A it yields C.
CComponent* CComponent::NextTabStop(CComponent* current, bool backwards)
{
    bool passed = false;
    if (CComponent* found = FindTabStop(current, backwards, passed))
        return found;
    if (CComponent* first = FirstTabStop(backwards))
        return first;
    return current;
}

CComponent* CComponent::FindInDirection(CComponent* container, CComponent* current, int key)
{
    if (container == nullptr || current == nullptr)
        return current;
    const double direction = DirectionOf(key);
    const GUIPoint from = CentreInRoot(current);
    // Compared with squared distances, so only centres less than about 316 units away can win.
    double best = 100000.0;
    CComponent* winner = nullptr;
    for (CComponent* child : SnapshotChildren(container))
    {
        if (!child->IsVisible())
            continue;
        CComponent* candidate = child;
        if (!child->HasFlag(CF_TABSTOP) && child->IsEnabled())
            candidate = FindInDirection(child, current, key);
        else if (!child->IsEnabled())
            continue; // see FindTabStop: a disabled component never takes the focus
        if (candidate == current)
            continue;
        const GUIPoint to = CentreInRoot(candidate);
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double distance = dx * dx + dy * dy;
        // Screen y grows downwards, hence from.y - to.y. A centre 100 right and 50 down gives
        // -26.6, then 333.4: off is 333.4 for the right key, accepted by the 315 test, and 63.4
        // for down, rejected.
        double angle = std::atan2(static_cast<double>(from.y - to.y), dx) * 180.0 / Pi;
        while (angle < 0.0)
            angle += 360.0;
        const double off = std::fabs(angle - direction);
        if ((off <= 45.0 || off >= 315.0) && distance < best)
        {
            best = distance;
            winner = candidate;
        }
    }
    return winner != nullptr ? winner : current;
}
