/*
 * Turns JSON text into a ModelData, or into one error message that says where the trouble is.
 * LoadModel reads the file and passes its text to ParseModel, which walks the parts array and
 * calls ReadPart for each entry; ReadPart sends each key to its reader through ReadPartKey. The
 * readers return nothing on success and a bare message on failure, and each caller on the way up
 * puts its piece of the path in front. The first error ends the parse and empties the model, so a
 * caller never gets half of one.
 */
#include "platform/model/model_loader.h"

#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"

namespace squall {
namespace {

using nlohmann::json;

// Fills a vector of `count` (or, when `optionalFourth`, count + 1) numbers; returns an error text.
template <typename Vec>
std::optional<std::string> ReadNumbers(const json& value, int count, bool optionalFourth,
                                       Vec& out) {
  // With count 3 and optionalFourth set, arrays of 3 or 4 pass; anything else is refused before an
  // element is written to out.
  const bool sizeOk =
      value.is_array() && (static_cast<int>(value.size()) == count ||
                           (optionalFourth && static_cast<int>(value.size()) == count + 1));
  std::string expected = "expected an array of " + std::to_string(count) +
                         (optionalFourth ? " or " + std::to_string(count + 1) : "") + " numbers";
  if (!sizeOk) return expected;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return expected;
    if (!JsonToFloat(value[i], out[static_cast<int>(i)])) {
      return value[i].dump() + " is out of range for a float";
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadShape(const json& value, ModelShape& out) {
  // Collects the names while searching, so the list is complete exactly when no name matched and
  // the error needs it.
  std::string names;
  for (size_t i = 0; i < std::size(kModelShapeNames); ++i) {
    if (value.is_string() && value.get<std::string>() == kModelShapeNames[i]) {
      // The position in kModelShapeNames is the enum value, so the two lists must keep the same
      // order.
      out = static_cast<ModelShape>(i);
      return std::nullopt;
    }
    if (i) names.append(", ");
    names.append(kModelShapeNames[i]);
  }
  // dump() quotes a string, so a bad name reads "tube" and a bad type reads 7 or null.
  return "unknown shape " + value.dump() + " (expected one of " + names + ")";
}

std::optional<std::string> ReadSegments(const json& value, int& out) {
  // The type test must come first, since get<int>() throws on a string or null. A value written as
  // 8.0 is stored as a float and is refused too.
  if (!value.is_number_integer() || value.get<int>() < ModelPart::kMinSegments ||
      value.get<int>() > ModelPart::kMaxSegments) {
    return "expected a whole number from " + std::to_string(ModelPart::kMinSegments) + " to " +
           std::to_string(ModelPart::kMaxSegments);
  }
  out = value.get<int>();
  return std::nullopt;
}

// Reads one key of a part; returns an error text for a bad value or an unknown key.
std::optional<std::string> ReadPartKey(const std::string& key, const json& value, ModelPart& part) {
  if (key == "shape") return ReadShape(value, part.shape);
  if (key == "position") return ReadNumbers(value, 3, false, part.position);
  if (key == "rotation") return ReadNumbers(value, 3, false, part.rotation);
  if (key == "size") return ReadNumbers(value, 3, false, part.size);
  if (key == "segments") return ReadSegments(value, part.segments);
  if (key == "color") {
    // Starts with alpha 1, so [r, g, b] gives an opaque colour.
    glm::vec4 color{1.0f};
    auto error = ReadNumbers(value, 3, true, color);
    part.color = color;
    return error;
  }
  return std::string("unknown key (expected shape, position, rotation, size, color, segments)");
}

std::optional<std::string> ReadPart(const json& value, const std::string& path, ModelPart& part) {
  if (!value.is_object()) return path + ": expected an object";
  // Checked separately because the loop below sees only keys that are present; a part without a
  // shape would otherwise pass as the default box.
  if (!value.contains("shape")) return path + ".shape: missing";
  for (const auto& [key, item] : value.items()) {
    // Builds, for example, "parts[2]" + "." + "size" + ": " + the message.
    if (auto error = ReadPartKey(key, item, part)) return path + "." + key + ": " + *error;
  }
  return std::nullopt;
}

}  // namespace

ModelResult ParseModel(std::string_view text, std::string_view sourceName) {
  ModelResult result;
  const std::string source(sourceName);
  json root;
  if (!ParseJson(text, source, root, result.error)) return result;
  // contains() must precede root["parts"], which on a non-const object would insert a null for a
  // missing key. An empty array is accepted and gives a model without parts.
  if (!root.is_object() || !root.contains("parts") || !root["parts"].is_array()) {
    result.error = source + ": parts: expected an array of parts";
    return result;
  }
  const json& parts = root["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    // A fresh part for each entry, so omitted keys take the defaults and not the values of the
    // part before.
    ModelPart part;
    if (auto error = ReadPart(parts[i], "parts[" + std::to_string(i) + "]", part)) {
      result.error = source + ": " + *error;
      result.model.parts.clear();
      return result;
    }
    result.model.parts.push_back(part);
  }
  return result;
}

ModelResult LoadModel(const std::string& path) {
  std::string text;
  ModelResult result;
  // The path doubles as the source name, so parse errors start with the file.
  if (!ReadTextFile(path, kMaxDataFileBytes, text, result.error)) return result;
  return ParseModel(text, path);
}

}  // namespace squall
