#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"

namespace squall {

template <class T>
class Fields;

// A text label drawn in the element's rect. fontSize is in canvas units; the renderer scales it
// with the canvas and the element. Text is UTF-8.
class Text final : public Graphic {
 public:
  Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines at the rect's width; otherwise run past it

  static void DeclareFields(Fields<Text>& f);
};

}  // namespace squall
