/*
 * Settles when two recorded passes are equal and which queries have yes/no answers. The encoder's
 * PutAnswer relies on the latter to pick an answer's byte form, so moving a query between the
 * groups changes the file layout.
 */
#include "framework/recording/SessionRecords.h"

#include <cstring>

namespace
{
std::uint32_t BitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Clock readings are the same when their bits are: a replay hands back
// exactly what was read.
bool SameReadings(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    // Comparing bits keeps 0.0 and -0.0 apart, and lets a NaN equal one with the same bits, unlike
    // a float comparison.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (BitsOf(a[i]) != BitsOf(b[i]))
            return false;
    return true;
}
} // namespace

bool IsYesNoQuery(InputQuery query)
{
    switch (query)
    {
    case InputQuery::WasKeyPressed:
    case InputQuery::IsBindingDown:
    case InputQuery::WasBindingPressed:
    case InputQuery::AcceptBinding:
    case InputQuery::IsShiftDown:
        return true;
    case InputQuery::KeyToBinding:
    case InputQuery::GetPressedBinding:
    case InputQuery::GetBindingName:
        return false;
    }
    return false;
}

bool PassRecord::operator==(const PassRecord& other) const
{
    return SameReadings(clock, other.clock) && events == other.events &&
           messages == other.messages && answers == other.answers && digests == other.digests;
}
