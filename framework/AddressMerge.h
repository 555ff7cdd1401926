#pragma once
// The merge that the event queue and the message dispatcher use to take in
// the listeners or receivers added while they were delivering.

#include <algorithm>
#include <functional>

// Each pending item, in pending order, goes before the first item of list
// whose address is greater, or at the end.
template <class List, class Pending> void MergeByAddress(List& list, const Pending& pending)
{
    for (auto* item : pending)
    {
        auto place =
            std::find_if(list.begin(), list.end(),
                         [item](auto* other) { return std::less<const void*>()(item, other); });
        list.insert(place, item);
    }
}
