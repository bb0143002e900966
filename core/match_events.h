#pragma once

#include "platform/scene/event.h"

namespace squall {

class Stats;

// What the match tells the pieces that show it or act on it. The match core raises these; the
// tornado actors and the HUD listen (Component::Listen), so the core knows neither of them.
// The events live as long as the program and shed the listeners of destroyed owners.
struct MatchEvents {
  // The match clock moved.
  static inline Event<> clockTicked;
  // A prop paid its score to `tornado`.
  static inline Event<Stats& /*tornado*/> scoreChanged;
  // `tornado` grew one level: new size, new level and the next need score are set; `growth` is
  // the factor its size was multiplied by.
  static inline Event<Stats& /*tornado*/, float /*growth*/> levelUp;
  // `killer` swallowed the player's tornado `victim`, before the victim dies its own way.
  static inline Event<Stats& /*victim*/, Stats& /*killer*/> playerSwallowed;
  // `killer` swallowed the bot `victim`, before the victim dies its own way.
  static inline Event<Stats& /*victim*/, Stats& /*killer*/> botSwallowed;
  // A swallowed tornado came back where it stood.
  static inline Event<Stats& /*tornado*/> tornadoReturned;
  // The clock ran out: the score is sent and the game counted; the ranking follows.
  static inline Event<> matchEnded;
  // The match manager's playersOnScene is ranked, most props first.
  static inline Event<> rankingReady;
};

}  // namespace squall
