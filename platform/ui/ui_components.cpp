/*
 * Pairs each UI component type with the string it is known by. The strings are shared with scene
 * files, so a C++ class can be renamed freely but its string can't without changing those files.
 */
#include "platform/ui/ui_components.h"

#include "platform/data/fields.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"

namespace squall {

void RegisterUiComponents() {
  RegisterComponent<Canvas>("Canvas");
  RegisterComponent<RectTransform>("RectTransform");
  RegisterComponent<Image>("Image");
  RegisterComponent<Text>("Text");
  RegisterComponent<Button>("Button");
  RegisterComponent<InputField>("InputField");
  RegisterComponent<TextMesh>("TextMesh");
  RegisterComponent<Animator>("Animator");
}

}  // namespace squall
