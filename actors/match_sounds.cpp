/*
 * Finds the player's sound moments by comparing two snapshots of its state. Look takes the current
 * one, Update plays an effect for each change since seen_ and then stores it. Start fills seen_
 * first, so values the match begins with stay silent.
 */
#include "actors/match_sounds.h"

#include <cmath>

#include "actors/player_controller.h"
#include "platform/audio/audio.h"
#include "platform/data/field_table.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Reads a field through the type's table; a missing table, name or writer gives 0, so a renamed
// field would silence its effect.
int IntField(const Component& c, const char* name) {
  const FieldTable::Field* f = c.type().fields != nullptr ? c.type().fields->Find(name) : nullptr;
  return f != nullptr && f->write ? f->write(c).get<int>() : 0;
}

}  // namespace

void MatchSounds::DeclareFields(Fields<MatchSounds>& f) {
  f.Setting("music", &MatchSounds::music).Setting("player", &MatchSounds::player);
}

MatchSounds::Seen MatchSounds::Look() const {
  Seen s;
  const PlayerController* p = player.get();
  if (p == nullptr) return s;
  const Transform* holder = p->transform()->Find("ChildProps");
  s.held = holder != nullptr ? holder->childCount() : 0;
  s.paid = p->countItems;
  s.lvl = p->lvl;
  s.kills = IntField(*p, "dieCount");
  s.dead = p->isDead;
  // Rounded up: 4.2 seconds left counts as 5, and the tick comes when 4.0 is reached.
  s.countdown = p->isDead ? static_cast<int>(std::ceil(p->deathTempTimer)) : 0;
  return s;
}

void MatchSounds::Start() {
  Audio::PlayMusic(MusicByName(music));
  seen_ = Look();
}

// One effect per kind and frame at most: a swarm of props paying out at once is one sound.
void MatchSounds::Update() {
  const Seen now = Look();
  struct Moment {
    bool happened;
    SoundId sound;
  };
  // Counts sound only when they rise, so props leaving the holder are silent; a countdown reaching
  // 0 is too.
  const Moment moments[] = {
      {now.held > seen_.held, SoundId::Capture},
      {now.paid > seen_.paid, SoundId::Payout},
      {now.lvl > seen_.lvl, SoundId::LevelUp},
      {now.kills > seen_.kills, SoundId::Kill},
      {now.dead && !seen_.dead, SoundId::Death},
      {now.dead && seen_.dead && now.countdown < seen_.countdown && now.countdown > 0,
       SoundId::Countdown},
  };
  for (const Moment& m : moments) {
    if (m.happened) Audio::Play(m.sound);
  }
  seen_ = now;
}

}  // namespace squall
