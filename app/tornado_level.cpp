/*
 * Raises a named tornado in the current match to a given level and can move it as well. The scene,
 * the name and the level range are checked before anything changes, so a refused request leaves
 * the match as it was and explains itself in the error text.
 */
#include "app/tornado_level.h"

#include "actors/player_name_draw.h"
#include "core/game_manager.h"
#include "core/stats.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

Stats* FindTornado(const GameManager& match, const std::string& name) {
  for (const Ref<Stats>& ref : match.playersOnScene) {
    Stats* tornado = ref.get();
    // Empty references in the list are skipped. The first match in list order wins when two
    // tornadoes answer to one name.
    if (tornado == nullptr) continue;
    const bool player = tornado->Kind() == TornadoKind::Player;
    if ((name == "player" && player) || tornado->gameObject()->name() == name ||
        (!tornado->playerName.empty() && tornado->playerName == name)) {
      return tornado;
    }
  }
  return nullptr;
}

}  // namespace

bool SetTornadoLevel(const std::string& name, int level, const glm::vec2* place,
                     std::string& error) {
  const GameManager* match = GameManager::Instance();
  if (match == nullptr || match->playersOnScene.empty()) {
    error = "set-level: this scene has no match";
    return false;
  }
  Stats* tornado = FindTornado(*match, name);
  if (tornado == nullptr) {
    error = "set-level: no tornado '" + name +
            "' in the match (player, an object's name, or a label's)";
    return false;
  }
  // Asking for the current level is allowed and then just moves the tornado. The loop below relies
  // on UpdateSize raising the level until it gets there.
  if (level > match->maxLvl || level < tornado->lvl) {
    error = "set-level: " + name + " is level " + std::to_string(tornado->lvl) +
            "; it can go up to " + std::to_string(match->maxLvl) + ", never down";
    return false;
  }
  while (tornado->lvl < level) tornado->UpdateSize();
  if (place != nullptr) {
    Transform* at = tornado->transform();
    // The place's second value is world z; the height is kept.
    at->SetPosition({place->x, at->position().y, place->y});
    // The name goes along at once rather than trailing across the map.
    TextMesh* name = tornado->playerNameText.get();
    const PlayerNameDraw* follow = name ? name->GetComponent<PlayerNameDraw>() : nullptr;
    if (follow != nullptr) name->transform()->SetPosition(at->position() + follow->offset);
  }
  return true;
}

}  // namespace squall
