/*
 * Checks that the match raises its events in the right order and at the right moment, by comparing
 * a written journal with expected lines. Each test builds a small match and adds the journal as a
 * component, which subscribes in Awake and turns each event into one line of text. The swallowing
 * tests let two tornadoes meet during a frame, while the others raise the event through a direct
 * call. Where the whole list is compared, an extra or misplaced event fails the test just as a
 * missing one does.
 */
#include "core/match_events.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::Match;
using Lines = std::vector<std::string>;

// Writes each match event it hears, with what the named tornado looks like at that moment.
class EventJournal : public Component {
 public:
  Lines lines;
  void Awake() override {
    Listen(MatchEvents::scoreChanged,
           [this](Stats& t) { Note("score " + t.playerName + " " + Num(t.Score())); });
    Listen(MatchEvents::levelUp, [this](Stats& t, float growth) {
      Note("levelUp " + t.playerName + " lvl" + std::to_string(t.lvl) + " x" + Num(growth));
    });
    // isDead is read while the event is being told, so "alive" in a line shows that the victim was
    // not yet marked dead.
    Listen(MatchEvents::playerSwallowed, [this](Stats& victim, Stats& killer) {
      Note("playerSwallowed " + victim.playerName + " by " + killer.playerName +
           (victim.isDead ? " dead" : " alive"));
    });
    Listen(MatchEvents::botSwallowed, [this](Stats& victim, Stats& killer) {
      Note("botSwallowed " + victim.playerName + " by " + killer.playerName +
           (victim.isDead ? " dead" : " alive"));
    });
    Listen(MatchEvents::tornadoReturned, [this](Stats& t) { Note("returned " + t.playerName); });
    Listen(MatchEvents::matchEnded, [this] { Note("matchEnded"); });
    Listen(MatchEvents::rankingReady, [this] { Note("rankingReady"); });
  }
  void Note(std::string line) { lines.push_back(std::move(line)); }
  // Keeps one decimal and cuts off the rest, so a growth of 1.2 is written as "12".
  static std::string Num(float v) { return std::to_string(static_cast<int>(v * 10)); }
};

EventJournal* AddJournal() {
  return GameObject::Create("journal")->AddComponent<EventJournal>();
}

// The victim hears of its death after the match has told everyone, and the killer's bonus comes
// last, as its level-up when it reaches the need score.
TEST(MatchEventsTest, SwallowsAreToldBeforeTheVictimDies) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 2, 5.0f);
  m.AddGameManager(player);
  m.Frames(1);
  EventJournal* journal = AddJournal();
  // Level 2 needs 30, so 25 alone changes nothing; the kill's 10 makes 35 and brings the level-up,
  // with growth 1.2.
  player->SetScore(25.0f);
  m.AddTornado<EnemyTornadoController>("bot", "Enemy", {1, 0, 0}, 1);
  m.Frames(1);
  EXPECT_EQ(journal->lines, (Lines{"botSwallowed bot by Player alive", "levelUp Player lvl3 x12"}));
}

TEST(MatchEventsTest, PlayerSwallowedAndReturned) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 1);
  m.AddGameManager(player);
  m.Frames(1);
  EventJournal* journal = AddJournal();
  auto* bot = m.AddTornado<EnemyTornadoController>("bot", "Enemy", {1, 0, 0}, 2, 5.0f);
  m.Frames(1);
  ASSERT_EQ(journal->lines, (Lines{"playerSwallowed Player by bot alive"}));
  bot->gameObject()->SetActive(false);  // or it swallows the player again on its return
  // Uses up the wait after death, so that the next frame brings the player back.
  player->deathTempTimer = 0.0f;
  m.Frames(1);
  EXPECT_EQ(journal->lines, (Lines{"playerSwallowed Player by bot alive", "returned Player"}));
}

TEST(MatchEventsTest, PropPaysAndTheRankingIsTold) {
  Match m;
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player);
  gm->dl = nullptr;
  m.Frames(1);
  EventJournal* journal = AddJournal();
  EnemyDestroyer* prop = m.AddProp({0, 0, 0});
  prop->destroyer = player;
  prop->DetroyEnemy();
  gm->SetTableLeader();
  // The player had no score before, so the total that is told equals what this one prop pays.
  EXPECT_EQ(journal->lines,
            (Lines{"score Player " + EventJournal::Num(prop->scoreAdd), "rankingReady"}));
}

// Nothing is left listening once the listener is gone.
TEST(MatchEventsTest, DestroyedListenerHearsNoMore) {
  Match m;
  m.AddGameManager(m.AddPlayer());
  EventJournal* journal = AddJournal();
  Destroy(journal->gameObject());
  // The frame lets the destruction take effect before the event is raised.
  m.Frames(1);
  MatchEvents::matchEnded.Invoke();
  EXPECT_EQ(MatchEvents::matchEnded.ListenerCount(), 0u);
}

}  // namespace
}  // namespace squall
