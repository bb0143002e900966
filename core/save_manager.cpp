/*
 * Turns each read, write or delete of saved progress into one access to the current preference
 * store, under the project prefix joined to the key's name. The static calls take that prefix from
 * the singleton through GetKeyProject, so they may create the instance on first use. The Editor
 * methods use their own object's nameProject instead and report through the log. Nothing is cached
 * here, so each read asks the store again.
 */
#include "core/save_manager.h"

#include <cstdio>

#include "platform/device/log.h"

namespace squall {

void SaveManager::DeclareFields(Fields<SaveManager>& f) {
  // isDeleteObject is static and has no pointer-to-member, so a lambda that ignores its object
  // supplies it.
  f.Setting("enKeyType", &SaveManager::enKeyType)
      .Setting("isBanSave", &SaveManager::isBanSave)
      .Setting("nameProject", &SaveManager::nameProject)
      .Setting("key", &SaveManager::key)
      .Setting("value", &SaveManager::value)
      .Computed("isDeleteObject", [](const SaveManager&) { return isDeleteObject; });
}

void SaveManager::Awake() {
  // The flag is static and outlives any one object, so a later copy finds it set; returning here
  // keeps that copy from being marked persistent too.
  if (isDeleteObject) {
    Destroy(gameObject());
    return;
  }
  isDeleteObject = true;
  DontDestroyOnLoad(gameObject());
}

std::string SaveManager::GetKeyProject() {
  return Instance()->nameProject;
}

namespace {

// Joined with no separator: prefix "Demo" and SaveKeys::gameCount give "DemoGameCount".
std::string Stored(std::string_view name) {
  return SaveManager::GetKeyProject() + std::string(name);
}

}  // namespace

int32_t SaveManager::Read(const SaveKey<int32_t>& key) {
  return Preferences::Current().GetInt(Stored(key.name), key.fallback);
}

float SaveManager::Read(const SaveKey<float>& key) {
  return Preferences::Current().GetFloat(Stored(key.name), key.fallback);
}

std::string SaveManager::Read(const SaveKey<std::string_view>& key) {
  return Preferences::Current().GetString(Stored(key.name), key.fallback);
}

void SaveManager::Write(const SaveKey<int32_t>& key, int32_t value) {
  Preferences::Current().SetInt(Stored(key.name), value);
}

void SaveManager::Write(const SaveKey<float>& key, float value) {
  Preferences::Current().SetFloat(Stored(key.name), value);
}

void SaveManager::Write(const SaveKey<std::string_view>& key, std::string_view value) {
  Preferences::Current().SetString(Stored(key.name), value);
}

int32_t SaveManager::Add(const SaveKey<int32_t>& key, int32_t delta) {
  return Preferences::Current().AddInt(Stored(key.name), delta);
}

bool SaveManager::HasKey(std::string_view _key) {
  return Preferences::Current().HasKey(GetKeyProject() + std::string(_key));
}

void SaveManager::DeleteKey(std::string_view _key) {
  Preferences::Current().DeleteKey(GetKeyProject() + std::string(_key));
}

// The type of the default picks the overload: 0 reads an integer, 0.0f a float; a double such as
// 0.5 is ambiguous and does not compile.
int32_t SaveManager::GetKey(std::string_view _key, int32_t _defaultValue) {
  return Preferences::Current().GetInt(GetKeyProject() + std::string(_key), _defaultValue);
}

float SaveManager::GetKey(std::string_view _key, float _defaultValue) {
  return Preferences::Current().GetFloat(GetKeyProject() + std::string(_key), _defaultValue);
}

std::string SaveManager::GetKey(std::string_view _key, const std::string& _defaultValue) {
  return Preferences::Current().GetString(GetKeyProject() + std::string(_key), _defaultValue);
}

void SaveManager::EditorGetKey(std::string_view _key) {
  const std::string stored = nameProject + std::string(_key);
  PreferenceStore& store = Preferences::Current();
  // Without this check a missing key would log the default 0, just like a stored 0.
  if (!store.HasKey(stored)) {
    Log::Info("Такого ключа не существует");
    return;
  }
  switch (enKeyType) {
    case TypeOfKey::INTEGER:
      Log::Info(std::to_string(store.GetInt(stored, 0)));
      break;
    case TypeOfKey::FLOAT: {
      char buf[32];
      // Seven significant digits hide float rounding: 0.5568f prints as 0.5568.
      std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(store.GetFloat(stored, 0.0f)));
      Log::Info(buf);
      break;
    }
    case TypeOfKey::STRING:
      Log::Info(store.GetString(stored, ""));
      break;
  }
}

void SaveManager::EditorDeleteKey(std::string_view _key) {
  const std::string stored = nameProject + std::string(_key);
  PreferenceStore& store = Preferences::Current();
  // Checked first so that a deletion is logged only for a key that existed.
  if (!store.HasKey(stored)) {
    Log::Info("Такого ключа не существует");
    return;
  }
  store.DeleteKey(stored);
  Log::Info("Ключ удалён");
}

}  // namespace squall
