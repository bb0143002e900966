/*
 * Gives saved-progress rows second names for front-end code. Each key alias is a reference to the
 * row in SaveKeys, not a copy, so a change to a row there reaches its users here.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/save_keys.h"
#include "core/save_manager.h"

namespace squall {

// The menu's and the shop's names for rows of the saved-progress table (core/save_keys.h).
namespace FrontKeys {
inline constexpr const SaveKey<std::string_view>& PlayerNamer = SaveKeys::playerName;
inline constexpr const SaveKey<int32_t>& PlayerLvl = SaveKeys::playerLevel;
inline constexpr const SaveKey<int32_t>& GameCount = SaveKeys::gameCount;
inline constexpr const SaveKey<int32_t>& maxGameCount = SaveKeys::maxGameCount;
inline constexpr const SaveKey<float>& RColor = SaveKeys::tornadoRed;
inline constexpr const SaveKey<float>& GColor = SaveKeys::tornadoGreen;
inline constexpr const SaveKey<float>& BColor = SaveKeys::tornadoBlue;
inline constexpr const SaveKey<int32_t>& LvlBoost = SaveKeys::levelBoosts;
inline constexpr const SaveKey<int32_t>& RiseLvl = SaveKeys::boostedStart;
inline std::string ColorUnlockedName(int index) {
  return SaveKeys::ColorUnlockedName(index);
}
inline constexpr int32_t kColorUnlocked = SaveKeys::kColorUnlocked;
}  // namespace FrontKeys

// The key's type picks V, so callers never spell it. The plain auto return drops a reference, so a
// caller gets a value.
template <class V>
auto Read(const SaveKey<V>& key) {
  return SaveManager::Read(key);
}

}  // namespace squall
