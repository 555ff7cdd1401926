#pragma once
// Spawning: the one piece of the part flow that runs inside the floor
// objects' fixed steps. The rest of the flow is GSGame's (PartFlow.cpp).

#include "game/ConveyorPaths.h"
#include "game/GameObject.h"

// Seconds between two halves from a spawner.
constexpr float SpawnInterval = 5.0f;
// Pixels per second along the belts.
constexpr float BeltSpeed = 40.0f;

class IFloorHost;

// Runs the spawner's timer by seconds; every 5 s it appends a new part with
// its current recipe at the start of its path and plays "Form".
void RunSpawner(CGameObject& spawner, const ConveyorPaths& paths, PartList& parts, float seconds,
                IFloorHost& host);
