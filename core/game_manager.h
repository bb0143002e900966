#pragma once

#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/data/fields.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace squall {

class GameObject;
class ParticleSystem;
class Stats;
class Transform;
class WebLeaderboard;

// The match manager: reads saved progress, sets the match up at its first frame, runs the match
// clock every frame, and at the end reports the result, counts the game, ranks the tornadoes and
// opens the results. Its scene object is named "GameManager".
class GameManager : public Singleton<GameManager> {
 public:
  static void DeclareFields(Fields<GameManager>& f);
  GameManager();

  std::vector<Ref<GameObject>> allObjectOnScene;
  std::vector<Ref<Stats>> playersOnScene;
  // The player's tornado (the actors' PlayerController).
  Ref<Stats> playerController;
  Ref<WebLeaderboard> dl;
  std::vector<Ref<Transform>> spawnPoints;
  Ref<ParticleSystem> outsideTornado;
  Ref<ParticleSystem> insideTornado;
  Ref<ParticleSystem> groundTornado;
  std::vector<std::string> names;
  float timerSeconds = 0.0f;
  float timerMinuts = 0.0f;
  bool levelComplite = false;
  int maxLvl = 8;
  Ref<Transform> player;
  float scoreMultiplyCoef = 8.0f;
  std::vector<float> sizeLevelsOffset;

  // Persisted properties: each setter stores the field and writes the store at once.
  const std::string& PlayerName() const { return playerName; }
  void SetPlayerName(const std::string& value);
  int PlayerLvl() const { return playerLvl; }
  void SetPlayerLvl(int value);
  int AddLvlBoost() const { return addLvlBoost; }
  void SetAddLvlBoost(int value);
  int GameCount() const { return gameCount; }
  void SetGameCount(int value);

  void Awake() override;
  void Start() override;
  void Update() override;

  // One step of the match clock: minutes turn over into 59 seconds, the seconds run down, and
  // the match ends on the first frame that finds both at zero (only with dl set).
  void Timer();
  // The boosted start: the player's tornado goes to level 8 through four level-ups from 4.
  void CheckBusterLvl();
  // Gives every bot a distinct name from `names`; a repeated draw waits one frame.
  Routine SetNames();
  void RandSpawnPoint();
  // Puts every tornado on the chosen spawn point.
  void SpawRand();
  // Ranks playersOnScene by absorbed props, most first, then tells the results (rankingReady).
  void SetTableLeader();
  // Takes an absorbed prop off allObjectOnScene and destroys it (at the end of the frame).
  void RemoveFromAllObjects(GameObject* _obj);
  // Pays out every prop `_destStat` holds, then deactivates that tornado.
  void DestroyEnemy(Stats* _destStat);

 private:
  void PaintPlayerTornado();
  void EndMatch();

  Ref<Transform> spawn;
  std::string playerName;
  int playerLvl = 1;
  int addLvlBoost = 0;
  int gameCount = 0;
};

}  // namespace squall
