// The balance table: many seeded two-minute matches of every location in scenes/locations.json,
// headless, the player's tornado driven by the human-like autoplay. Writes docs/balance.md
// (what `bench/balance/make_balance` runs). Not a test: it takes about a minute and judges
// nothing; the page says where the goals stand.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/player_controller.h"
#include "app/autopilot.h"
#include "app/chase_run.h"
#include "app/game_app.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/stats.h"
#include "platform/data/assets.h"
#include "platform/data/field_table.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/device/screen.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/web/web_leaderboard.h"

namespace squall {
namespace {

// Plays matches at a fixed time step and boils them down to Markdown. Run goes through the
// locations and seeds; PlayMatch gives each match its own Engine, lets two watchers look at the
// tornadoes after a frame, and returns a MatchResult. LocationSection totals those results, and
// ChaseSection adds separate straight-line runs that don't depend on them. The preference store
// and the random draw are static state, so LoadLocation resets both before it loads a scene. The
// page is built in memory and written once, at the end.
constexpr float kDt = 1.0f / 60.0f;
constexpr double kMatchLimit = 140.0;  // seconds; a two-minute match ends well before
constexpr double kQuickReturn = 0.6;   // swallowed again this soon after coming back

// Filled from two sources: Watch counts deaths, returns and quickReswallows during the match,
// while PlayMatch adds lvl, props and kills from the Stats once the match is over.
struct Tornado {
  int lvl = 1;
  int props = 0;
  int kills = 0;
  int deaths = 0;
  int returns = 0;
  int quickReswallows = 0;
};

// Close calls between the player and a bot of another level: who was smaller, and whether it
// got away or was swallowed.
struct CloseCalls {
  int playerAway = 0, playerSwallowed = 0;  // the player was the smaller one
  int botAway = 0, botSwallowed = 0;        // the bot was
};

// The defaults stand for things that didn't happen: place stays 0 when the player isn't found in
// the final list, and firstCapture stays -1, which the table prints as "-1.0".
struct MatchResult {
  uint64_t seed = 0;
  Tornado player;
  std::vector<Tornado> bots;
  int place = 0;  // 1 = first
  double firstCapture = -1.0;
  CloseCalls calls;
};

// The gap between the two distances keeps one chase from being counted many times. A call that
// opens at 19 units stays open at 25 and closes as an escape at 37; a pair that first meets at 25
// opens nothing.
constexpr float kCloseCall = 20.0f;  // a bigger tornado this near starts a close call
constexpr float kGotAway = 36.0f;    // the smaller one is this far again: it got away

// Follows every close call between the player and a bot until the smaller one is swallowed or
// gets away; one that ends otherwise (a level-up evens them, the bigger one dies) counts for
// neither.
struct CloseCallWatch {
  // Indexed like the list given to Step, so that list must keep its order for the whole match. The
  // value remembers who was smaller when the call opened, not who is smaller now.
  std::vector<int> open;  // per tornado: 0 none, 1 the player is smaller, 2 the bot is
  CloseCalls calls;

  void Step(const std::vector<Ref<Stats>>& tornadoes, const Stats* player) {
    // Growing the list adds zeros and keeps the calls already open.
    open.resize(tornadoes.size(), 0);
    if (player == nullptr) return;
    const glm::vec3 p = player->transform()->position();
    for (size_t i = 0; i < tornadoes.size(); ++i) {
      const Stats* bot = tornadoes[i].get();
      if (bot == nullptr || bot == player) continue;
      const glm::vec3 b = bot->transform()->position();
      // Distance over the ground; a difference in height doesn't count.
      const float apart = std::hypot(p.x - b.x, p.z - b.z);
      // Equal levels give 0, which can't open a call and ends one already open, unless the checks
      // below count it first.
      const int smaller = player->lvl < bot->lvl ? 1 : bot->lvl < player->lvl ? 2 : 0;
      if (open[i] == 0) {
        if (smaller != 0 && !player->isDead && !bot->isDead && apart < kCloseCall)
          open[i] = smaller;
        continue;
      }
      // Roles come from the opening of the call, since the levels may have changed since. If a
      // level 3 player flees a level 4 bot and reaches level 4 itself, the player is still `small`
      // here, `smaller` is 0, and the call closes below without a count.
      const Stats* small = open[i] == 1 ? player : bot;
      const Stats* big = open[i] == 1 ? bot : player;
      // Tested before the distance, so a death is counted as one even when the two are far apart
      // in that frame.
      if (small->isDead) {
        ++(open[i] == 1 ? calls.playerSwallowed : calls.botSwallowed);
      } else if (apart > kGotAway) {
        ++(open[i] == 1 ? calls.playerAway : calls.botAway);
      } else if (smaller == open[i] && !big->isDead) {
        // Still the same chase: the levels are ordered as they were and the bigger one lives, so
        // the call must stay open past the reset below.
        continue;
      }
      // Once closed, the pair can open a new call from the next frame on, if both live, their
      // levels differ and they are near enough.
      open[i] = 0;
    }
  }
};

// Reads a component's field by name through its type's field table, where `write` yields the value
// as JSON. A missing table, field or writer gives 0, so a renamed field shows up as zeros in the
// page and not as an error.
int IntField(const Component& c, const char* name) {
  const FieldTable::Field* f = c.type().fields != nullptr ? c.type().fields->Find(name) : nullptr;
  return f != nullptr && f->write ? f->write(c).get<int>() : 0;
}

// Watches every tornado's life across frames: deaths, returns, and deaths soon after a return.
struct Watch {
  std::vector<bool> dead;
  std::vector<double> returnedAt;
  std::vector<Tornado> counts;

  void Step(const std::vector<Ref<Stats>>& tornadoes, double now) {
    // Sized by the first non-empty list. The -100 start puts the "last return" far in the past, so
    // a death at 0.3 s comes out as 100.3 s after it and isn't taken for a quick one.
    if (dead.empty()) {
      dead.assign(tornadoes.size(), false);
      returnedAt.assign(tornadoes.size(), -100.0);
      counts.assign(tornadoes.size(), {});
    }
    for (size_t i = 0; i < tornadoes.size() && i < dead.size(); ++i) {
      const Stats* s = tornadoes[i].get();
      // Only a change of state counts; a tornado that stays dead for many frames adds one death.
      if (s == nullptr || s->isDead == dead[i]) continue;
      dead[i] = s->isDead;
      if (s->isDead) {
        ++counts[i].deaths;
        // A tornado back at 30.0 s and dead at 30.5 s counts as quick; dead at 30.7 s, it doesn't.
        if (now - returnedAt[i] < kQuickReturn) ++counts[i].quickReswallows;
      } else {
        ++counts[i].returns;
        returnedAt[i] = now;
      }
    }
  }
};

// Scans the whole object list for one that is circling with the player as its destroyer. PlayMatch
// stops calling this after the first hit.
bool PlayerHolds(const GameManager& gm, const Stats* player) {
  for (const Ref<GameObject>& ref : gm.allObjectOnScene) {
    const GameObject* o = ref.get();
    const EnemyDestroyer* d = o != nullptr ? o->GetComponent<EnemyDestroyer>() : nullptr;
    if (d != nullptr && d->isAround && d->destroyer.get() == player) return true;
  }
  return false;
}

// Loads a location with a fresh store and a seeded draw; the caller runs its frames.
void LoadLocation(Engine& engine, const std::string& scene, uint64_t seed) {
  // The store and the seed must be set before the scene loads, so that random draws made during
  // loading also follow from the seed.
  Preferences::Install(PreferenceStore::InMemory());
  Random::Seed(seed);
  EventSystem::Install(engine);
  SceneLoader loader(Assets::Root());
  SceneLoadResult loaded = loader.LoadByName(scene);
  if (!loaded.scene) {
    std::fprintf(stderr, "%s\n", loaded.error.c_str());
    // Ends the whole program, so no page is written when a scene fails to load.
    std::exit(3);
  }
  engine.SwitchTo(std::move(loaded.scene));
}

MatchResult PlayMatch(const std::string& scene, uint64_t seed) {
  MatchResult result;
  result.seed = seed;
  Engine engine;
  LoadLocation(engine, scene, seed);
  // Shares the match's seed, so a seed fixes the steering as well as the scene.
  Autopilot autopilot(AutoplayStyle::Human, seed);
  Watch watch;
  CloseCallWatch calls;
  // The order of the tornado list at the first frame, before the end ranks it in place.
  std::vector<Ref<Stats>> tornadoes;
  GameManager* gm = nullptr;
  double endedAt = -1.0;
  // The time limit also ends a match whose levelComplite is never set.
  while (engine.time() < kMatchLimit) {
    autopilot.Steer();
    engine.RunFrame(kDt);
    if (gm == nullptr) gm = FindObjectOfType<GameManager>();
    if (gm == nullptr) continue;
    // Copied once. Both watchers and the loop after the match use positions in this copy, so
    // taking the list again after it has been ranked would credit counts to the wrong tornado.
    if (tornadoes.empty()) tornadoes = gm->playersOnScene;
    const Stats* player = gm->playerController.get();
    watch.Step(tornadoes, engine.time());
    calls.Step(tornadoes, player);
    // The first test comes first on purpose: it skips the object scan once a capture is known.
    if (result.firstCapture < 0.0 && PlayerHolds(*gm, player)) result.firstCapture = engine.time();
    if (gm->levelComplite && endedAt < 0.0) endedAt = engine.time();
    // A couple of seconds more: props in the air still pay out.
    if (endedAt >= 0.0 && engine.time() > endedAt + 2.0) break;
  }
  result.calls = calls.calls;
  if (gm == nullptr) return result;
  const Stats* player = gm->playerController.get();
  // The place is read from the manager's own list, which the end of the match has ranked, and not
  // from the copy: index 1 is place 2.
  for (size_t i = 0; i < gm->playersOnScene.size(); ++i) {
    if (gm->playersOnScene[i].get() == player) result.place = static_cast<int>(i) + 1;
  }
  for (size_t i = 0; i < tornadoes.size(); ++i) {
    const Stats* s = tornadoes[i].get();
    // A tornado whose object is gone is left out, so `bots` can be shorter than the starting list.
    if (s == nullptr) continue;
    // In range, because the frame that filled `tornadoes` also made the watch size its counts by
    // it.
    Tornado t = watch.counts[i];
    t.lvl = s->lvl;
    t.props = s->countItems;
    t.kills = IntField(*s, "dieCount");
    if (s == player) {
      result.player = t;
    } else {
      result.bots.push_back(t);
    }
  }
  return result;
}

std::string Yes(bool ok) {
  return ok ? "met" : "**not met**";
}

// A new engine and the same seed for each run, so the slowest and the fastest bot are measured
// from the same start.
ChaseRun Chase(const std::string& scene, int level, ChaseBot which) {
  Engine engine;
  LoadLocation(engine, scene, 1);
  return RunChase(engine, level, level + 1, which);
}

std::string ChaseSection(const std::string& scene) {
  std::ostringstream out;
  out << "### " << scene << ": a smaller player running from a bigger bot\n\n"
      << "The player at level k runs straight from a bot at level k + 1 (a measured run on this "
         "location's ground, props put away; speeds in units per second, the gap's change over "
         "2.5 s at full speed).\n\n"
      << "| k | player's speed | slowest bot (base) | its speed | gap | fastest bot (base) | "
         "its speed | gap |\n|---|---|---|---|---|---|---|---|\n";
  int escapes = 0;
  // Stops at 7 because the bot is one level higher, at most 8. Seven levels with two runs each
  // make the 14 written in the sentence below; change them together.
  for (int level = 1; level < 8; ++level) {
    const ChaseRun slow = Chase(scene, level, ChaseBot::Slowest);
    const ChaseRun fast = Chase(scene, level, ChaseBot::Fastest);
    auto gap = [](const ChaseRun& r) {
      char text[48];
      std::snprintf(text, sizeof text, "%+.1f%s", r.gapGain, r.caught ? " (caught)" : "");
      return std::string(text);
    };
    char row[256];
    std::snprintf(row, sizeof row, "| %d | %.2f | %.1f | %.2f | %s | %.1f | %.2f | %s |\n", level,
                  slow.playerSpeed, slow.botBase, slow.botSpeed, gap(slow).c_str(), fast.botBase,
                  fast.botSpeed, gap(fast).c_str());
    out << row;
    // An escape needs a gap that grew and no catch on the way, so a row can add 0, 1 or 2.
    escapes += (slow.gapGain > 0.0f && !slow.caught ? 1 : 0) +
               (fast.gapGain > 0.0f && !fast.caught ? 1 : 0);
  }
  out << "\nA smaller player outruns a bigger bot in " << escapes << " of 14 runs — "
      << Yes(escapes > 0) << ".\n\n";
  return out.str();
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 3, 4, 5, 6 gives 4.5. No values give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string LocationSection(const std::string& scene, const std::vector<MatchResult>& matches) {
  std::ostringstream out;
  out << "## " << scene << "\n\n";
  out << "| seed | player level | place | props | player's kills | player's deaths | "
         "bot levels | first capture (s) |\n|---|---|---|---|---|---|---|---|\n";
  std::vector<double> playerLevels, botLevels, places;
  int playerKills = 0, playerDeaths = 0, botOnBot = 0, returns = 0, quick = 0, level8 = 0;
  int botsAtOne = 0;
  std::map<int, int> placeCount;
  CloseCalls calls;
  for (const MatchResult& m : matches) {
    calls.playerAway += m.calls.playerAway;
    calls.playerSwallowed += m.calls.playerSwallowed;
    calls.botAway += m.calls.botAway;
    calls.botSwallowed += m.calls.botSwallowed;
    std::vector<int> levels;
    for (const Tornado& b : m.bots) {
      levels.push_back(b.lvl);
      // Pools the bots of all matches, so the median further down is taken over single bots and
      // not over per-match medians.
      botLevels.push_back(b.lvl);
      botsAtOne += b.lvl == 1 ? 1 : 0;
      // Holds all kills by bots until the player's deaths are taken off after the loop: 50 kills
      // with 6 player deaths leave 44 of bots by bots.
      botOnBot += b.kills;
      returns += b.returns;
      quick += b.quickReswallows;
    }
    // Sorting through reverse iterators puts the highest level first.
    std::sort(levels.rbegin(), levels.rend());
    std::string levelText;
    for (int l : levels) {
      if (!levelText.empty()) levelText.push_back(' ');
      levelText.append(std::to_string(l));
    }
    char capture[32];
    std::snprintf(capture, sizeof capture, "%.1f", m.firstCapture);
    out << "| " << m.seed << " | " << m.player.lvl << " | " << m.place << " | " << m.player.props
        << " | " << m.player.kills << " | " << m.player.deaths << " | " << levelText << " | "
        << capture << " |\n";
    playerLevels.push_back(m.player.lvl);
    places.push_back(m.place);
    // The map is ordered by key, so the summary lists places from the lowest number up.
    ++placeCount[m.place];
    playerKills += m.player.kills;
    playerDeaths += m.player.deaths;
    returns += m.player.returns;
    quick += m.player.quickReswallows;
    level8 += m.player.lvl >= 8 ? 1 : 0;
  }
  // A bot's kills include the player's deaths; the rest were bots.
  botOnBot -= playerDeaths;
  std::string placeText;
  for (const auto& [place, count] : placeCount) {
    if (!placeText.empty()) placeText.append(", ");
    placeText.append(std::to_string(place)).append(": ").append(std::to_string(count));
  }
  const double medianBot = Median(botLevels);
  out << "\n- player's level: median " << Median(playerLevels) << ", level 8 in " << level8
      << " of " << matches.size() << " matches\n";
  out << "- player's place (place: matches): " << placeText << "\n";
  out << "- median bot level " << medianBot << "; " << botsAtOne << " of " << botLevels.size()
      << " bots end at level 1\n";
  out << "- kills: the player swallowed " << playerKills << " bots, bots swallowed the player "
      << playerDeaths << " times and other bots " << botOnBot << " times\n";
  out << "- close calls (a tornado of another level within " << kCloseCall
      << " units; got away: " << kGotAway << " units apart again): the smaller player got away "
      << calls.playerAway << " times and was swallowed " << calls.playerSwallowed
      << " times; a smaller bot got away from the player " << calls.botAway
      << " times and was swallowed " << calls.botSwallowed << " times\n";
  out << "- returns swallowed again within " << kQuickReturn << " s: " << quick << " of " << returns
      << "\n\n";
  // Needs two different places among the matches, so a run with one seed can't meet this goal.
  const bool placeVaries = placeCount.size() > 1;
  // Most goals ask for a single case in the whole batch; the bot level is judged by its median.
  out << "Goals: a good player reaches level 8 near the end — " << Yes(level8 > 0)
      << "; median bot level 4 or more — " << Yes(medianBot >= 4.0)
      << "; the player's place varies — " << Yes(placeVaries) << "; kills both ways — "
      << Yes(playerKills > 0 && playerDeaths > 0)
      << "; a smaller bot gets away from the bigger player in play — " << Yes(calls.botAway > 0)
      << "; a smaller player gets away from a bigger bot in play — " << Yes(calls.playerAway > 0)
      << " (the straight runs below show where it can).\n\n";
  return out.str();
}

struct BalanceOptions {
  int seeds = 40;
  std::string out = "balance.md";
  std::string only;  // one location's name, to tune it alone; empty: all
};

// Returns 0 when the page was written, 1 when the output stream failed and 3 when the location
// list can't be used.
int Run(const BalanceOptions& options) {
  const int seeds = options.seeds;
  Log::SetEcho(0);
  Screen::SetSize(1280, 720);
  Assets::SetRoot(std::string(SQUALL_SOURCE_DIR) + "/scenes");
  // Matches post no scores: nothing listens on the discard port.
  WebLeaderboard::SetServiceOverride("http://127.0.0.1:9");
  RegisterAllComponents();
  std::ifstream in(std::string(SQUALL_SOURCE_DIR) + "/scenes/locations.json");
  // With exceptions off, a failed parse gives a value that isn't an object, so a missing file and
  // broken JSON both end in the message below.
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_object() || !list.contains("locations")) {
    std::fprintf(stderr, "squall_balance: scenes/locations.json is missing or malformed\n");
    return 3;
  }
  std::ostringstream page;
  page << "# Balance\n\n"
       << "Made by `bench/balance/make_balance` (" << seeds
       << " seeded headless matches per location; the player is the human-like `--autoplay`, "
          "which sees only the screen, reacts about 0.2 s late and aims some degrees off). "
          "Bots' levels are listed highest first. The tuning lives in the LOCATIONS and BALANCE "
          "tables of tools/make_locations.py.\n\n";
  for (const auto& location : list["locations"]) {
    const std::string scene = location.value("scene", "");
    // A name that matches no location leaves a page with the introduction alone.
    if (!options.only.empty() && scene != options.only) continue;
    std::vector<MatchResult> matches;
    for (int s = 1; s <= seeds; ++s) {
      matches.push_back(PlayMatch(scene, static_cast<uint64_t>(s)));
      std::fprintf(stderr, "%s seed %d: level %d, place %d\n", scene.c_str(), s,
                   matches.back().player.lvl, matches.back().place);
    }
    page << LocationSection(scene, matches) << ChaseSection(scene);
  }
  // Opened only after all matches have run, so an early exit leaves the previous page as it was.
  std::ofstream out(options.out);
  out << page.str();
  return out ? 0 : 1;
}

}  // namespace
}  // namespace squall

int main(int argc, char** argv) {
  squall::BalanceOptions options;
  // Reads options in pairs of name and value. A last name without a value is ignored, and an
  // unknown name is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    // Text that isn't a number reads as 0 and is raised to 1, so at least one match is played per
    // location.
    if (arg == "--seeds") options.seeds = std::max(1, std::atoi(argv[i + 1]));
    if (arg == "--out") options.out = argv[i + 1];
    if (arg == "--location") options.only = argv[i + 1];
  }
  return squall::Run(options);
}
