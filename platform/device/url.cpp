/*
 * Checks a web address and passes it to SDL to open. Open refuses anything IsWebAddress rejects,
 * records what passes, and then either logs it or launches it, depending on whether SDL's video
 * subsystem is running.
 */
#include "platform/device/url.h"

#include <cctype>
#include <string>

#include <SDL2/SDL.h>

#include "platform/device/log.h"

namespace squall {

namespace {

std::vector<std::string>& OpenedList() {
  static std::vector<std::string> opened;
  return opened;
}

// The prefix must already be lower case, as just the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool DeviceUrl::IsWebAddress(std::string_view url) {
  size_t rest = 0;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(url, scheme)) rest = scheme.size();
  }
  // Zero means no scheme matched; rest equal to the length means nothing follows the scheme.
  if (rest == 0 || rest == url.size()) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // The host may not be empty: "https:///path" names no site.
  return url[rest] != '/';
}

bool DeviceUrl::Open(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Error("open address: refused '" + std::string(url) + "' (only http and https pages)");
    return false;
  }
  // SDL needs a null-terminated string, which a string_view doesn't promise.
  const std::string address(url);
  // Recorded before the attempt, so the list also holds headless addresses and those SDL failed to
  // open.
  OpenedList().push_back(address);
  // No window means no desktop to show a browser on: the run is headless or a test.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Log::Info("open address: " + address + " (no window, not opened)");
    return true;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning("open address: " + address + ": " + SDL_GetError());
    return false;
  }
  Log::Info("open address: " + address);
  return true;
}

const std::vector<std::string>& DeviceUrl::Opened() {
  return OpenedList();
}

}  // namespace squall
