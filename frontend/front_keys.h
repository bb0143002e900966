#pragma once

#include <cstdint>
#include <string>

#include "core/save_manager.h"

namespace squall {

// A saved-progress key the front end reads and writes: its name after the project prefix, and
// the value a missing key reads as.
template <class V>
struct FrontKey {
  const char* name;
  V defaultValue;
};

// The keys of the menu and the shop.
namespace FrontKeys {
inline constexpr FrontKey<const char*> PlayerNamer{"PlayerNamer", "Player"};
inline constexpr FrontKey<int32_t> PlayerLvl{"PlayerLvl", 1};
inline constexpr FrontKey<int32_t> GameCount{"GameCount", 0};
inline constexpr FrontKey<int32_t> maxGameCount{"maxGameCount", 50};
inline constexpr FrontKey<float> RColor{"RColor", 1.0f};
inline constexpr FrontKey<float> GColor{"GColor", 0.5568f};
inline constexpr FrontKey<float> BColor{"BColor", 0.0f};
inline constexpr FrontKey<int32_t> LvlBoost{"LvlBoost", 0};
inline constexpr FrontKey<int32_t> RiseLvl{"RiseLvl", 0};
// A colour's unlock flag is named by the colour's index in decimal, right after the prefix
// (colour 12: prefix + "12"); 1 means unlocked, a missing key or anything else locked.
inline std::string ColorUnlockedName(int index) {
  return std::to_string(index);
}
inline constexpr int32_t kColorUnlocked = 1;
}  // namespace FrontKeys

inline int32_t Read(const FrontKey<int32_t>& key) {
  return SaveManager::GetKey(key.name, key.defaultValue);
}
inline float Read(const FrontKey<float>& key) {
  return SaveManager::GetKey(key.name, key.defaultValue);
}
inline std::string Read(const FrontKey<const char*>& key) {
  return SaveManager::GetKey(key.name, std::string(key.defaultValue));
}

}  // namespace squall
