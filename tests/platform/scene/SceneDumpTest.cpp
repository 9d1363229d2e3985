// The scene dump: the keys in the order the runner's readers rely on, and every string a
// JSON reader accepts and reads back as it was (an invalid UTF-8 byte as U+FFFD).
#include "platform/scene/SceneDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

void NameTheScene(World& world, const std::string& name) { world.ReplaceScene(StagedScene{name, {}}); }

struct StringCase {
  const char* name;
  std::string text;
  std::string readBack;  // what a JSON reader gets from the dump
  friend void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const StringCase kStrings[] = {
    {"Quote", "say \"hi\"", "say \"hi\""},
    {"Backslash", "C:\\levels\\", "C:\\levels\\"},
    {"Newline", "two\nlines", "two\nlines"},
    {"Tab", "a\tb", "a\tb"},
    {"CarriageReturn", "a\rb", "a\rb"},
    {"ControlCharacter", std::string("a\x01z"), std::string("a\x01z")},
    {"NulByte", std::string("a\0z", 3), std::string("a\0z", 3)},
    {"Delete", "a\x7f" "z", "a\x7f" "z"},
    {"MultiByteUtf8", "Caf\xC3\xA9 \xE8\xAD\xA6\xE5\xAF\x9F \xF0\x9F\x9A\x93", "Caf\xC3\xA9 \xE8\xAD\xA6\xE5\xAF\x9F \xF0\x9F\x9A\x93"},
    {"InvalidByte", "a\xFFz", "a" + kReplacement + "z"},
    {"CutOffSequence", "end\xC3", "end" + kReplacement},
    {"Empty", "", ""},
};

class SceneDumpStrings : public ::testing::TestWithParam<StringCase> {};

// The string as object name, tag and content id, as the text of a UI text, and as the
// scene's name: each read back from the dump by a strict JSON reader.
TEST_P(SceneDumpStrings, ReadBackByAJsonReader) {
  const StringCase& c = GetParam();
  TestWorld w;
  NameTheScene(*w, c.text);
  GameObject& o = w.Make(c.text);
  o.SetTag(c.text);
  o.SetContentId(c.text);
  o.AddComponent<Text>()->text = c.text;
  GameObject& child = w.Make("child", &o);
  child.AddComponent<Text>()->text = c.text;

  std::string dump = DumpSceneJson(*w);
  EXPECT_EQ(dump.find('\n'), std::string::npos) << "one line per dump";
  nlohmann::json json;
  ASSERT_NO_THROW(json = nlohmann::json::parse(dump)) << dump;
  EXPECT_EQ(json["scene"], c.readBack);
  const nlohmann::json& object = json["objects"][0];
  EXPECT_EQ(object["name"], c.readBack);
  EXPECT_EQ(object["tag"], c.readBack);
  EXPECT_EQ(object["id"], c.readBack);
  EXPECT_EQ(object["components"][0]["kind"], "Text");
  EXPECT_EQ(object["components"][0]["text"], c.readBack);
  EXPECT_EQ(object["children"][0]["components"][0]["text"], c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Strings, SceneDumpStrings, ::testing::ValuesIn(kStrings), testing_support::CaseName{});

TEST(SceneDumpTest, KeysInOrderNumbersRoundedAndTheTreeNested) {
  TestWorld w;
  NameTheScene(*w, "Town");
  GameObject& root = w.Make("root");
  root.SetContentId("L1.root");
  root.SetPosition({1, 0.1f, -2.5f});
  GameObject& off = w.Make("off", &root);
  off.SetActive(false);
  off.AddComponent<Text>()->SetEnabled(false);
  w.Frames(3);

  std::string dump = DumpSceneJson(*w);
  EXPECT_EQ(dump.rfind("{\"scene\":\"Town\",\"time\":0.05,\"frame\":3,\"objects\":[", 0), 0u) << dump;
  EXPECT_NE(dump.find("{\"id\":\"L1.root\",\"name\":\"root\",\"tag\":\"Untagged\",\"active\":true,"
                      "\"activeInHierarchy\":true,\"position\":[1,0.1,-2.5],\"components\":[],\"children\":["),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"name\":\"off\",\"tag\":\"Untagged\",\"active\":false,\"activeInHierarchy\":false,"
                      "\"position\":[1,0.1,-2.5],\"components\":[{\"kind\":\"Text\",\"enabled\":false,\"text\":\"\"}],"
                      "\"children\":[]}"),
            std::string::npos)
      << dump;
  nlohmann::json json = nlohmann::json::parse(dump);
  EXPECT_EQ(json["objects"].size(), 1u);
  EXPECT_EQ(json["objects"][0]["children"][0]["name"], "off");
}

// Deep in a hierarchy the dump composes each position from its parent's pose instead of
// walking every ancestor again: it still shows where the object is, turned and scaled.
TEST(SceneDumpTest, EveryObjectOfADeepChainShowsItsWorldPosition) {
  TestWorld w;
  std::vector<GameObject*> chain{&w.Make("n0")};
  for (int i = 1; i < 100; ++i) {
    GameObject& o = w.Make("n" + std::to_string(i), chain.back());
    o.SetLocalPosition({1.0f, 0.25f, 0.5f});
    o.SetLocalEulerAngles({3.0f, 7.0f, -2.0f});
    o.SetLocalScale({1.0f, 1.01f, 0.99f});
    chain.push_back(&o);
  }
  const nlohmann::json json = nlohmann::json::parse(DumpSceneJson(*w));
  const nlohmann::json* object = &json["objects"][0];
  for (GameObject* o : chain) {
    ASSERT_EQ((*object)["name"], o->name());
    const Vec3 p = o->position();
    const float tolerance = 1e-4f * (1.0f + p.Length());
    EXPECT_NEAR((*object)["position"][0].get<float>(), p.x, tolerance) << o->name();
    EXPECT_NEAR((*object)["position"][1].get<float>(), p.y, tolerance) << o->name();
    EXPECT_NEAR((*object)["position"][2].get<float>(), p.z, tolerance) << o->name();
    if (o != chain.back()) object = &(*object)["children"][0];
  }
}

// An entry field dumps what the screen shows of it: a PIN or a password only as its mask,
// one '*' a character, a plain entry as typed.
TEST(SceneDumpTest, EntryFieldsDumpWhatTheScreenShows) {
  struct FieldCase {
    const char* contentType;
    const char* shown;
  };
  for (const FieldCase& c : {FieldCase{"pin", "****"}, FieldCase{"password", "****"}, FieldCase{"standard", "8642"}}) {
    TestWorld w;
    auto* field = w.Make("Field").AddComponent<InputField>();
    field->contentType = c.contentType;
    field->SetText("8642");
    const nlohmann::json json = nlohmann::json::parse(DumpSceneJson(*w));
    EXPECT_EQ(json["objects"][0]["components"][0]["text"], c.shown) << c.contentType;
  }
}

}  // namespace
}  // namespace platform

