#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/game_app.h"
#include "core/save_manager.h"
#include "platform/device/log.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"

namespace squall {

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr,
               "squall prefs: %s\n"
               "usage: squall prefs get KEY --type int|float|string\n"
               "       squall prefs set KEY VALUE --type int|float|string\n"
               "       squall prefs delete KEY\n"
               "       squall prefs list\n",
               problem);
  return 2;
}

bool ParseType(const std::vector<std::string>& words, TypeOfKey& type) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != "--type") continue;
    const std::string& t = words[i + 1];
    if (t == "int")
      type = TypeOfKey::INTEGER;
    else if (t == "float")
      type = TypeOfKey::FLOAT;
    else if (t == "string")
      type = TypeOfKey::STRING;
    else
      return false;
    return true;
  }
  return false;
}

void PrintLastLog() {
  if (!Log::Entries().empty()) {
    const std::string_view text = Log::Entries().back().text;
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  }
}

// The tool's confirmation only once the file has the change; otherwise the reason, and a
// status that scripts can see.
int Confirm() {
  PreferenceStore& store = Preferences::Current();
  if (!store.HasUnsavedChanges()) {
    PrintLastLog();
    return 0;
  }
  std::fprintf(stderr, "squall prefs: not saved: %s\n", store.LastError().c_str());
  return 3;
}

int List() {
  for (const auto& e : Preferences::Current().List()) {
    switch (e.type) {
      case PreferenceStore::ValueType::Int:
        std::printf("%s\tint\t%d\n", e.key.c_str(), e.intValue);
        break;
      case PreferenceStore::ValueType::Float:
        std::printf("%s\tfloat\t%.7g\n", e.key.c_str(), static_cast<double>(e.floatValue));
        break;
      case PreferenceStore::ValueType::String:
        std::printf("%s\tstring\t%s\n", e.key.c_str(), e.stringValue.c_str());
        break;
    }
  }
  return 0;
}

int Set(SaveManager& tools, const std::string& key, const std::string& value, TypeOfKey type) {
  char* end = nullptr;
  if (type == TypeOfKey::INTEGER) {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
      return Usage("the value is not a 32-bit integer");
    }
    tools.EditorAddKey(key, static_cast<int32_t>(v));
  } else if (type == TypeOfKey::FLOAT) {
    const float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || std::isnan(v)) {
      return Usage("the value is not a number");
    }
    tools.EditorAddKey(key, v);
  } else {
    tools.EditorAddKey(key, value);
  }
  return Confirm();
}

}  // namespace

int RunPrefsCommand(const Options& options) {
  const auto& w = options.prefsCommand;  // w[0] == "prefs"
  if (w.size() < 2) return Usage("missing command");
  Log::SetEcho(1);
  const std::filesystem::path dir =
      options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  std::vector<std::string> errors;
  // A person or a script at the command line can wait for a running game's commit to end.
  constexpr int kToolLockWaitMs = 10000;
  auto store = PreferenceStore::Open(dir, errors, kToolLockWaitMs);
  // A change that can't be saved is reported once, by Confirm; a read shows what went wrong.
  const std::string& command = w[1];
  if (command != "set" && command != "delete") {
    for (const std::string& e : errors) std::fprintf(stderr, "squall prefs: %s\n", e.c_str());
  }
  // A failed write is reported once, by Confirm, with its reason.
  store->SetErrorHandler([](const std::string&) {});
  Preferences::Install(std::move(store));
  RegisterAllComponents();

  // The tools live on a SaveManager, as they do in the game's scenes; keys are bare.
  Engine engine;
  SaveManager* tools = SaveManager::Instance();
  TypeOfKey type = TypeOfKey::INTEGER;
  if (command == "list") return List();
  if (command == "get" && w.size() >= 3) {
    if (!ParseType(w, type)) return Usage("get needs --type int|float|string");
    tools->enKeyType = type;
    tools->EditorGetKey(w[2]);
    PrintLastLog();
    return Preferences::Current().HasKey(w[2]) ? 0 : 1;
  }
  if (command == "set" && w.size() >= 4) {
    if (!ParseType(w, type)) return Usage("set needs --type int|float|string");
    return Set(*tools, w[2], w[3], type);
  }
  if (command == "delete" && w.size() >= 3) {
    const bool had = Preferences::Current().HasKey(w[2]);
    tools->EditorDeleteKey(w[2]);
    if (const int status = Confirm(); status != 0) return status;
    return had ? 0 : 1;
  }
  return Usage(("unknown or incomplete command '" + command + "'").c_str());
}

}  // namespace squall
