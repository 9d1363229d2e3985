// Scene files: every feature builds what it says, every content error is reported with
// its place, and a load with errors changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"
#include "support/TownComponents.h"

using namespace platform;
using testing_support::LoaderHub;
using testing_support::LoaderStop;
using testing_support::TestWorld;

namespace {

const std::string kContent = std::string(GAME_TEST_DATA_DIR) + "/content";

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() : library(std::make_shared<SceneLibrary>(*w, kContent)) { w->SetSceneLibrary(library); }

  // Loads `text` as scenes/<name>.toml; returns the errors (the scene is put in place when none).
  std::vector<ContentError> LoadText(const std::string& text, const std::string& name = "Test") {
    auto stager = library->BeginFromText(name, text, "scenes/" + name + ".toml");
    while (!stager->Step()) {
    }
    if (!stager->Failed()) w->ReplaceScene(stager->TakeResult());
    return stager->Errors();
  }
  void LoadTown() {
    StagedScene staged;
    auto errors = library->LoadNow("Town", staged);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    w->ReplaceScene(std::move(staged));
  }

  TestWorld w;
  std::shared_ptr<SceneLibrary> library;
};

TEST_F(SceneLoaderTest, BuildsEveryKindOfValue) {
  LoadTown();
  GameObject* hubObject = w->FindById("hub");
  ASSERT_NE(hubObject, nullptr);
  EXPECT_EQ(hubObject->name(), "GameManager");
  auto* hub = hubObject->GetComponent<LoaderHub>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->level, 3);
  EXPECT_FLOAT_EQ(hub->speed, 2.5f);
  EXPECT_EQ(hub->title, "Town");
  EXPECT_TRUE(Near(hub->spawn, {1, 2, 3}));
  EXPECT_TRUE(Near(hub->facing * Vec3::Forward(), {1, 0, 0}, 1e-4f));
  GameObject* l1 = w->FindById("L1");
  GameObject* stopA = w->FindById("L1.stop_a");
  ASSERT_NE(l1, nullptr);
  ASSERT_NE(stopA, nullptr);
  ASSERT_EQ(hub->levels.size(), 3u);
  EXPECT_EQ(hub->levels[0].Get(), l1);
  EXPECT_FALSE(hub->levels[1]) << "an empty string is an empty reference";
  EXPECT_EQ(hub->levels[2].Get(), stopA);
  EXPECT_EQ(hub->firstStop.Get(), stopA->GetComponent<LoaderStop>());
  EXPECT_EQ(hub->stopLines.Get(), stopA->GetComponent<LoaderStop>()) << "a component field takes the object's component";
  EXPECT_EQ(hub->click.name, "click");
  EXPECT_EQ(hub->lock.name, "lock");
  ASSERT_EQ(hub->lines.size(), 2u);
  EXPECT_EQ(hub->lines[0].text, "Hello");
  EXPECT_FLOAT_EQ(hub->lines[0].seconds, 1.5f);
  EXPECT_FLOAT_EQ(hub->lines[1].seconds, 1.0f) << "a record field left out keeps its default";
  EXPECT_EQ(hub->lines[1].target.Get(), l1);
  ASSERT_EQ(hub->onDone.size(), 2u);
  for (const OperationBinding& b : hub->onDone) EXPECT_TRUE(b.Call());
  EXPECT_EQ(hub->pings, 1);
  EXPECT_EQ(hub->added, 2);
  auto stops = w->FindById("hud")->GetComponents<LoaderStop>();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0]->label, "one");
  EXPECT_TRUE(stops[0]->enabled());
  EXPECT_FALSE(stops[1]->enabled());
}

TEST_F(SceneLoaderTest, IncludesComeFirstAndHierarchyKeepsOrder) {
  LoadTown();
  std::vector<std::string> roots;
  for (GameObject* r : w->Roots()) roots.push_back(r->contentId());
  EXPECT_EQ(roots, (std::vector<std::string>{"L1", "hub", "hud", "__prefabs"}));
  GameObject* l1 = w->FindById("L1");
  ASSERT_EQ(l1->childCount(), 2);
  EXPECT_EQ(l1->GetChild(0)->contentId(), "L1.stop_a");
  EXPECT_EQ(l1->GetChild(1)->contentId(), "L1.stop_b");
  EXPECT_FALSE(l1->activeSelf());
  EXPECT_FALSE(l1->GetChild(0)->activeInHierarchy());
  EXPECT_TRUE(Near(l1->GetChild(0)->position(), {110, 0, 0}));
}

TEST_F(SceneLoaderTest, TemplatesCopyValuesChildrenAndInnerReferences) {
  LoadTown();
  GameObject* a = w->FindById("L1.stop_a");
  GameObject* b = w->FindById("L1.stop_b");
  auto* stopA = a->GetComponent<LoaderStop>();
  auto* stopB = b->GetComponent<LoaderStop>();
  EXPECT_EQ(a->tag(), "Stop");
  EXPECT_EQ(stopA->label, "first") << "the node's own value wins";
  EXPECT_EQ(stopB->label, "template");
  GameObject* markerA = w->FindById("L1.stop_a.marker");
  ASSERT_NE(markerA, nullptr);
  EXPECT_EQ(markerA->parent(), a);
  EXPECT_EQ(markerA->GetComponent<LoaderStop>()->label, "marker");
  EXPECT_EQ(stopA->marker.Get(), markerA);
  EXPECT_EQ(stopA->next.Get(), a);
  EXPECT_EQ(stopB->marker.Get(), w->FindById("L1.stop_b.marker"));
  EXPECT_TRUE(Near(markerA->position(), {110, 1, 0}));
}

TEST_F(SceneLoaderTest, TemplateReferencedFromAFieldIsASpawnableOriginal) {
  LoadTown();
  auto* hub = w->FindById("hub")->GetComponent<LoaderHub>();
  GameObject* original = hub->spawnable.Get();
  ASSERT_NE(original, nullptr);
  EXPECT_FALSE(original->activeInHierarchy()) << "originals wait under the inactive __prefabs";
  EXPECT_TRUE(original->activeSelf());
  GameObject& copy = w->Instantiate(*original, {5, 0, 5}, Quat::Identity());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.tag(), "Enemy");
  auto* stop = copy.GetComponent<LoaderStop>();
  ASSERT_EQ(copy.childCount(), 1);
  EXPECT_EQ(stop->marker.Get(), copy.GetChild(0));
}

struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;  // part of the message
  int line;
  int column;           // 0: any
};

class SceneErrorTest : public SceneLoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneErrorTest, ReportsThePlaceAndWhatIsWrong) {
  const ErrorCase& c = GetParam();
  std::vector<ContentError> errors = LoadText(c.text);
  ASSERT_FALSE(errors.empty()) << c.name;
  bool found = false;
  for (const ContentError& e : errors) {
    if (e.message.find(c.message) == std::string::npos) continue;
    found = true;
    EXPECT_EQ(e.place.file, "scenes/Test.toml") << e.Text();
    EXPECT_EQ(e.place.line, c.line) << e.Text();
    if (c.column != 0) {
      EXPECT_EQ(e.place.column, c.column) << e.Text();
    }
  }
  std::string all;
  for (const ContentError& e : errors) all += e.Text() + "\n";
  EXPECT_TRUE(found) << c.name << ": expected '" << c.message << "' in\n" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SceneErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownComponent", "[[node]]\nid = \"a\"\n[node.NoSuchKind]\nx = 1\n", "unknown component 'NoSuchKind'", 3, 0},
        ErrorCase{"UnknownField", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlevl = 1\n", "LoaderHub has no field 'levl'", 4, 1},
        ErrorCase{"WrongType", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlevel = \"three\"\n", "expected an integer, found a string", 4, 1},
        ErrorCase{"WrongVector", "[[node]]\nid = \"a\"\nposition = [1.0, 2.0]\n", "expected [x, y, z], found a list of 2", 3, 1},
        ErrorCase{"NoSuchId", "[[node]]\nid = \"a\"\n[node.LoaderStop]\nnext = \"@nowhere\"\n", "no object with id 'nowhere'", 4, 1},
        ErrorCase{"NotAReference", "[[node]]\nid = \"a\"\n[node.LoaderStop]\nnext = \"a\"\n", "a reference starts with '@'", 4, 1},
        ErrorCase{"MissingComponent", "[[node]]\nid = \"a\"\n[[node]]\nid = \"b\"\n[node.LoaderHub]\nfirstStop = \"@a\"\n",
                  "object 'a' has no LoaderStop", 6, 1},
        ErrorCase{"DuplicateId", "[[node]]\nid = \"a\"\n[[node]]\nid = \"a\"\n", "duplicate id 'a'", 4, 1},
        ErrorCase{"UnknownOperation",
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nonDone = [{ target = \"@a\", op = \"Pong\" }]\n",
                  "unknown operation 'Pong'", 4, 0},
        ErrorCase{"OperationArgument",
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nonDone = [{ target = \"@a\", op = \"Add\", arg = \"x\" }]\n",
                  "LoaderHub.Add takes an integer", 4, 0},
        ErrorCase{"TemplateCycle",
                  "[[template]]\nid = \"x\"\ntemplate = \"y\"\n[[template]]\nid = \"y\"\ntemplate = \"x\"\n[[node]]\nid = \"a\"\n"
                  "template = \"x\"\n",
                  "template cycle: x -> y -> x", 6, 0},
        ErrorCase{"IncludeOutside", "include = [\"../../outside/secret.toml\"]\n", "leaves the content folder", 1, 0},
        ErrorCase{"IncludeMissing", "include = [\"../levels/none.toml\"]\n", "cannot read", 1, 0},
        ErrorCase{"BadSyntax", "[[node]]\nid = \"a\n", "", 2, 0},
        ErrorCase{"UnknownClip", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nclick = \"clack\"\n", "no sound clip named 'clack'", 4, 1},
        ErrorCase{"UnknownSprite", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlock = \"key\"\n", "no sprite named 'key'", 4, 1},
        ErrorCase{"UnknownParent", "[[node]]\nid = \"a\"\nparent = \"b\"\n", "parent 'b' is no node", 3, 1},
        ErrorCase{"MissingId", "[[node]]\nname = \"a\"\n", "missing id", 1, 0},
        ErrorCase{"UnknownNodeKey", "[[node]]\nid = \"a\"\npositon = [0.0, 0.0, 0.0]\n", "unknown key 'positon'", 3, 1},
        ErrorCase{"RecordField", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlines = [{ txt = \"x\" }]\n",
                  "LoaderLine has no field 'txt'", 4, 0}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

TEST_F(SceneLoaderTest, ReportsEveryErrorOfALoadTogether) {
  auto errors = LoadText(
      "[[node]]\nid = \"a\"\n[node.Nope]\n[[node]]\nid = \"b\"\n[node.LoaderHub]\nlevel = 1.5\nnext = 2\n"
      "[[node]]\nid = \"a\"\n");
  std::vector<int> lines;
  for (const auto& e : errors) lines.push_back(e.place.line);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<int>{3, 7, 8, 10}));
}

TEST_F(SceneLoaderTest, ALoadWithErrorsLeavesTheRunningSceneAsItWas) {
  LoadTown();
  size_t before = w->objects().size();
  Ref<GameObject> hub(w->FindById("hub"));
  w->LoadScene("Broken");  // no such scene file
  w.Frames(1);
  EXPECT_TRUE(hub);
  EXPECT_EQ(w->objects().size(), before);
  EXPECT_EQ(w->contentErrorCount(), 1);
  auto errors = LoadText("[[node]]\nid = \"fine\"\n[[node]]\nid = \"bad\"\n[node.Nope]\n");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(hub);
  EXPECT_EQ(w->FindById("fine"), nullptr);
}

TEST_F(SceneLoaderTest, BackgroundLoadReportsProgressThenReplacesTheScene) {
  GameObject& keeper = w.Make("music");
  keeper.DontDestroyOnLoad();
  GameObject& old = w.Make("old");
  Ref<GameObject> oldRef(&old);
  auto op = w->LoadSceneAsync("Town");
  std::vector<float> progress;
  for (int i = 0; i < 20 && !op->isDone(); ++i) {
    w.Frames(1);
    progress.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_GT(progress.size(), 2u) << "a load of several files takes several frames";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(w->FindByName("music"), &keeper);
  EXPECT_NE(w->FindById("hub"), nullptr);
  EXPECT_EQ(w->sceneName(), "Town");
}

TEST_F(SceneLoaderTest, AssetsComeFromEveryAssetFile) {
  EXPECT_TRUE(library->assets().HasClip("click"));
  EXPECT_TRUE(library->assets().HasClip("siren"));
  EXPECT_FLOAT_EQ(library->assets().ClipLength("siren"), 2.0f);
}

TEST_F(SceneLoaderTest, SceneNamesListsTheSceneFiles) {
  EXPECT_EQ(library->SceneNames(), (std::vector<std::string>{"Clicks", "Town"}));
}

}  // namespace
