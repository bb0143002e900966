#pragma once

namespace squall {

// Makes the UI component types known to scene files and the state report: Canvas,
// RectTransform, Image, Text, Button, InputField, TextMesh, Animator.
void RegisterUiComponents();

}  // namespace squall
