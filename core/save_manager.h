#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/save_keys.h"
#include "core/singleton.h"
#include "platform/data/fields.h"
#include "platform/device/log.h"
#include "platform/prefs/preferences.h"

namespace squall {

enum class TypeOfKey : int32_t { INTEGER = 0, FLOAT = 1, STRING = 2 };

// The keeper of saved progress: supplies the project key prefix and a typed wrapper around the
// preference store. The first SaveManager created becomes persistent and serves every later
// scene; copies placed in later scenes remove themselves.
class SaveManager : public Singleton<SaveManager> {
 public:
  static void DeclareFields(Fields<SaveManager>& f);

  TypeOfKey enKeyType = TypeOfKey::INTEGER;
  bool isBanSave = false;
  std::string nameProject;
  std::string key;
  std::string value;
  static inline bool isDeleteObject = false;

  static std::string GetKeyProject();

  // A key of the saved-progress table (core/save_keys.h), under the project prefix; a key never
  // written reads as the table's default. Writes go to the store at once: the match keeps its
  // progress whatever isBanSave says, which only holds back SetKey.
  static int32_t Read(const SaveKey<int32_t>& key);
  static float Read(const SaveKey<float>& key);
  static std::string Read(const SaveKey<std::string_view>& key);
  static void Write(const SaveKey<int32_t>& key, int32_t value);
  static void Write(const SaveKey<float>& key, float value);
  static void Write(const SaveKey<std::string_view>& key, std::string_view value);
  // Adds `delta` in the store itself (another copy of the game may write the same key) and
  // returns the sum.
  static int32_t Add(const SaveKey<int32_t>& key, int32_t delta);

  static bool HasKey(std::string_view _key);
  static void DeleteKey(std::string_view _key);
  static int32_t GetKey(std::string_view _key, int32_t _defaultValue);
  static float GetKey(std::string_view _key, float _defaultValue);
  static std::string GetKey(std::string_view _key, const std::string& _defaultValue);

  // Writes prefix + _key; integers, floats and strings only, and nothing while isBanSave is set.
  template <class V>
  static void SetKey(std::string_view _key, const V& _value);

  // Development-time key tools: the key is this object's own prefix + _key; they report through
  // the log. EditorGetKey reads the value as enKeyType.
  template <class V>
  void EditorAddKey(std::string_view _key, const V& _value);
  void EditorGetKey(std::string_view _key);
  void EditorDeleteKey(std::string_view _key);

  void Awake() override;

 private:
  template <class V>
  static bool WriteTyped(const std::string& storedKey, const V& _value);
};

template <class V>
bool SaveManager::WriteTyped(const std::string& storedKey, const V& _value) {
  PreferenceStore& store = Preferences::Current();
  if constexpr (std::is_same_v<V, int32_t>) {
    store.SetInt(storedKey, _value);
  } else if constexpr (std::is_same_v<V, float>) {
    store.SetFloat(storedKey, _value);
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    store.SetString(storedKey, std::string_view(_value));
  } else {
    return false;  // no other type is stored
  }
  return true;
}

template <class V>
void SaveManager::SetKey(std::string_view _key, const V& _value) {
  if (Instance()->isBanSave) return;
  WriteTyped(GetKeyProject() + std::string(_key), _value);
}

template <class V>
void SaveManager::EditorAddKey(std::string_view _key, const V& _value) {
  if (WriteTyped(nameProject + std::string(_key), _value)) Log::Info("Ключ создан");
}

}  // namespace squall
