#pragma once
// How the game states talk to each other: integers in a state's text
// parameters ("Level", "Money", "Goal", "Achieved"), and requests to the
// state stack, which are carried out at the next event delivery.

#include <string>

class CAppState;

// The value as decimal text, replacing any earlier text under name.
void SetIntParam(CAppState& state, const std::string& name, int value);
// The decimal value of the text under name; 0 when there is none.
int GetIntParam(const CAppState& state, const std::string& name);

// A new state of the registered kind, named after it; null when unknown.
CAppState* MakeState(const std::string& name);
// Asks for the top state to be replaced by a new state of that name.
void RequestStateChange(const std::string& name);
// Asks for the top state to be replaced by state, which the stack then owns.
void RequestStateChange(CAppState* state);
// Asks the application to shut down.
void RequestShutDown();
