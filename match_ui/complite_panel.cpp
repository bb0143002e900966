/*
 * Fills the results table when the ranking event arrives, marks the player's row and leads on to a
 * replay. SetLeader writes one row per entry of playersOnScene, then HighlightPlayer finds the
 * player among them and stores the place line in localPlace_. Until that is set Update does
 * nothing; afterwards it polls the leaderboard and adds the world rank. The continue button hides
 * the panel and hands over to the connecting screen.
 */
#include "match_ui/complite_panel.h"

#include <string>

#include "actors/player_controller.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "frontend/connecting_server.h"
#include "match_ui/hud_text.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

namespace {

Text* LabelOf(Transform& row, const char* child) {
  Transform* cell = row.Find(child);
  return cell != nullptr ? cell->GetComponent<Text>() : nullptr;
}

void SetLabel(Transform& row, const char* child, const std::string& value) {
  // A row without this child, or a child without a Text, is left as it is.
  if (Text* label = LabelOf(row, child)) label->text = value;
}

// English ordinals: 1st, 2nd, 3rd, 4th … 11th, 12th, 13th … 21st.
std::string Ordinal(int n) {
  static const char* const kSuffix[] = {"th", "st", "nd", "rd"};
  const int lastTwo = n % 100, last = n % 10;
  // The teens are tested on the last two digits, so 111 gives "111th" while 101 gives "101st";
  // index 0 is the suffix for everything outside 1 to 3.
  const bool teen = lastTwo >= 11 && lastTwo <= 13;
  return std::to_string(n) + kSuffix[!teen && last >= 1 && last <= 3 ? last : 0];
}

}  // namespace

void ComplitePanel::DeclareFields(Fields<ComplitePanel>& f) {
  f.Setting("continueButton", &ComplitePanel::continueButton)
      .Setting("parentPlayerStats", &ComplitePanel::parentPlayerStats)
      .Setting("connecting", &ComplitePanel::connecting)
      .Setting("placeText", &ComplitePanel::placeText)
      .Setting("ownRowColor", &ComplitePanel::ownRowColor)
      .Setting("ownNameColor", &ComplitePanel::ownNameColor);
}

void ComplitePanel::Awake() {
  if (!singleton) singleton = this;
  Listen(MatchEvents::rankingReady, [this] {
    // Another live panel may hold the singleton; then this one ignores the event.
    if (singleton.get() == this) SetLeader();
  });
}

void ComplitePanel::Start() {
  if (continueButton) Listen(continueButton->onClick, [this] { ContinueButton(); });
}

void ComplitePanel::Update() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || !gm->dl || localPlace_.empty()) return;
  std::string rank = gm->dl->RankText();
  if (rank.empty() || rank == worldRank_) return;
  worldRank_ = rank;
  // Built from localPlace_ and not from the text on screen, so a changed rank replaces the old one
  // instead of being added after it.
  if (Text* line = placeText.get()) line->text = localPlace_ + "   " + rank;
}

void ComplitePanel::ContinueButton() {
  PlayButton();
}

// Replays the same location through the connecting screen, which lies outside this panel so it
// keeps running once the panel is hidden.
void ComplitePanel::PlayButton() {
  gameObject()->SetActive(false);
  // With no connecting screen set, the press just closes the panel.
  if (!connecting) return;
  connecting->gameObject()->SetActive(true);
  connecting->StartTimer(SceneManager::ActiveSceneName());
}

// Row i shows players[i] in the order given: nothing is sorted here, so playersOnScene must
// already be ranked when this runs.
void ComplitePanel::SetLeader() {
  if (!parentPlayerStats) return;
  const std::vector<Ref<Stats>>& players = GameManager::Instance()->playersOnScene;
  Transform* rows = parentPlayerStats->transform();
  for (size_t i = 0; i < players.size(); ++i) {
    if (static_cast<int>(i) >= rows->childCount()) {
      Log::Warning("ComplitePanel: " + std::to_string(players.size()) + " tornadoes but only " +
                   std::to_string(rows->childCount()) + " rows under '" +
                   parentPlayerStats->Path() + "'");
      return;
    }
    Transform& row = *rows->GetChild(static_cast<int>(i));
    const Stats* tornado = players[i].get();
    // An empty slot still uses up its row, which keeps row numbers equal to places.
    if (tornado == nullptr) continue;
    SetLabel(row, "PlayerName", tornado->playerName);
    SetLabel(row, "Lvl", std::to_string(tornado->countItems));
  }
  HighlightPlayer();
}

// A translation may use {place} for the English ordinal or {n} for the bare number: place 2 of 9
// gives "2nd of 9" from the fallback, and "2/9" from a pattern "{n}/{count}".
std::string ComplitePanel::PlaceLine(int place, int count) {
  std::string line = HudText("PlaceOf", "{place} of {count}");
  line = Fill(line, "place", Ordinal(place));
  line = Fill(line, "n", std::to_string(place));
  return Fill(line, "count", std::to_string(count));
}

void ComplitePanel::HighlightPlayer() {
  const GameManager* gm = GameManager::Instance();
  const std::vector<Ref<Stats>>& players = gm->playersOnScene;
  const Stats* own = gm->playerController.get();
  Transform* rows = parentPlayerStats->transform();
  for (size_t i = 0; i < players.size() && static_cast<int>(i) < rows->childCount(); ++i) {
    // The null test on own matters: without it an empty slot would match a missing player and be
    // highlighted.
    if (own == nullptr || players[i].get() != own) continue;
    Transform& row = *rows->GetChild(static_cast<int>(i));
    if (Image* back = row.GetComponent<Image>()) back->color = ownRowColor;
    if (Text* name = LabelOf(row, "PlayerName")) name->color = ownNameColor;
    if (Text* score = LabelOf(row, "Lvl")) score->color = ownNameColor;
    // The index counts from 0 and the place from 1, so the entry at index 1 among 9 is second.
    localPlace_ = PlaceLine(static_cast<int>(i) + 1, static_cast<int>(players.size()));
    if (Text* line = placeText.get()) line->text = localPlace_;
  }
}

}  // namespace squall
