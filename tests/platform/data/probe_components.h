/*
 * Gives the scene tests two components to load and report on: a small one that serves as a
 * reference target, and one whose declared fields cover plain values, lists, nested records and
 * references. The static DeclareFields functions tie JSON keys to members, and
 * RegisterProbeComponents makes both types known by name, so it has to run before a scene naming
 * them is read. The Awake counter is shared by all instances and outlives a test, which is why
 * registration also zeroes it.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/data/scene_components.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace squall::testutil {

// The values skip 1, so a 2 read back is the enum's value and not its position.
enum class Mood { Calm = 0, Angry = 2 };

struct Waypoint {
  glm::vec3 at{0.0f};
  float wait = 0.0f;
  Ref<GameObject> look;

  static void DeclareRecord(RecordFields<Waypoint>& f) {
    f.Field("at", &Waypoint::at).Field("wait", &Waypoint::wait).Field("look", &Waypoint::look);
  }
};

class Marker : public Component {
 public:
  int id = 0;
  static void DeclareFields(Fields<Marker>& f) { f.Setting("id", &Marker::id); }
};

// A component with a setting of every kind a scene file can hold. It counts its Awakes and
// remembers what it could see from there.
class Probe : public Component {
 public:
  bool flag = false;
  int count = 1;
  float speed = 1.5f;
  std::string title = "none";
  glm::vec3 offset{0.0f};
  glm::vec4 tint{1.0f};
  Mood mood = Mood::Calm;
  std::vector<int> steps;
  std::vector<std::string> names;
  std::vector<Waypoint> route;
  Ref<GameObject> target;
  Ref<Marker> marker;
  std::vector<Ref<GameObject>> crowd;
  int hits = 0;

  Ref<GameObject> focus() const { return focus_; }
  void SetFocus(Ref<GameObject> focus) { focus_ = focus; }

  // Returns a reference so that the same function serves to read the count and to reset it.
  static int& AwakeCount() {
    static int count = 0;
    return count;
  }
  // Stays -1 if Awake has not run, or if marker was empty when it did.
  int markerIdSeenInAwake = -1;
  std::string targetSeenInAwake;

  void Awake() override {
    ++AwakeCount();
    if (marker) markerIdSeenInAwake = marker->id;
    if (target) targetSeenInAwake = target->Path();
  }

  // Settings and the focus property can be written from a scene file. State and Computed entries
  // are for reports, and a file that sets hits or doubled is an error. The property goes through
  // accessors because focus_ is private.
  static void DeclareFields(Fields<Probe>& f) {
    f.Setting("flag", &Probe::flag)
        .Setting("count", &Probe::count)
        .Setting("speed", &Probe::speed)
        .Setting("title", &Probe::title)
        .Setting("offset", &Probe::offset)
        .Setting("tint", &Probe::tint)
        .Setting("mood", &Probe::mood)
        .Setting("steps", &Probe::steps)
        .Setting("names", &Probe::names)
        .Setting("route", &Probe::route)
        .Setting("target", &Probe::target)
        .Setting("marker", &Probe::marker)
        .Setting("crowd", &Probe::crowd)
        .Property(
            "focus", [](const Probe& p) { return p.focus(); },
            [](Probe& p, Ref<GameObject> r) { p.SetFocus(r); })
        .State("hits", &Probe::hits)
        .Computed("doubled", [](const Probe& p) { return p.count * 2; });
  }

 private:
  Ref<GameObject> focus_;
};

inline void RegisterProbeComponents() {
  RegisterSceneComponents();
  RegisterComponent<Probe>("Probe");
  RegisterComponent<Marker>("Marker");
  Probe::AwakeCount() = 0;
}

}  // namespace squall::testutil
