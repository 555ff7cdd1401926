/*
 * Moves a value by a signed step without overshooting: 0.9 plus 0.2 towards 1 gives 1.
 */
#include "game/StepTowards.h"

bool StepTowards(float& value, float target, float step)
{
    if (step == 0.0f)
        return value == target;
    value += step;
    bool reached = step > 0.0f ? value >= target : value <= target;
    if (reached)
        value = target;
    return reached;
}
