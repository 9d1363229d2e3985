// The registry by name: fields with their defaults, operations and their arguments, and
// finding components by kind.
#include <gtest/gtest.h>

#include "platform/scene/Registration.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Holds one field per kind of value under test. Apart from target, the defaults are neither zero
// nor empty, so a lost default would show. last is left out of the registration: it records which
// operation ran and with what argument.
class RegProbe final : public Component {
  GAME_COMPONENT(RegProbe)
  int count = 7;
  float speed = 2.5f;
  bool flag = true;
  std::string word = "hi";
  Vec3 offset{1, 2, 3};
  std::vector<int> numbers{4, 5};
  Ref<GameObject> target;
  std::string last;
  void Plain() { last = "plain"; }
  void WithInt(int n) { last = "int " + std::to_string(n); }
  // Scaling by ten and cutting to an int avoids the long decimals std::to_string gives a float:
  // 1.5 becomes "float 15".
  void WithFloat(float f) { last = "float " + std::to_string(static_cast<int>(f * 10)); }
  void WithText(const std::string& s) { last = "text " + s; }
  void WithBool(bool b) { last = b ? "bool true" : "bool false"; }
};
GAME_REGISTER(RegProbe) {
  type.Field("count", &RegProbe::count)
      .Field("speed", &RegProbe::speed)
      .Field("flag", &RegProbe::flag)
      .Field("word", &RegProbe::word)
      .Field("offset", &RegProbe::offset)
      .Field("numbers", &RegProbe::numbers)
      .Field("target", &RegProbe::target)
      .Op("Plain", &RegProbe::Plain)
      .Op("WithInt", &RegProbe::WithInt)
      .Op("WithFloat", &RegProbe::WithFloat)
      .Op("WithText", &RegProbe::WithText)
      .Op("WithBool", &RegProbe::WithBool);
}

TEST(TypeRegistryTest, FieldsCarryTheDefaultsOfTheirDeclarations) {
  const TypeInfo* type = TypeRegistry::Get().Find("RegProbe");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->isComponent);
  std::vector<std::pair<std::string, std::string>> seen;
  // Each default is compared as JSON text, so a string keeps its quotes, a Vec3 becomes an array
  // and an empty reference becomes null. The order is that of the registration.
  for (const FieldInfo& f : type->fields) seen.emplace_back(f.name, f.defaultJson);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"count", "7"},
                                                                    {"speed", "2.5"},
                                                                    {"flag", "true"},
                                                                    {"word", "\"hi\""},
                                                                    {"offset", "[1,2,3]"},
                                                                    {"numbers", "[4,5]"},
                                                                    {"target", "null"}}));
  EXPECT_EQ(type->FindField("target")->codec->TypeName(), "object");
  EXPECT_EQ(type->FindField("numbers")->codec->TypeName(), "list of int");
}

struct CallCase {
  const char* op;
  OpArg arg;
  bool ok;
  const char* result;  // RegProbe::last afterwards
};

class OperationCallTest : public ::testing::TestWithParam<CallCase> {};

// CallOperation returns whether the call was made. With a fresh probe for each case, last stays
// empty when a call is refused, which shows that the operation did not run.
TEST_P(OperationCallTest, ChecksTheArgumentKind) {
  TestWorld w;
  auto* p = w.Make("p").AddComponent<RegProbe>();
  EXPECT_EQ(CallOperation(*p, GetParam().op, GetParam().arg), GetParam().ok);
  EXPECT_EQ(p->last, GetParam().result);
}

// An int is accepted where a float is expected (2 gives 2.0, and times ten "float 20"), but text
// is not parsed into an int, so "3" is refused for WithInt. So are a left-out argument and an
// unregistered name.
INSTANTIATE_TEST_SUITE_P(Calls, OperationCallTest,
                         ::testing::Values(CallCase{"Plain", {}, true, "plain"},
                                           CallCase{"WithInt", 3, true, "int 3"},
                                           CallCase{"WithFloat", 1.5f, true, "float 15"},
                                           CallCase{"WithFloat", 2, true, "float 20"},
                                           CallCase{"WithText", std::string("go"), true, "text go"},
                                           CallCase{"WithBool", true, true, "bool true"},
                                           CallCase{"WithInt", std::string("3"), false, ""},
                                           CallCase{"WithInt", {}, false, ""},
                                           CallCase{"Missing", {}, false, ""}));

TEST(TypeRegistryTest, TimedCallOfAnOperationWithAnArgumentIsRefused) {
  TestWorld w;
  auto* p = w.Make("p").AddComponent<RegProbe>();
  // This call carries a name and a delay but no argument for WithInt. The two frames would give a
  // zero-delay call time to run if it were accepted.
  p->Invoke("WithInt", 0);
  w.Frames(2);
  EXPECT_EQ(p->last, "");
  EXPECT_TRUE(DebugLog::Get().Contains("RegProbe.WithInt takes an argument"));
}

TEST(TypeRegistryTest, FindingComponentsByKind) {
  TestWorld w;
  GameObject& root = w.Make("root");
  GameObject& off = w.Make("off", &root);
  GameObject& leaf = w.Make("leaf", &off);
  auto* deep = leaf.AddComponent<RegProbe>();
  // Deactivating the middle object makes leaf inactive in the hierarchy too, though its own flag
  // stays on. The downward and world-wide searches then skip its component unless passed true.
  off.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<RegProbe>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<RegProbe>(true), deep);
  EXPECT_EQ(w->FindObjectOfType<RegProbe>(), nullptr);
  EXPECT_EQ(w->FindObjectOfType<RegProbe>(true), deep);
  // The upward search begins at the object itself, and here it finds the component while off is
  // still inactive.
  EXPECT_EQ(leaf.GetComponentInParent<RegProbe>(), deep);
  off.SetActive(true);
  EXPECT_EQ(FindObjectOfType<RegProbe>(), deep);
  EXPECT_EQ(root.GetComponentsInChildren<RegProbe>().size(), 1u);
  EXPECT_EQ(root.GetComponent<RegProbe>(), nullptr);
}

}  // namespace
