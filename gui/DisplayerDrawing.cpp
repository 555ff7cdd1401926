// How the displayer draws the tree: every component draws its frame and its
// client area with the clip and the origin set to them, children cut to
// their parent's client area.

#include "gui/ComponentDisplayer.h"

#include <algorithm>

namespace
{
// Where a parent's client area puts no limit (a component without parent).
constexpr int Unlimited = 500000;
} // namespace

void CAbstractComponentDisplayer::PushClipOrigin(int x, int y, int width, int height, int ox,
                                                 int oy)
{
    // Stored as edges: x 10 with width 30 becomes 10 to 40, and PopDrawState and GetDrawState turn
    // it back into a width of 30.
    m_clipStack.push_back(GUIRect{x, y, x + width, y + height});
    m_originStack.push_back(GUIPoint{ox, oy});
}

void CAbstractComponentDisplayer::PopDrawState()
{
    // The saved state is applied again and then dropped. An empty stack leaves the current clip or
    // origin as it is, and the two stacks are checked separately.
    if (!m_clipStack.empty())
    {
        const GUIRect clip = m_clipStack.back();
        SetClip(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        m_clipStack.pop_back();
    }
    if (!m_originStack.empty())
    {
        const GUIPoint origin = m_originStack.back();
        SetOrigin(origin.x, origin.y);
        m_originStack.pop_back();
    }
}

void CAbstractComponentDisplayer::GetDrawState(int& x, int& y, int& width, int& height, int& ox,
                                               int& oy) const
{
    // Reads the tops without popping. With an empty stack the arguments keep their values, which
    // is why the callers start them at zero.
    if (!m_clipStack.empty())
    {
        const GUIRect& clip = m_clipStack.back();
        x = clip.left;
        y = clip.top;
        width = clip.right - clip.left;
        height = clip.bottom - clip.top;
    }
    if (!m_originStack.empty())
    {
        ox = m_originStack.back().x;
        oy = m_originStack.back().y;
    }
}

// Expects the caller to have set clip and origin to the component's client area. Children come
// after DrawClient and so lie on top of it; DrawChildren leads back here for each visible child
// whose client area is not cut away.
void CAbstractComponentDisplayer::DrawComponent(CComponent* c)
{
    if (c == nullptr || !c->IsVisible())
        return;
    c->DrawClient(this);
    DrawChildren(c);
}

void CAbstractComponentDisplayer::DrawTree()
{
    PushDrawState();
    int x = 0, y = 0, width = 0, height = 0, ox = 0, oy = 0;
    GetDrawState(x, y, width, height, ox, oy);
    for (CComponent* child : SnapshotChildren(this))
    {
        // The loop walks a snapshot, so a child may have left the tree during an earlier child's
        // update or drawing. IsChild has to come first, before the pointer is followed.
        if (!IsChild(child) || child->HasFlag(CF_REMOVED))
            continue;
        // Runs before the visibility test, so hidden children are updated too and a change of
        // visibility counts in the same pass.
        child->Update(GetTime());
        if (!child->IsVisible())
            continue;
        const int left = child->GetX() + ox;
        const int top = child->GetY() + oy;
        SetClip(left, top, child->GetWidth(), child->GetHeight());
        SetOrigin(left, top);
        if (!m_clipEmpty)
            child->Draw(this);

        GUIRect client;
        child->GetClientRect(&client);
        GUIPoint origin;
        child->GetClientOrigin(&origin);
        const int areaX = left + origin.x;
        const int areaY = top + origin.y;
        const int areaWidth = client.right - client.left;
        const int areaHeight = client.bottom - client.top;
        // Skips an area that is empty or ends at or before zero: areaX -50 with width 40 ends at
        // -10.
        if (areaWidth > 0 && areaHeight > 0 && areaX + areaWidth > 0 && areaY + areaHeight > 0)
        {
            SetClip(areaX, areaY, areaWidth, areaHeight);
            SetOrigin(areaX, areaY);
            if (!m_clipEmpty)
                DrawComponent(child);
        }
    }
    PopDrawState();
    SetOrigin(ox, oy);
    // Has to wait until the loop is done, because the snapshot still holds pointers to components
    // marked CF_REMOVED.
    FlushRemoved();
}

void CAbstractComponentDisplayer::DrawChildren(CComponent* container)
{
    if (container == nullptr)
        return;
    PushDrawState();
    int x = 0, y = 0, width = 0, height = 0, ox = 0, oy = 0;
    GetDrawState(x, y, width, height, ox, oy);
    // With an empty clip the children are not even updated.
    if (width != 0 && height != 0)
    {
        for (CComponent* child : SnapshotChildren(container))
        {
            if (!container->IsChild(child) || child->HasFlag(CF_REMOVED))
                continue;
            child->Update(GetTime());
            // Each child changes the current clip and origin, so the container's saved values are
            // passed to every one of them.
            if (child->IsVisible())
                DrawChildClipped(child, ox, oy, x, y, width, height);
        }
    }
    PopDrawState();
    SetOrigin(ox, oy);
}

// Cuts area to both the clip and the parent's client area, which runs from ox, oy to limitX,
// limitY. False means there is nothing to draw; the early returns leave clip and origin untouched.
bool CAbstractComponentDisplayer::ClipTo(const GUIRect& area, const GUIRect& clip, int ox, int oy,
                                         int limitX, int limitY, int originX, int originY)
{
    const bool overlapsClip = area.left < clip.right && area.right > clip.left &&
                              area.top < clip.bottom && area.bottom > clip.top;
    const bool pastOrigin = area.right > ox && area.bottom > oy;
    const bool startsInside = area.left < limitX && area.top < limitY;
    if (!overlapsClip || !pastOrigin || !startsInside)
        return false;
    // Area 5 to 45, clip 10 to 200 and parent 20 to 40 give 20 to 40. The origin is still set to
    // the uncut corner passed in, so a partly hidden component does not shift its drawing.
    const int left = std::max({area.left, clip.left, ox});
    const int top = std::max({area.top, clip.top, oy});
    const int right = std::min({area.right, clip.right, limitX});
    const int bottom = std::min({area.bottom, clip.bottom, limitY});
    // The tests above do not compare clip and parent with each other. Area 20 to 60, clip 0 to 30
    // and parent 40 to 100 pass them all, yet left is 40 and right 30.
    if (right <= left || bottom <= top)
        return false;
    SetClip(left, top, right - left, bottom - top);
    SetOrigin(originX, originY);
    return !m_clipEmpty;
}

void CAbstractComponentDisplayer::DrawChildClipped(CComponent* c, int ox, int oy, int x, int y,
                                                   int width, int height)
{
    if (c == nullptr)
        return;
    GUIRect parentArea{0, 0, Unlimited, Unlimited};
    if (c->GetParent() != nullptr)
        c->GetParent()->GetClientRect(&parentArea);
    // ox is already the corner of the parent's client area, so only its size is added. A finite
    // Unlimited leaves room for this sum, where the largest int would overflow.
    const int limitX = ox + parentArea.right - parentArea.left;
    const int limitY = oy + parentArea.bottom - parentArea.top;
    const GUIRect clip{x, y, x + width, y + height};

    const int left = c->GetX() + ox;
    const int top = c->GetY() + oy;
    const GUIRect frame{left, top, left + c->GetWidth(), top + c->GetHeight()};
    if (ClipTo(frame, clip, ox, oy, limitX, limitY, left, top))
        c->Draw(this);

    GUIRect client;
    c->GetClientRect(&client);
    GUIPoint origin;
    c->GetClientOrigin(&origin);
    const GUIRect area{left + origin.x, top + origin.y,
                       left + origin.x + client.right - client.left,
                       top + origin.y + client.bottom - client.top};
    // Tested apart from the frame, so the client area can be drawn even when the frame was
    // refused. DrawChildren picks up the clip set here, so cuts add up from level to level.
    if (ClipTo(area, clip, ox, oy, limitX, limitY, area.left, area.top))
        DrawComponent(c);
}
