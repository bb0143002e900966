#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace squall {

// One key of saved progress: its name in the store (the project prefix goes in front), and the
// value it reads as while it has never been written. The type is the key's type in the store.
template <class T>
struct SaveKey {
  std::string_view name;
  T fallback;
};

// Every saved-progress key of the game, in one table: SaveManager reads and writes them
// (SaveManager::Read, Write, Add) for the match manager, the menu and the shop. A key's name is
// written here and nowhere else; a new key is a new row.
struct SaveKeys {
  //                                              name in the store   default
  static constexpr SaveKey<std::string_view> playerName{"PlayerNamer", "Player"};
  static constexpr SaveKey<int32_t> playerLevel{"PlayerLvl", 1};
  static constexpr SaveKey<int32_t> levelBoosts{"LvlBoost", 0};
  static constexpr SaveKey<int32_t> gameCount{"GameCount", 0};
  // The game count at which the menu's progress bar is full; it moves on once reached.
  static constexpr SaveKey<int32_t> maxGameCount{"maxGameCount", 50};
  // 1: the next match starts with the boosted level-ups, once.
  static constexpr SaveKey<int32_t> boostedStart{"RiseLvl", 0};
  // The colour of the player's tornado.
  static constexpr SaveKey<float> tornadoRed{"RColor", 1.0f};
  static constexpr SaveKey<float> tornadoGreen{"GColor", 0.5568f};
  static constexpr SaveKey<float> tornadoBlue{"BColor", 0.0f};
  // The target of the menu's games-played bar; it moves up by 100 once reached.
  static constexpr SaveKey<int32_t> gamesTarget{"maxGameCount", 50};
  // A shop colour's unlock flag, one per colour: named by the colour's index in decimal
  // (colour 12: "12"), an integer that reads 0 until written; kColorUnlocked means unlocked.
  static std::string colorUnlockedName(int index) { return std::to_string(index); }
  static constexpr int32_t kColorUnlocked = 1;
  // The settings panel's two switches: 1 on, 0 off.
  static constexpr SaveKey<int32_t> soundOn{"SoundOn", 1};
  static constexpr SaveKey<int32_t> musicOn{"MusicOn", 1};

  // The names of every row, for tools and checks that walk the whole table.
  static constexpr std::string_view names[] = {
      playerName.name,   playerLevel.name, levelBoosts.name,  gameCount.name,
      boostedStart.name, tornadoRed.name,  tornadoGreen.name, tornadoBlue.name,
      gamesTarget.name,  soundOn.name,     musicOn.name,
  };
};

}  // namespace squall
