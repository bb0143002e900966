/*
 * Turns an AdScreen snapshot into quads and texts appended to a DrawList. Add is the way in: it
 * empties the text store, then adds the banner, the full-screen ad picked by kind and last the
 * controls, so later items can lie over earlier ones. The y axis points up, so a larger y is
 * higher on the screen. Strings live in texts_ until the next Add, so a list must be drawn before
 * Add runs again.
 */
#include "app/ad_drawer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace squall {

namespace {

constexpr TextAlign kCentre{HAlign::Center, VAlign::Middle};
constexpr TextAlign kLeft{HAlign::Left, VAlign::Middle};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.08f, 0.09f, 0.12f, 1.0f};

glm::vec4 Opaque(glm::vec3 c, float a = 1.0f) {
  return {c, a};
}

// One hundredth of the shorter side, so sizes follow the screen in either orientation: 1920 by
// 1080 gives 10.8 pixels, and a title of 9 units is about 97 pixels tall.
float Unit(const AdRect& full) {
  return std::min(full.width, full.height) / 100.0f;
}

// Moves each edge inward by d, so both sizes lose twice that: a width of 100 with d at 5 becomes
// 90. Nothing clamps the result, so d must stay under half the shorter side.
AdRect Inset(const AdRect& r, float d) {
  return {r.x + d, r.y + d, r.width - 2.0f * d, r.height - 2.0f * d};
}

const char* Pick(bool russian, const char* ru, const char* en) {
  return russian ? ru : en;
}

}  // namespace

void AdDrawer::AddText(DrawList& list, std::string text, const AdRect& rect, float pixels,
                       glm::vec4 color, TextAlign align, bool wrap) {
  // Stored before the item refers to it. A deque's push_back leaves existing elements in place, so
  // texts added earlier stay valid as more come in.
  texts_.push_back(std::move(text));
  UiText t;
  t.text = texts_.back();
  t.rect = {rect.x, rect.y, rect.width, rect.height};
  t.pixelSize = pixels;
  t.color = color;
  t.align = align;
  t.wrap = wrap;
  list.Add(t);
}

void AdDrawer::AddQuad(DrawList& list, const AdRect& rect, glm::vec4 color, std::string_view sprite,
                       float slice) {
  UiQuad q;
  q.rect = {rect.x, rect.y, rect.width, rect.height};
  q.color = color;
  q.sprite = sprites_(sprite);
  q.sliceScale = slice;
  list.Add(q);
}

void AdDrawer::Add(DrawList& list, const AdScreen& screen, bool russian) {
  texts_.clear();
  if (screen.banner) AddBanner(list, screen, russian);
  switch (screen.kind) {
    case AdScreen::Kind::Video:
    case AdScreen::Kind::RewardedVideo:
      AddVideo(list, screen, russian);
      break;
    case AdScreen::Kind::Interstitial:
      AddInterstitial(list, screen, russian);
      break;
    case AdScreen::Kind::TestSuite:
      AddSuite(list, screen, russian);
      break;
    case AdScreen::Kind::None:
      // Without a full-screen ad the banner stands alone, and returning here leaves the controls
      // undrawn.
      return;
  }
  AddControls(list, screen, russian);
}

void AdDrawer::AddBanner(DrawList& list, const AdScreen& screen, bool russian) {
  // Add calls this only when a banner is set. Padding and font sizes below are fractions of the
  // strip's height.
  const AdCreative& c = *screen.banner;
  const AdRect& r = screen.bannerRect;
  const float pad = r.height * 0.14f;
  AddQuad(list, r, Opaque(c.background));
  // A two-pixel line on the edge facing the scene: the lower edge of a top banner, the upper edge
  // of a bottom one.
  AddQuad(list, {r.x, screen.bannerTop ? r.y : r.y + r.height - 2.0f, r.width, 2.0f},
          Opaque(c.accent, 0.8f));
  const AdRect icon{r.x + pad, r.y + pad, r.height - 2.0f * pad, r.height - 2.0f * pad};
  AddQuad(list, icon, Opaque(c.accent), "rounded", 0.5f);
  AddText(list, c.title.substr(0, 1), icon, icon.height * 0.6f, Opaque(c.background), kCentre);
  const float textX = icon.x + icon.width + pad * 1.5f;
  const AdRect titleRect{textX, r.y + r.height * 0.5f, r.width * 0.6f, r.height * 0.42f};
  AddText(list, c.title, titleRect, r.height * 0.3f, kWhite, kLeft);
  const AdRect lineRect{textX, r.y + r.height * 0.1f, r.width * 0.6f, r.height * 0.4f};
  AddText(list, russian ? c.textRu : c.textEn, lineRect, r.height * 0.22f, {1.0f, 1.0f, 1.0f, 0.8f},
          kLeft);
  // The Russian word is longer, so its badge is wider: 75 against 45 for a strip 50 high. Placing
  // it back from the right edge by its own width keeps the margin equal in both languages.
  const float badgeW = r.height * (russian ? 1.5f : 0.9f);
  const AdRect badge{r.x + r.width - badgeW - pad, r.y + r.height * 0.5f - r.height * 0.18f, badgeW,
                     r.height * 0.36f};
  AddQuad(list, badge, {1.0f, 1.0f, 1.0f, 0.18f}, "rounded", 0.3f);
  AddText(list, Pick(russian, "Реклама", "Ad"), badge, r.height * 0.2f, kWhite, kCentre);
}

void AdDrawer::AddVideo(DrawList& list, const AdScreen& screen, bool russian) {
  const AdCreative& c = *screen.creative;
  const AdRect& f = screen.full;
  const float u = Unit(f);
  const bool rewarded = screen.kind == AdScreen::Kind::RewardedVideo;
  AddQuad(list, f, Opaque(c.background));
  // A slow pulse of light behind the title: the "video".
  const float t = screen.elapsed;
  // Swings between 0 and 1 about every 2.9 seconds, taking the disc from 55 to 61 percent of the
  // shorter side and its alpha from 0.16 to 0.22.
  const float pulse = 0.5f + 0.5f * std::sin(t * 2.2f);
  const float disc = std::min(f.width, f.height) * (0.55f + 0.06f * pulse);
  AddQuad(list,
          {f.x + f.width * 0.5f - disc * 0.5f, f.y + f.height * 0.56f - disc * 0.5f, disc, disc},
          Opaque(c.accent, 0.16f + 0.06f * pulse), "circle");
  const float inner = disc * 0.62f;
  AddQuad(
      list,
      {f.x + f.width * 0.5f - inner * 0.5f, f.y + f.height * 0.56f - inner * 0.5f, inner, inner},
      Opaque(c.accent, 0.28f), "circle");
  AddText(list, c.title, {f.x, f.y + f.height * 0.5f, f.width, f.height * 0.14f}, 9.0f * u, kWhite,
          kCentre);
  AddText(list, russian ? c.textRu : c.textEn,
          {f.x + 8.0f * u, f.y + f.height * 0.36f, f.width - 16.0f * u, f.height * 0.12f}, 4.6f * u,
          Opaque(c.accent), kCentre, true);
  // The countdown, top left.
  const AdRect ring{f.x + 3.0f * u, f.y + f.height - 14.0f * u, 11.0f * u, 11.0f * u};
  AddQuad(list, ring, {0.0f, 0.0f, 0.0f, 0.35f}, "circle");
  AddQuad(list, ring, kWhite, "ring");
  AddText(list, screen.secondsLeft > 0 ? std::to_string(screen.secondsLeft) : "✓", ring, 5.0f * u,
          kWhite, kCentre);
  std::string status;
  if (rewarded) {
    status = screen.secondsLeft > 0
                 ? std::string(Pick(russian, "Награда через ", "Reward in ")) +
                       std::to_string(screen.secondsLeft) + Pick(russian, " с", " s")
                 : Pick(russian, "Награда получена!", "Reward earned!");
  } else {
    status = Pick(russian, "Реклама", "Ad");
  }
  AddText(list, status, {ring.x + ring.width + 2.5f * u, ring.y, f.width * 0.5f, ring.height},
          4.2f * u, kWhite, kLeft);
  // Progress along the bottom edge.
  const float progress =
      c.seconds > 0.0f ? std::clamp(screen.elapsed / c.seconds, 0.0f, 1.0f) : 1.0f;
  AddQuad(list, {f.x, f.y, f.width, 1.2f * u}, {1.0f, 1.0f, 1.0f, 0.2f});
  // At 6 seconds of a 15-second creative this covers 0.4 of the track. A creative with no length
  // counts as fully played, which also avoids a division by zero.
  AddQuad(list, {f.x, f.y, f.width * progress, 1.2f * u}, Opaque(c.accent));
  // The warning makes sense only while the reward is still pending and there is already a control
  // to leave with.
  if (rewarded && screen.secondsLeft > 0 && !screen.controls.empty()) {
    AddText(list, Pick(russian, "Закроете сейчас — награды не будет", "Close now and no reward"),
            {f.x, f.y + 4.0f * u, f.width, 6.0f * u}, 3.6f * u, {1.0f, 1.0f, 1.0f, 0.75f}, kCentre);
  }
}

void AdDrawer::AddInterstitial(DrawList& list, const AdScreen& screen, bool russian) {
  const AdCreative& c = *screen.creative;
  const AdRect& f = screen.full;
  const float u = Unit(f);
  AddQuad(list, f, {0.0f, 0.0f, 0.0f, 0.82f});
  // Margins limit the card on a small side, the unit caps on a large one. At 1920 by 1080 the
  // width stops at its cap of 1296, while the height is 820.8, what the margins leave.
  const float w = std::min(f.width - 10.0f * u, 120.0f * u);
  const float h = std::min(f.height - 24.0f * u, 80.0f * u);
  const AdRect card{f.x + (f.width - w) * 0.5f, f.y + (f.height - h) * 0.5f, w, h};
  AddQuad(list, card, Opaque(c.background), "rounded", 1.5f);
  const AdRect band{card.x, card.y + card.height * 0.55f, card.width, card.height * 0.45f};
  AddQuad(list, Inset(band, 2.5f * u), Opaque(c.accent, 0.9f), "rounded", 1.0f);
  AddText(list, c.title, Inset(band, 2.5f * u), 8.0f * u, Opaque(c.background), kCentre);
  AddText(
      list, russian ? c.textRu : c.textEn,
      {card.x + 5.0f * u, card.y + card.height * 0.22f, card.width - 10.0f * u, card.height * 0.3f},
      4.6f * u, kWhite, kCentre, true);
  const AdRect play{card.x + card.width * 0.3f, card.y + 4.0f * u, card.width * 0.4f, 10.0f * u};
  AddQuad(list, play, kWhite, "rounded", 0.8f);
  AddText(list, Pick(russian, "Играть", "Play"), play, 4.8f * u, kInk, kCentre);
  // The countdown fills the wait until the screen offers a control. It runs on its own two
  // seconds, while the controls' arrival ends it; rounding up shows 2 at 0.5 seconds elapsed, and
  // the clamp holds it at 0 if the control comes later.
  if (screen.controls.empty()) {
    const float left = std::max(0.0f, 2.0f - screen.elapsed);
    AddText(list,
            std::string(Pick(russian, "Пропустить через ", "Skip in ")) +
                std::to_string(static_cast<int>(std::ceil(left))),
            {f.x + f.width - 40.0f * u, f.y + 4.0f * u, 37.0f * u, 11.0f * u}, 4.2f * u,
            {1.0f, 1.0f, 1.0f, 0.8f}, {HAlign::Right, VAlign::Middle});
  }
}

void AdDrawer::AddSuite(DrawList& list, const AdScreen& screen, bool russian) {
  const AdRect& f = screen.full;
  const float u = Unit(f);
  AddQuad(list, f, {0.10f, 0.11f, 0.14f, 0.97f});
  AddText(list, Pick(russian, "Тест медиации", "Mediation test suite"),
          {f.x, f.y + f.height - 18.0f * u, f.width, 14.0f * u}, 6.5f * u, kWhite, kCentre);
  for (const AdSuiteRow& row : screen.suiteRows) {
    AddQuad(list, row.rect, {1.0f, 1.0f, 1.0f, 0.08f}, "rounded", 1.0f);
    const AdRect label{row.rect.x + 4.0f * u, row.rect.y + row.rect.height * 0.45f,
                       row.rect.width * 0.5f, row.rect.height * 0.45f};
    AddText(list, std::string(AdKindName(row.kind)), label, 5.0f * u, kWhite, kLeft);
    // Only this exact word turns the state green; every other state is shown as it stands, in
    // amber.
    const bool ready = row.loadState == "ready";
    AddText(list, row.loadState,
            {label.x, row.rect.y + row.rect.height * 0.08f, label.width, row.rect.height * 0.4f},
            3.8f * u,
            ready ? glm::vec4(0.45f, 0.95f, 0.55f, 1.0f) : glm::vec4(0.95f, 0.75f, 0.4f, 1.0f),
            kLeft);
  }
}

void AdDrawer::AddControls(DrawList& list, const AdScreen& screen, bool russian) {
  const float u = Unit(screen.full);
  for (const AdControl& c : screen.controls) {
    const bool round = c.name == "Close" || c.name == "Close test suite";
    // English labels keep the name's first word; without a space, find returns npos and substr
    // keeps the whole name. The round buttons show a cross in both languages.
    const std::string label = round     ? "×"
                              : russian ? c.labelRu
                                        : c.name.substr(0, c.name.find(' '));
    if (round) {
      AddQuad(list, c.rect, {0.0f, 0.0f, 0.0f, 0.55f}, "circle");
      AddQuad(list, c.rect, {1.0f, 1.0f, 1.0f, 0.9f}, "ring");
      AddText(list, label, c.rect, c.rect.height * 0.7f, kWhite, kCentre);
    } else {
      AddQuad(list, c.rect, {1.0f, 1.0f, 1.0f, 0.92f}, "rounded", 0.8f);
      // Tested on the name, not the label, so the Russian button gets the arrow too.
      AddText(list, label + (c.name == "Skip" ? "  ›" : ""), c.rect, 4.4f * u, kInk, kCentre);
    }
  }
}

}  // namespace squall
