#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class GameObject;
class ParticleSystem;
class Text;

// The shop's controller. Three pages replace one another: the colour carousel with its live
// preview tornado (locked colours are unlocked by a rewarded video), the boosters page (a level
// boost or a raised start, each for a video) and the location choice. It saves the chosen colour
// and the boost stock, and sets the one-shot raised start, for the next match to read.
class ShopPanel : public Component {
 public:
  static void DeclareFields(Fields<ShopPanel>& f);

  Ref<GameObject> plusPanelQuest;
  Ref<Button> plusQuest;
  Ref<Button> goBustersButton;
  Ref<Button> menuButton;
  Ref<Button> rightButton;
  Ref<Button> leftButton;
  Ref<Button> buttonAds;
  Ref<Button> playButton;
  Ref<GameObject> shopPanel;
  Ref<GameObject> bustersPanel;
  Ref<Button> busterButton;
  Ref<Button> startWithLvl;
  Ref<Button> bustersMenuButton;
  Ref<GameObject> chooseLevelPanel;
  std::vector<glm::vec4> tornadoColors;
  // The registered panel: the first live one. Each visit of the shop registers its own.
  static inline Ref<ShopPanel> singleton;
  Ref<ParticleSystem> outsideParticle;
  Ref<ParticleSystem> insideParticle;
  // Shows the boost stock; kept up to date by AddLvlBoost's setter. Optional.
  Ref<Text> lvlBoostText;

  // Persisted properties: each setter stores the field and writes the store at once. The colour
  // is saved without its alpha.
  glm::vec4 ColorTornado() const { return colorTornado; }
  void SetColorTornado(glm::vec4 value);
  int AddLvlBoost() const { return addLvlBoost; }
  void SetAddLvlBoost(int value);
  int CurrentIndex() const { return currentIndex; }

  void Awake() override;
  void Start() override;

  // Whether the colour on show is unlocked.
  bool OpenCheck() const;
  // Unlocks the colour on show and refreshes the page.
  void OpenItem();
  // The unlock button shows only on a locked colour; going on needs an unlocked one.
  void UpdateItems();
  // Colours the preview with the colour on show, at once.
  void SetParticleTornado();
  void LeftButton();
  void RightButton();
  // Offers the unlock video for the colour on show.
  void AdsButton();
  void GoBustersButton();
  void BustersMenuButton();
  // One more level boost, saved at once.
  void ButtonAdsBuster();
  // The next match starts raised; then as PlayButton.
  void StartWithLvl();
  // Saves the colour on show and opens the location choice.
  void PlayButton();
  void MenuButton();

 private:
  // Offers a rewarded video whose reward runs `reward` on this panel, if it is still there.
  void OfferVideo(void (ShopPanel::*reward)());
  void ShowBoosts();

  int currentIndex = 0;
  glm::vec4 colorTornado{1.0f, 0.5568f, 0.0f, 1.0f};
  int addLvlBoost = 0;
};

}  // namespace squall
