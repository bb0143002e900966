/*
 * Binds the label's fields to their names, including color and raycastTarget, which it inherits
 * from Graphic.
 */
#include "platform/ui/text.h"

#include "platform/data/fields.h"

namespace squall {

void Text::DeclareFields(Fields<Text>& f) {
  f.Setting("color", &Graphic::color)
      .Setting("raycastTarget", &Graphic::raycastTarget)
      .Setting("text", &Text::text)
      .Setting("fontSize", &Text::fontSize)
      .Setting("alignment", &Text::alignment)
      .Setting("wrap", &Text::wrap);
}

}  // namespace squall
