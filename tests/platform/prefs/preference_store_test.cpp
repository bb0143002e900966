/*
 * Checks that PreferenceStore gives back values of each type as written, in memory and after a
 * reopen, and that a missing key or another type reads as the caller's default. To see what the
 * file holds, a test writes through OpenClean, lets that store close at the end of a block or
 * statement, and opens the folder again. Write and Read turn a PrefValue into the typed calls, so
 * one table of cases serves both round-trip tests.
 */
#include "platform/prefs/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <variant>

#include "tests/platform/prefs/scratch_dir.h"

namespace squall {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testutil::ScratchDir;
using Type = PreferenceStore::ValueType;

// Opens a store that has to come up without errors and on disk. It uses EXPECT because ASSERT
// works only in functions that return void, so a failure is recorded and the test goes on.
std::unique_ptr<PreferenceStore> OpenClean(const std::filesystem::path& dir) {
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_TRUE(store->IsPersistent());
  return store;
}

void Write(PreferenceStore& store, std::string_view key, const PrefValue& value) {
  // get_if gives null for a type the value doesn't hold, so at most one of the three setters runs.
  if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Reads `key` as the type of `like`, with a default that no case writes.
PrefValue Read(const PreferenceStore& store, std::string_view key, const PrefValue& like) {
  // A value saved under the wrong type would come back as the default, so comparing the result
  // catches a wrong type as well as a wrong value.
  if (std::holds_alternative<int32_t>(like)) return store.GetInt(key, -12345);
  if (std::holds_alternative<float>(like)) return store.GetFloat(key, -12345.0f);
  return store.GetString(key, "<default>");
}

struct ValueCase {
  const char* name;
  std::string key;
  PrefValue value;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

// Values that could be changed on the way through SQL: range limits, infinity, quotes,
// placeholders such as ?1 and :name, and bytes that aren't UTF-8. NaN isn't among them because it
// never equals itself; it has its own test below.
const ValueCase kValueCases[] = {
    {"int", "GameCount", int32_t{42}},
    {"int zero", "RiseLvl", int32_t{0}},
    {"int negative", "LvlBoost", int32_t{-3}},
    {"int lowest", "low", std::numeric_limits<int32_t>::min()},
    {"int highest", "high", std::numeric_limits<int32_t>::max()},
    {"float", "GColor", 0.5568f},
    {"float negative zero", "nz", -0.0f},
    {"float subnormal", "sub", std::numeric_limits<float>::denorm_min()},
    {"float largest", "big", std::numeric_limits<float>::max()},
    {"float infinity", "inf", -std::numeric_limits<float>::infinity()},
    {"string", "PlayerNamer", std::string("Player")},
    {"string empty", "blank", std::string()},
    {"string cyrillic", "name", std::string("Игрок №1")},
    {"string quotes and sql", "q'uo\"te", std::string("'); DROP TABLE prefs; --")},
    {"string control bytes", "ctl\t\n", std::string("\x01\x02\x7f\r\n\t")},
    {"string not utf-8", "\xff\xfe key", std::string("\xc3\x28\xa0\xa1\xff")},
    {"string emoji and format", "%s%n?1", std::string("🌪️ %d ?2 :name @x $y \\")},
    {"string long", "long", std::string(200000, 'z')},
    {"empty key", "", std::string("nameless")},
    {"digit key", "0", int32_t{1}},
};

class ValueRoundTrip : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueRoundTrip, InMemory) {
  const ValueCase& c = GetParam();
  auto store = PreferenceStore::InMemory();
  Write(*store, c.key, c.value);
  EXPECT_EQ(Read(*store, c.key, c.value), c.value);
  EXPECT_TRUE(store->HasKey(c.key));
}

TEST_P(ValueRoundTrip, SurvivesReopen) {
  const ValueCase& c = GetParam();
  ScratchDir dir;
  // The temporary store is destroyed at the end of this statement, before the folder is opened
  // again.
  Write(*OpenClean(dir.Path()), c.key, c.value);
  auto reopened = OpenClean(dir.Path());
  EXPECT_EQ(Read(*reopened, c.key, c.value), c.value);
  // Exactly one entry shows that an odd key, such as the empty one, was neither dropped nor saved
  // twice; it also guards the [0] below.
  ASSERT_EQ(reopened->List().size(), 1u);
  EXPECT_EQ(reopened->List()[0].key, c.key);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTrip, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast is needed because isalnum is undefined for negative char
                             // values. "string not utf-8" becomes string_not_utf_8, and the
                             // results must stay unique within the suite.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(PreferenceStoreTest, MissingKeysAndOtherTypesReadAsTheDefault) {
  auto store = PreferenceStore::InMemory();
  store->SetFloat("asFloat", 2.5f);
  store->SetInt("asInt", 7);
  store->SetString("asString", "5");
  // Types aren't converted: the string "5" read as an int gives the default 1, and the int 7 read
  // as a float gives 0.5568.
  struct {
    const char* key;
    int32_t intRead;
    float floatRead;
    std::string stringRead;
  } const cases[] = {
      {"missing", 1, 0.5568f, "Player"},
      {"asFloat", 1, 2.5f, "Player"},
      {"asInt", 7, 0.5568f, "Player"},
      {"asString", 1, 0.5568f, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, 1), c.intRead);
    EXPECT_EQ(store->GetFloat(c.key, 0.5568f), c.floatRead);
    EXPECT_EQ(store->GetString(c.key, "Player"), c.stringRead);
  }
}

TEST(PreferenceStoreTest, WritingAnotherTypeReplacesTheValue) {
  ScratchDir dir;
  {
    auto store = OpenClean(dir.Path());
    store->SetInt("RColor", 1);
    store->SetFloat("RColor", 0.25f);
    // The int 1 is gone once the float is written, so this read falls back to -1.
    EXPECT_EQ(store->GetInt("RColor", -1), -1);
    EXPECT_EQ(store->GetFloat("RColor", -1.0f), 0.25f);
  }
  auto reopened = OpenClean(dir.Path());
  // One key keeps one entry, whatever types it has held.
  ASSERT_EQ(reopened->List().size(), 1u);
  EXPECT_EQ(reopened->List()[0].type, Type::Float);
  EXPECT_EQ(reopened->GetInt("RColor", -1), -1);
  EXPECT_EQ(reopened->GetFloat("RColor", -1.0f), 0.25f);
}

TEST(PreferenceStoreTest, DeletedKeysStayDeletedAfterReopen) {
  ScratchDir dir;
  {
    auto store = OpenClean(dir.Path());
    store->SetInt("keep", 1);
    store->SetString("drop", "x");
    EXPECT_TRUE(store->HasKey("drop"));
    store->DeleteKey("drop");
    // Deleting a key that was never written is allowed and must leave the other entries alone.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("drop"));
    EXPECT_EQ(store->GetString("drop", "gone"), "gone");
  }
  auto reopened = OpenClean(dir.Path());
  EXPECT_FALSE(reopened->HasKey("drop"));
  EXPECT_TRUE(reopened->HasKey("keep"));
}

TEST(PreferenceStoreTest, ListIsSortedByKeyWithEachEntrysType) {
  ScratchDir dir;
  {
    auto store = OpenClean(dir.Path());
    store->SetString("b", "two");
    store->SetFloat("a", 1.5f);
    store->SetInt("c", 3);
    store->SetInt("B", 4);
  }
  const auto entries = OpenClean(dir.Path())->List();
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  // Keys sort by byte value: "B" is 66 and "a" is 97, so the capital comes first, where a sort
  // that ignores case would start with "a".
  EXPECT_THAT(keys, ElementsAre("B", "a", "b", "c"));
  EXPECT_EQ(entries[0].type, Type::Int);
  EXPECT_EQ(entries[0].intValue, 4);
  EXPECT_EQ(entries[1].type, Type::Float);
  EXPECT_EQ(entries[1].floatValue, 1.5f);
  EXPECT_EQ(entries[2].type, Type::String);
  EXPECT_EQ(entries[2].stringValue, "two");
}

TEST(PreferenceStoreTest, StoresFromOpenAndInMemoryDescribeThemselves) {
  ScratchDir dir;
  const auto file = OpenClean(dir.Path());
  EXPECT_EQ(file->FilePath(), dir.Path() / "prefs.db");
  // Nothing has been written yet, so Open itself must have created the file.
  EXPECT_TRUE(std::filesystem::is_regular_file(file->FilePath()));
  const auto memory = PreferenceStore::InMemory();
  EXPECT_FALSE(memory->IsPersistent());
  EXPECT_TRUE(memory->FilePath().empty());
}

TEST(PreferenceStoreTest, OpenCreatesMissingFolders) {
  ScratchDir dir;
  // None of these three folders exists, so Open has to create the whole chain and not just the
  // last one.
  const auto nested = dir.Path() / "a" / "b" / "squall";
  OpenClean(nested)->SetInt("x", 1);
  EXPECT_EQ(OpenClean(nested)->GetInt("x", 0), 1);
}

TEST(PreferenceStoreTest, AnEmptyFileIsTakenAsANewStore) {
  ScratchDir dir;
  // SQLite takes a file of zero bytes as an empty database, so it must not be treated as damaged;
  // OpenClean would fail on any error.
  testutil::WriteBytes(dir.Path() / "prefs.db", "");
  OpenClean(dir.Path())->SetInt("x", 1);
  EXPECT_EQ(OpenClean(dir.Path())->GetInt("x", 0), 1);
}

TEST(PreferenceStoreTest, NanIsKeptForTheSessionOnly) {
  ScratchDir dir;
  std::vector<std::string> reported;
  {
    auto store = OpenClean(dir.Path());
    store->SetErrorHandler([&](const std::string& line) { reported.push_back(line); });
    // Goes to the file first. The NaN then replaces it only in memory, which is why 1.0 is back
    // after the reopen.
    store->SetFloat("f", 1.0f);
    store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    // Uses isnan because a NaN compares unequal even to itself, so EXPECT_EQ could never pass.
    EXPECT_TRUE(std::isnan(store->GetFloat("f", 0.0f)));
    store->SetInt("later", 2);  // a NaN must not block the writes after it
  }
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_THAT(reported[0], ::testing::HasSubstr("\"f\""));
  auto reopened = OpenClean(dir.Path());
  EXPECT_EQ(reopened->GetFloat("f", 0.0f), 1.0f);
  EXPECT_EQ(reopened->GetInt("later", 0), 2);
}

}  // namespace
}  // namespace squall
