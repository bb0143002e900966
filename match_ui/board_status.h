#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class GameManager;
class GameObject;
class Text;

// The world top's state line: "Loading…" while the service is asked, "offline — try again"
// with a retry button when it did not answer, nothing once the rows are filled. When an answer
// arrives while the table is open, its rows are shown afresh so they read it.
class BoardStatus : public Component {
 public:
  static void DeclareFields(Fields<BoardStatus>& f);

  Ref<Text> statusText;
  Ref<Button> retryButton;
  Ref<GameObject> rows;  // the rows' parent

  enum class State { Loading, Offline, Empty, Ready };
  static State StateOf(bool busy, bool failed, bool hasEntries);

  void Start() override;
  void Update() override;

 private:
  void Retry();
  void Show(State state);
  void RefillRows();

  Ref<GameManager> match_;
  State shown_ = State::Ready;
  bool first_ = true;
};

}  // namespace squall
