#pragma once

namespace squall {

class Engine;

// One straight run on a loaded match location, with its own tornado data: the player's tornado
// at `playerLevel` runs along X, away from a bot at `botLevel` that starts 12 units behind it.
// The props and the other bots are put away first, so nothing else grows, blocks or catches.
// After the first second and a half both run at full speed (the bot accelerates); the speeds
// and the change of the gap are taken over the 2.5 s after that. The scene is left changed:
// load it again for another run.
enum class ChaseBot { Slowest, Fastest };  // by the bot's speed at level 1

struct ChaseRun {
  bool ran = false;      // false when the scene has no match or no bot
  float botBase = 0.0f;  // the bot's speed at level 1, from the scene
  float playerSpeed = 0.0f;
  float botSpeed = 0.0f;
  float gapGain = 0.0f;  // how much the gap grew; below zero the bot closes in
  bool caught = false;   // the bot swallowed the player during the run
};

ChaseRun RunChase(Engine& engine, int playerLevel, int botLevel, ChaseBot which);

}  // namespace squall
