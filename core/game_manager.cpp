/*
 * Runs one match from saved progress to final ranking. Awake loads the saved values; Start gathers
 * props and tornadoes into two lists, names the bots and moves the tornadoes to one spawn point;
 * Update then drives the clock. When time runs out, EndMatch submits the player's count, announces
 * the end and sorts the tornado list. Absorbed props leave through RemoveFromAllObjects, which
 * takes them off the prop list before destroying them. Other code hears of ticks, the end and the
 * ranking through MatchEvents.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <utility>

#include "core/enemy_destroyer.h"
#include "core/match_events.h"
#include "core/player_mover.h"
#include "core/save_manager.h"
#include "core/stats.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/web/leaderboard_client.h"  // completes WebLeaderboard's member type
#include "platform/web/web_leaderboard.h"

namespace squall {

namespace {

const char* const kBotNames[] = {
    "Jeepe",    "Jan",       "Qurmban",   "Mazila",    "Cixiff",   "Erorleea",
    "Zit",      "Lentjo",    "Alidrnand", "Freseseth", "Helma",    "Qicedien",
    "Fringav",  "Kelennahe", "Etthie",    "Pafitesia", "Olylli",   "Leviak",
    "Mahevied", "Querowyn",  "Umispalen", "Are",       "Ndallyae", "Seriles",
    "Zisste87", "Ylon54",    "Tenjous65", "Kitala45",  "Gihisa78",
};

// Saved progress keys, each read and written with the project prefix in front.
std::string Key(const char* name) {
  return SaveManager::GetKeyProject() + name;
}

// The seconds a minute of the clock is worth once the first seconds have run out.
constexpr float kSecondsPerClockMinute = 59.0f;
constexpr int kBoostedStartLevel = 4;
constexpr int kBoostedStartLevelUps = 4;
constexpr int kBoostsPerCheatKey = 20;

}  // namespace

void GameManager::DeclareFields(Fields<GameManager>& f) {
  f.State("allObjectOnScene", &GameManager::allObjectOnScene)
      .State("playersOnScene", &GameManager::playersOnScene)
      .Setting("playerController", &GameManager::playerController)
      .Setting("dl", &GameManager::dl)
      .Setting("spawnPoints", &GameManager::spawnPoints)
      .State("spawn", &GameManager::spawn)
      .Setting("outsideTornado", &GameManager::outsideTornado)
      .Setting("insideTornado", &GameManager::insideTornado)
      .Setting("groundTornado", &GameManager::groundTornado)
      .Setting("names", &GameManager::names)
      .Setting("timerSeconds", &GameManager::timerSeconds)
      .Setting("timerMinuts", &GameManager::timerMinuts)
      .State("levelComplite", &GameManager::levelComplite)
      .State("playerName", &GameManager::playerName)
      .State("playerLvl", &GameManager::playerLvl)
      .State("addLvlBoost", &GameManager::addLvlBoost)
      .State("gameCount", &GameManager::gameCount)
      .Setting("maxLvl", &GameManager::maxLvl)
      .Setting("player", &GameManager::player)
      .Setting("scoreMultiplyCoef", &GameManager::scoreMultiplyCoef)
      .Setting("sizeLevelsOffset", &GameManager::sizeLevelsOffset);
}

GameManager::GameManager() : names(std::begin(kBotNames), std::end(kBotNames)) {}

// Field and store change together, here and in the setters below. The key spelling must match the
// one Awake reads, or saved names would fall back to "Player".
void GameManager::SetPlayerName(const std::string& value) {
  playerName = value;
  Preferences::Current().SetString(Key("PlayerNamer"), value);
}

void GameManager::SetPlayerLvl(int value) {
  playerLvl = value;
  Preferences::Current().SetInt(Key("PlayerLvl"), value);
}

void GameManager::SetAddLvlBoost(int value) {
  addLvlBoost = value;
  Preferences::Current().SetInt(Key("LvlBoost"), value);
}

void GameManager::SetGameCount(int value) {
  gameCount = value;
  Preferences::Current().SetInt(Key("GameCount"), value);
}

void GameManager::Awake() {
  PreferenceStore& store = Preferences::Current();
  playerName = store.GetString(Key("PlayerNamer"), "Player");
  addLvlBoost = store.GetInt(Key("LvlBoost"), 0);
  playerLvl = store.GetInt(Key("PlayerLvl"), 1);
  if (PlayerMover* move = FindObjectOfType<PlayerMover>()) player = move->transform();
}

void GameManager::Start() {
  // CheckBusterLvl dereferences playerController unchecked, so this exit has to come before it.
  if (!playerController) {
    Destroy(gameObject());
    return;
  }
  PaintPlayerTornado();
  // EnemyDestroyer::Awake sets the "Prop" tag, so this search belongs in Start, once the props
  // have woken.
  for (GameObject* prop : GameObject::FindGameObjectsWithTag("Prop")) {
    allObjectOnScene.emplace_back(prop);
  }
  // SetNames and SpawRand both walk playersOnScene, so it is filled before either is called.
  for (Stats* tornado : FindObjectsOfType<Stats>()) playersOnScene.emplace_back(tornado);
  PreferenceStore& store = Preferences::Current();
  gameCount = store.GetInt(Key("GameCount"), 0);
  // A saved RiseLvl of 1 buys one boosted start: it is reset to 0 right after use, so the next
  // match begins normally.
  if (store.GetInt(Key("RiseLvl"), 0) == 1) {
    CheckBusterLvl();
    store.SetInt(Key("RiseLvl"), 0);
  }
  StartRoutine(SetNames());
  // Order matters: SpawRand reads the point that RandSpawnPoint picks, and moves nothing if there
  // is none.
  RandSpawnPoint();
  SpawRand();
}

void GameManager::PaintPlayerTornado() {
  PreferenceStore& store = Preferences::Current();
  const glm::vec4 color{store.GetFloat(Key("RColor"), 1.0f), store.GetFloat(Key("GColor"), 0.5568f),
                        store.GetFloat(Key("BColor"), 0.0f), 1.0f};
  // Pointers avoid copying the refs, and an effect that is not assigned is skipped.
  for (const Ref<ParticleSystem>* effect : {&outsideTornado, &insideTornado, &groundTornado}) {
    if (ParticleSystem* e = effect->get()) {
      e->SetStartColor(color);
      e->Clear();
    }
  }
}

void GameManager::Update() {
  // Checked each frame because the player's tornado may go mid-match; the clock then stands still,
  // and EndMatch can rely on a live player.
  if (!playerController) return;
  if (!levelComplite) Timer();
  if (Input::GetKeyDown("R")) SetAddLvlBoost(addLvlBoost + kBoostsPerCheatKey);
}

// Either turns the minute over or checks for the end and ticks. With 1 minute and 0.01 s left, a
// 0.016 s frame leaves -0.006 s; the next frame sets 0 minutes and 59 s without firing
// clockTicked.
void GameManager::Timer() {
  if (timerMinuts > 0.0f && timerSeconds <= 0.0f) {
    // A minute boundary only turns the clock over; this frame does not tick.
    timerMinuts -= 1.0f;
    timerSeconds = kSecondsPerClockMinute;
    return;
  }
  // The end is tested before the tick, so the match ends on the frame after the seconds reach zero
  // or below. Without dl the clock just rests there.
  if (timerSeconds <= 0.0f && timerMinuts <= 0.0f && dl) EndMatch();
  if (timerSeconds > 0.0f) {
    timerSeconds -= Time::deltaTime();
    MatchEvents::clockTicked.Invoke();
  }
}

void GameManager::EndMatch() {
  Stats* playerTornado = playerController.get();
  // The board ranks players by what they swallowed this match: the saved level never rises, so
  // it would put every player on the same score.
  dl->AddScore(playerTornado->playerName, playerTornado->countItems);
  // Update stops calling Timer once this is set, so the score is submitted and the match counted
  // once.
  levelComplite = true;
  // Counted in the store itself: another copy of the game may have finished a match meanwhile.
  gameCount = Preferences::Current().AddInt(Key("GameCount"), 1);
  // Fired before the sort, so its listeners still see playersOnScene unranked; rankingReady
  // follows once the order is final.
  MatchEvents::matchEnded.Invoke();
  SetTableLeader();
}

void GameManager::CheckBusterLvl() {
  Stats* playerTornado = playerController.get();
  // The level is set before the loop, so all four UpdateSize calls start from a tornado already
  // raised to 4.
  playerTornado->lvl = kBoostedStartLevel;
  for (int i = 0; i < kBoostedStartLevelUps; ++i) playerTornado->UpdateSize();
}

// Gives each bot a different name by remembering the drawn indices. A repeated draw waits a frame
// before trying again, so naming can spread over several frames.
Routine GameManager::SetNames() {
  std::vector<int> used;
  const int nameCount = static_cast<int>(names.size());
  // An empty list would leave no valid index to draw.
  if (nameCount == 0) co_return;
  for (size_t i = 0; i < playersOnScene.size(); ++i) {
    if (!playersOnScene[i] ||
        Stats::OfKind(*playersOnScene[i]->gameObject(), TornadoKind::Player)) {
      continue;
    }
    int r = Random::Range(0, nameCount);
    while (std::find(used.begin(), used.end(), r) != used.end()) {
      co_await NextFrame{};
      r = Random::Range(0, nameCount);
    }
    used.push_back(r);
    // The bot may have gone while the draw waited for a free name.
    if (Stats* bot = playersOnScene[i].get()) {
      bot->playerName = names[static_cast<size_t>(r)];
      bot->SetNameText();
    }
  }
}

void GameManager::RandSpawnPoint() {
  if (spawnPoints.empty()) {
    Log::Error("GameManager: spawnPoints is empty; the tornadoes stay where the scene put them");
    return;
  }
  spawn = spawnPoints[static_cast<size_t>(Random::Range(0, static_cast<int>(spawnPoints.size())))];
}

void GameManager::SpawRand() {
  Transform* point = spawn.get();
  if (point == nullptr) return;
  for (const Ref<Stats>& tornado : playersOnScene) {
    if (tornado) tornado->transform()->SetPosition(point->position());
  }
}

// Sorts by countItems, highest first. The comparison looks reversed for an exchange sort, but j
// restarts at 0 on each pass: 3, 7, 5 is unchanged by the first pass, becomes 7, 3, 5 in the
// second and 7, 5, 3 in the third. Starting j at i + 1 would turn the order round.
void GameManager::SetTableLeader() {
  // A tornado that has gone from the scene ranks below every live one.
  auto items = [](const Ref<Stats>& tornado) { return tornado ? tornado->countItems : -1; };
  const size_t n = playersOnScene.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (items(playersOnScene[i]) > items(playersOnScene[j])) {
        std::swap(playersOnScene[i], playersOnScene[j]);
      }
    }
  }
  MatchEvents::rankingReady.Invoke();
}

void GameManager::RemoveFromAllObjects(GameObject* _obj) {
  if (_obj == nullptr) return;
  auto found = std::find(allObjectOnScene.begin(), allObjectOnScene.end(), _obj);
  // An object that is not on the list is still destroyed below.
  if (found != allObjectOnScene.end()) allObjectOnScene.erase(found);
  Destroy(_obj);
}

// Cashes in the props a tornado is still carrying, then switches it off. DetroyEnemy pays each
// prop's own destroyer, and children without an EnemyDestroyer are passed over.
void GameManager::DestroyEnemy(Stats* _destStat) {
  if (_destStat == nullptr) return;
  if (Transform* holder = _destStat->GetChildPropsTransform()) {
    for (int i = 0; i < holder->childCount(); ++i) {
      if (auto* prop = holder->GetChild(i)->GetComponent<EnemyDestroyer>()) prop->DetroyEnemy();
    }
  }
  _destStat->gameObject()->SetActive(false);
}

}  // namespace squall
