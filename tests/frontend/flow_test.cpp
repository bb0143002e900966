// The shop and the match agree: what the shop saves is what the next match plays with.
#include <gtest/gtest.h>

#include <string>

#include "actors/player_controller.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/save_manager.h"
#include "frontend/shop_panel.h"
#include "game_scenes.h"
#include "platform/fx/particle_system.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/game_object.h"

namespace squall {
namespace {

struct MatchCase {
  const char* name;
  int colour;       // carousel index played with
  bool raised;      // the raised start bought
  int boostsSaved;  // stock before the shop
};

const MatchCase kMatches[] = {
    {"free colour, plain start", 0, false, 0},
    {"fourth colour, raised start, boosts in stock", 3, true, 7},
    {"last colour, boosts in stock", 9, false, 2},
};

TEST(ShopToMatchTest, ColourBoostsAndRaisedStartReachTheNextMatch) {
  for (const MatchCase& c : kMatches) {
    SCOPED_TRACE(c.name);
    GameScenes s("Shop", [&] { SaveManager::Write(SaveKeys::levelBoosts, c.boostsSaved); });
    s.Frames(2);
    ShopPanel& shop = *s.Object("Shop")->GetComponent<ShopPanel>();
    for (int i = 0; i < c.colour; ++i) shop.RightButton();
    const glm::vec4 chosen = shop.tornadoColors[static_cast<size_t>(c.colour)];
    shop.OpenItem();
    if (c.raised) {
      shop.StartWithLvl();
    } else {
      shop.PlayButton();
    }
    s.Frames(1);
    ASSERT_EQ(s.Press("Canvas/ChooseLevel/Locations/Arena"), "");
    ASSERT_TRUE(s.RunUntilLoaded("Arena"));
    s.Frames(2);
    const glm::vec4 painted{chosen.r, chosen.g, chosen.b, 1.0f};
    for (const char* effect : {"Player", "Player/TornadoBorders 1", "Player/Ground"}) {
      EXPECT_EQ(s.Object(effect)->GetComponent<ParticleSystem>()->startColor(), painted) << effect;
    }
    EXPECT_EQ(s.TextAt("Canvas/LvlPlus/LvlPlusButton/Count"), std::to_string(c.boostsSaved));
    EXPECT_EQ(s.player().lvl, c.raised ? 8 : 1);
    EXPECT_EQ(s.SavedInt(SaveKeys::boostedStart.name, 0), 0)
        << "the raised start is spent by the match";
    // The next match of the same location starts plainly again.
    s.engine.RequestSceneLoad("Arena");
    s.Frames(3);
    EXPECT_EQ(s.player().lvl, 1);
  }
}

}  // namespace
}  // namespace squall
