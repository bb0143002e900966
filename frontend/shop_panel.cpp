/*
 * Runs the shop around one shared value, currentIndex, the position of the colour on show. The
 * arrows move it and UpdateItems then brings the unlock button, the way onward and the preview in
 * line with it. Locked colours and boosters go through OfferVideo, which calls the matching reward
 * method later. PlayButton ends the visit to the shop pages by saving the colour and opening the
 * location choice. Unlocks and boosts are saved as they are earned, but a colour that was only
 * looked at is not.
 */
#include "frontend/shop_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ads/ads_manager.h"
#include "core/save_keys.h"
#include "core/save_manager.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"

namespace squall {

namespace {

// This and OnClick pass over an unset reference, so a scene can leave out a page or a button.
void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}

void OnClick(const Ref<Button>& button, Action action) {
  if (button) button->onClick.AddListener(std::move(action));
}

}  // namespace

void ShopPanel::DeclareFields(Fields<ShopPanel>& f) {
  f.Setting("plusPanelQuest", &ShopPanel::plusPanelQuest)
      .Setting("plusQuest", &ShopPanel::plusQuest)
      .State("currentIndex", &ShopPanel::currentIndex)
      .Setting("goBustersButton", &ShopPanel::goBustersButton)
      .Setting("menuButton", &ShopPanel::menuButton)
      .Setting("rightButton", &ShopPanel::rightButton)
      .Setting("leftButton", &ShopPanel::leftButton)
      .Setting("buttonAds", &ShopPanel::buttonAds)
      .Setting("playButton", &ShopPanel::playButton)
      .Setting("shopPanel", &ShopPanel::shopPanel)
      .Setting("bustersPanel", &ShopPanel::bustersPanel)
      .Setting("busterButton", &ShopPanel::busterButton)
      .Setting("startWithLvl", &ShopPanel::startWithLvl)
      .Setting("bustersMenuButton", &ShopPanel::bustersMenuButton)
      .Setting("chooseLevelPanel", &ShopPanel::chooseLevelPanel)
      .Setting("tornadoColors", &ShopPanel::tornadoColors)
      .State("colorTornado", &ShopPanel::colorTornado)
      .State("addLvlBoost", &ShopPanel::addLvlBoost)
      .Setting("outsideParticle", &ShopPanel::outsideParticle)
      .Setting("insideParticle", &ShopPanel::insideParticle)
      .Setting("lvlBoostText", &ShopPanel::lvlBoostText);
}

void ShopPanel::SetColorTornado(glm::vec4 value) {
  colorTornado = value;
  SaveManager::Write(SaveKeys::tornadoRed, value.r);
  SaveManager::Write(SaveKeys::tornadoGreen, value.g);
  SaveManager::Write(SaveKeys::tornadoBlue, value.b);
}

void ShopPanel::SetAddLvlBoost(int value) {
  addLvlBoost = value;
  SaveManager::Write(SaveKeys::levelBoosts, value);
  // Redrawn here so that every change made through the setter reaches the label.
  ShowBoosts();
}

void ShopPanel::ShowBoosts() {
  if (lvlBoostText) lvlBoostText->text = std::to_string(addLvlBoost);
}

void ShopPanel::Awake() {
  // A second panel does not displace a live one. Once the registered panel is gone, the next to
  // awake takes its place.
  if (!singleton) singleton = this;
}

void ShopPanel::Start() {
  // Assigned directly, since the setter would write the same values back. The carousel does not
  // move to this colour.
  colorTornado = {SaveManager::Read(SaveKeys::tornadoRed),
                  SaveManager::Read(SaveKeys::tornadoGreen),
                  SaveManager::Read(SaveKeys::tornadoBlue), 1.0f};
  OnClick(goBustersButton, [this] { GoBustersButton(); });
  OnClick(menuButton, [this] { MenuButton(); });
  OnClick(plusQuest, [this] {
    if (plusPanelQuest && !plusPanelQuest->activeInHierarchy()) plusPanelQuest->SetActive(true);
  });
  addLvlBoost = SaveManager::Read(SaveKeys::levelBoosts);
  ShowBoosts();
  OnClick(rightButton, [this] { RightButton(); });
  OnClick(leftButton, [this] { LeftButton(); });
  OnClick(playButton, [this] { PlayButton(); });
  OnClick(bustersMenuButton, [this] { BustersMenuButton(); });
  // The first colour is free: unlocked on the first visit.
  if (!OpenCheck()) OpenItem();
  OnClick(buttonAds, [this] { AdsButton(); });
  // OpenItem refreshes the page itself, but it does not run when the colour was already unlocked,
  // so this call covers that case.
  UpdateItems();
  OnClick(busterButton, [this] { OfferVideo(&ShopPanel::ButtonAdsBuster); });
  OnClick(startWithLvl, [this] { OfferVideo(&ShopPanel::StartWithLvl); });
}

// Compares with the one value OpenItem writes; anything else counts as locked.
bool ShopPanel::OpenCheck() const {
  return SaveManager::GetKey(SaveKeys::colorUnlockedName(currentIndex), 0) ==
         SaveKeys::kColorUnlocked;
}

void ShopPanel::OpenItem() {
  SaveManager::SetKey(SaveKeys::colorUnlockedName(currentIndex), SaveKeys::kColorUnlocked);
  UpdateItems();
}

void ShopPanel::UpdateItems() {
  const bool open = OpenCheck();
  if (buttonAds) buttonAds->gameObject()->SetActive(!open);
  if (goBustersButton) goBustersButton->interactable = open;
  SetParticleTornado();
}

void ShopPanel::SetParticleTornado() {
  if (tornadoColors.empty()) return;
  // Relies on the index staying within the list, which LeftButton and RightButton ensure by
  // wrapping.
  const glm::vec4 color = tornadoColors[static_cast<size_t>(currentIndex)];
  for (const Ref<ParticleSystem>* effect : {&outsideParticle, &insideParticle}) {
    if (ParticleSystem* e = effect->get()) {
      e->SetStartColor(color);
      // Removes the particles already in the air, which would otherwise keep the previous colour
      // until they died.
      e->Clear();
    }
  }
}

void ShopPanel::RightButton() {
  ++currentIndex;
  // With three colours, 2 steps to 3 and wraps to 0. The cast matters for an empty list: the limit
  // becomes -1 and the index returns to 0, where an unsigned size minus one would be huge.
  if (currentIndex > static_cast<int>(tornadoColors.size()) - 1) currentIndex = 0;
  UpdateItems();
}

void ShopPanel::LeftButton() {
  --currentIndex;
  // With three colours, 0 steps to -1 and wraps to 2. For an empty list, max keeps the index at 0
  // instead of -1.
  if (currentIndex < 0) currentIndex = std::max(0, static_cast<int>(tornadoColors.size()) - 1);
  UpdateItems();
}

void ShopPanel::AdsButton() {
  OfferVideo(&ShopPanel::OpenItem);
}

// The reward comes later, when the video has been watched: by then the carousel may have moved
// (the reward takes the colour on show then), or the shop may be gone (then nothing happens).
void ShopPanel::OfferVideo(void (ShopPanel::*reward)()) {
  // Only the first callback grants the reward. The other two just close the question panel and use
  // nothing of the shop, so they hold no reference to it.
  AdsManager::ShowRewardedVideo(
      [self = Ref<ShopPanel>(this), reward] {
        if (self) (self.get()->*reward)();
      },
      [] { AdsManager::CloseCurrentPanelQuestion(); },
      [] { AdsManager::CloseCurrentPanelQuestion(); }, false);
}

void ShopPanel::GoBustersButton() {
  Show(bustersPanel, true);
  Show(shopPanel, false);
}

void ShopPanel::BustersMenuButton() {
  Show(shopPanel, true);
  Show(bustersPanel, false);
}

void ShopPanel::ButtonAdsBuster() {
  SetAddLvlBoost(addLvlBoost + 1);
}

void ShopPanel::StartWithLvl() {
  SaveManager::Write(SaveKeys::boostedStart, 1);
  PlayButton();
}

void ShopPanel::PlayButton() {
  if (singleton && !tornadoColors.empty()) {
    // The index comes from this panel, but the colour is stored through the registered one.
    singleton->SetColorTornado(tornadoColors[static_cast<size_t>(currentIndex)]);
  }
  // Both pages are hidden because this also runs as the end of StartWithLvl, whose button offers a
  // booster.
  Show(bustersPanel, false);
  Show(chooseLevelPanel, true);
  Show(shopPanel, false);
}

void ShopPanel::MenuButton() {
  SceneManager::LoadScene("Menu");
}

}  // namespace squall
