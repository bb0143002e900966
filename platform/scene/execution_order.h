#pragma once

namespace squall::execution_order {

// Every execution order of the game, in one table. Start and Update run in this order (lower
// first), then in creation order; a type registered without one runs at kDefault.

// The player's tornado: its first frame links the follow camera, which the match manager's
// boosted start needs when it levels the tornado up.
inline constexpr int kPlayerTornado = -100;
// The bots: after the player's tornado, before the match manager; they choose where to go
// before the crowd moves them.
inline constexpr int kBots = -90;
// The match manager: sets the match up once the tornadoes have had their first frame.
inline constexpr int kMatch = -50;
// The HUD: its first frame reads a match that is set up.
inline constexpr int kHud = -40;
inline constexpr int kDefault = 0;
// The navigation surface steps the crowd once every bot has chosen its destination.
inline constexpr int kCrowd = 50;
// The follow camera and the name labels follow what the tornadoes did this frame.
inline constexpr int kFollow = 100;
// Labels are laid out once they and the camera have moved.
inline constexpr int kLabelLayout = 105;
// The off-screen indicators read where the camera now is.
inline constexpr int kIndicators = 110;
// The rivals' and props' looks: after the indicators have placed their arrows, before the
// arrows are spread.
inline constexpr int kMatchLooks = 115;
// The indicators' arrows are spread once every indicator has placed its own and the rivals'
// look has hidden the dead ones'.
inline constexpr int kIndicatorSpread = 120;
// The feedback's pop-ups, flashes, floating scores and rings play what the match events started
// this frame, after the view has followed the tornadoes.
inline constexpr int kFeedbackPieces = 140;
// The pop-ups are placed once they have grown for the frame and the arrows have been spread.
inline constexpr int kPopupLayout = 145;
// Particle effects: last, at their emitters' final places of the frame.
inline constexpr int kEffects = 200;

}  // namespace squall::execution_order
