#pragma once
// The game's timers count with StepTowards: it moves value by step and says
// whether value has reached target, where it then stays. With step 0 it only
// says whether value is already there.
bool StepTowards(float& value, float target, float step);
