// Scene files: every feature builds what it says, every content error is reported with
// its place, and a load with errors changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"
#include "support/TownComponents.h"

using namespace platform;
using testing_support::LoaderHub;
using testing_support::LoaderStop;
using testing_support::TestWorld;

namespace {

// Drives the scene library with small TOML texts and with the Town scene from the test content
// folder, then inspects the world it fills. Text goes through a stager that is stepped to its end;
// its result replaces the running scene if the load did not fail, and its errors come back to the
// test. The two parameterised suites feed tables of faulty or oversized texts through that same
// path and compare message, file and line. Town supplies the cases that need real files, such as
// includes, references between files and background loading.
const std::string kContent = std::string(GAME_TEST_DATA_DIR) + "/content";

// Registering the library with the world is what lets the world load a scene by its name, as the
// LoadScene and LoadSceneAsync tests do. Tests that go through LoadText or LoadTown use the
// library directly and hand the staged result to the world themselves.
class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() : library(std::make_shared<SceneLibrary>(*w, kContent)) { w->SetSceneLibrary(library); }

  // Loads `text` as scenes/<name>.toml; returns the errors (the scene is put in place when none).
  std::vector<ContentError> LoadText(const std::string& text, const std::string& name = "Test") {
    // The made-up path serves as the file name in error places, so cases expect
    // "scenes/Test.toml". Include paths are written as if the text lay in scenes/:
    // "../levels/level01.toml" names a sibling folder, while "../../outside" climbs above the
    // content root.
    auto stager = library->BeginFromText(name, text, "scenes/" + name + ".toml");
    // Step does a part of the load and returns false while more is left, so the empty body runs
    // the whole load within one call and without frames passing.
    while (!stager->Step()) {
    }
    // A failed stager is never asked for its result and the world is not touched, which the tests
    // on failed loads rely on.
    if (!stager->Failed()) w->ReplaceScene(stager->TakeResult());
    return stager->Errors();
  }
  void LoadTown() {
    StagedScene staged;
    // Content errors become non-fatal failures here, so each one is listed in the test output
    // before the scene is put in place and the caller goes on.
    auto errors = library->LoadNow("Town", staged);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    w->ReplaceScene(std::move(staged));
  }

  // Declared before the library because members are built in declaration order and the library's
  // initialiser already uses *w. Swapping the two would hand it a world that does not exist yet.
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
  // Compares the direction the rotation gives, not the quaternion's own numbers: q and -q are the
  // same rotation, and the computed values carry rounding, hence the tolerance.
  EXPECT_TRUE(Near(hub->facing * Vec3::Forward(), {1, 0, 0}, 1e-4f));
  GameObject* l1 = w->FindById("L1");
  GameObject* stopA = w->FindById("L1.stop_a");
  ASSERT_NE(l1, nullptr);
  ASSERT_NE(stopA, nullptr);
  // The size is asserted, not just expected, because the lines below index into the vector and a
  // shorter list would be read past its end.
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
  // Call has to report success, and the counters after it must read 1 and 2. A binding that
  // returned true without reaching this hub would still fail the test.
  for (const OperationBinding& b : hub->onDone) EXPECT_TRUE(b.Call());
  EXPECT_EQ(hub->pings, 1);
  EXPECT_EQ(hub->added, 2);
  // Two components of one type may sit on one object. They come back in a fixed order, and the
  // enabled flag is kept for each by itself.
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
  // L1 stands before the scene's own objects because it comes from an include. The root that holds
  // template originals is last, so it does not shift the order of the real roots.
  EXPECT_EQ(roots, (std::vector<std::string>{"L1", "hub", "hud", "__prefabs"}));
  GameObject* l1 = w->FindById("L1");
  ASSERT_EQ(l1->childCount(), 2);
  EXPECT_EQ(l1->GetChild(0)->contentId(), "L1.stop_a");
  EXPECT_EQ(l1->GetChild(1)->contentId(), "L1.stop_b");
  EXPECT_FALSE(l1->activeSelf());
  // The child is inactive because its parent's own flag is off, so switching L1 on would be enough
  // to bring the stops back unless they were switched off themselves.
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
  // A template's child takes the id of the node that uses the template as its prefix. In the same
  // way a template "t" with a child "t.x", used by node "a", gives "a.x".
  GameObject* markerA = w->FindById("L1.stop_a.marker");
  ASSERT_NE(markerA, nullptr);
  EXPECT_EQ(markerA->parent(), a);
  EXPECT_EQ(markerA->GetComponent<LoaderStop>()->label, "marker");
  // References inside a template must land on the copy's own objects. Were they left pointing at
  // the original, both stops would share one marker; the check on stopB below shows that each copy
  // has its own.
  EXPECT_EQ(stopA->marker.Get(), markerA);
  EXPECT_EQ(stopA->next.Get(), a);
  EXPECT_EQ(stopB->marker.Get(), w->FindById("L1.stop_b.marker"));
  // The stop lies at (110, 0, 0) in the world, so the marker's height of 1 shows that its offset
  // is taken from the copied parent.
  EXPECT_TRUE(Near(markerA->position(), {110, 1, 0}));
}

TEST_F(SceneLoaderTest, TemplateReferencedFromAFieldIsASpawnableOriginal) {
  LoadTown();
  auto* hub = w->FindById("hub")->GetComponent<LoaderHub>();
  GameObject* original = hub->spawnable.Get();
  ASSERT_NE(original, nullptr);
  EXPECT_FALSE(original->activeInHierarchy()) << "originals wait under the inactive __prefabs";
  EXPECT_TRUE(original->activeSelf());
  // The original's own flag is on and just its parent holds it inactive, so a copy placed outside
  // that parent is active at once, with no call to SetActive.
  GameObject& copy = w->Instantiate(*original, {5, 0, 5}, Quat::Identity());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.tag(), "Enemy");
  auto* stop = copy.GetComponent<LoaderStop>();
  ASSERT_EQ(copy.childCount(), 1);
  // Instantiate redirects inner references too, so the copy's marker is its own child and not the
  // child of the original.
  EXPECT_EQ(stop->marker.Get(), copy.GetChild(0));
}

struct ErrorCase {
  // Also becomes the last part of the generated test's name, so it must be unique within the table
  // and made of letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;  // part of the message
  int line;
  // Counted from 1, like the line. In "position = [nan, 0.0, 0.0]" the bracket is character 12, so
  // the error on the value sits at 13; an error reported on the key sits at 1.
  int column;           // 0: any
};

class SceneErrorTest : public SceneLoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneErrorTest, ReportsThePlaceAndWhatIsWrong) {
  const ErrorCase& c = GetParam();
  std::vector<ContentError> errors = LoadText(c.text);
  ASSERT_FALSE(errors.empty()) << c.name;
  bool found = false;
  for (const ContentError& e : errors) {
    // An empty expected message is found in every string, so BadSyntax checks the place of each
    // error without fixing the parser's wording. Errors that do not match are skipped, since a
    // text may cause others as well.
    if (e.message.find(c.message) == std::string::npos) continue;
    found = true;
    // Checked for each matching error, not just the first, so the same message reported a second
    // time at a wrong place also fails.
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
                  "LoaderLine has no field 'txt'", 4, 0},
        // No field takes a number that is not finite: a NaN position or scale would spread
        // through every pose below it, and the content check has to say so.
        ErrorCase{"NotANumberInAPosition", "[[node]]\nid = \"a\"\nposition = [nan, 0.0, 0.0]\n",
                  "a number must be finite", 3, 13},
        ErrorCase{"InfinityInAScale", "[[node]]\nid = \"a\"\nscale = [1.0, +inf, 1.0]\n", "a number must be finite", 3, 15},
        ErrorCase{"InfinityInAField", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nspeed = -inf\n", "a number must be finite", 4, 9},
        ErrorCase{"NotANumberInARecord", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlines = [{ seconds = nan }]\n",
                  "a number must be finite", 4, 0},
        ErrorCase{"NumberPastAFloat", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nspeed = 1e300\n",
                  "number 1e+300 is out of range", 4, 1},
        ErrorCase{"VectorPastAFloat", "[[node]]\nid = \"a\"\nposition = [0.0, -1e39, 0.0]\n", "out of range", 3, 18},
        ErrorCase{"ArgumentPastAFloat",
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nonDone = [{ target = \"@a\", op = \"Add\", arg = 1e40 }]\n",
                  "out of range", 4, 0},
        ErrorCase{"ArgumentPastAnInteger",
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nonDone = [{ target = \"@a\", op = \"Add\", arg = 9999999999 }]\n",
                  "integer 9999999999 is out of range", 4, 0},
        ErrorCase{"NoSuchScene", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nnextScene = \"Twon\"\n",
                  "no scene named 'Twon'", 4, 1},
        ErrorCase{"SceneNameIsAName", "[[node]]\nid = \"a\"\n[node.LoaderHub]\nnextScene = 3\n",
                  "expected a scene name, found an integer", 4, 1},
        // Loaded, a scene of no objects would leave a blank screen with no way on.
        ErrorCase{"EmptyScene", "", "scene 'Test' makes no object", 1, 1},
        ErrorCase{"OnlyComments", "# to be written\n\n", "scene 'Test' makes no object", 1, 1}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

TEST_F(SceneLoaderTest, ASceneNameFieldTakesTheNameOfASceneFile) {
  // Asserted because the next line dereferences the found object, which would be null after a
  // failed load. The name is accepted since the content folder holds a Town scene; the NoSuchScene
  // case shows the refusal.
  ASSERT_TRUE(LoadText("[[node]]\nid = \"a\"\n[node.LoaderHub]\nnextScene = \"Town\"\n").empty());
  EXPECT_EQ(w->FindById("a")->GetComponent<LoaderHub>()->nextScene.name, "Town");
}

// --- Limits ---------------------------------------------------------------------------------

// Each limit, set low so that a few lines cross it: the load fails with the limit's error at
// the place that crossed it.
struct LimitCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*set)(ContentLimits& limits);
  const char* text;
  const char* message;  // part of the message
  const char* file;     // of the error
  // Zero when the error concerns the file as a whole, as in the FileSize case, where there is no
  // single line to point at.
  int line;
};

class SceneLimitTest : public SceneLoaderTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SceneLimitTest, ALoadPastALimitFailsWithItsPlace) {
  const LimitCase& c = GetParam();
  // Starts from the defaults and changes one value, so the rest stay far above what these short
  // texts need and the error can come from the limit under test.
  ContentLimits limits;
  c.set(limits);
  library->SetLimits(limits);
  std::vector<ContentError> errors = LoadText(c.text);
  std::string all;
  for (const ContentError& e : errors) all += e.Text() + "\n";
  auto it = std::find_if(errors.begin(), errors.end(),
                         [&](const ContentError& e) { return e.message.find(c.message) != std::string::npos; });
  // Has to stop the test on failure, because the checks below dereference the iterator and it may
  // be the end.
  ASSERT_NE(it, errors.end()) << c.name << ": expected '" << c.message << "' in\n" << all;
  EXPECT_EQ(it->place.file, c.file) << it->Text();
  EXPECT_EQ(it->place.line, c.line) << it->Text();
  // Each text in the table declares a node "a", and the world starts out empty, so finding none
  // means that nothing was put in place.
  EXPECT_EQ(w->FindById("a"), nullptr) << "nothing of a failed load is in place";
}

// Objects count as the scene would hold them. In ObjectsFromTemplates each node gains one child
// from "t", so "a" and "b" reach the limit of 2 and "c" crosses it; in SpawnableOriginals the
// original counts whole, "t" and "t.x", against 1. Depth starts at 0 for a root: with a above b
// above c, "d" lies at 3. The [[node]] tables of a file form one list, so ListLength's limit also
// bounds them. Trouble with an included file is reported at the include line.
INSTANTIATE_TEST_SUITE_P(
    Limits, SceneLimitTest,
    ::testing::Values(
        LimitCase{"FileSize", [](ContentLimits& l) { l.fileBytes = 40; },
                  "[[node]]\nid = \"a\"\n[[node]]\nid = \"b\"\n[[node]]\nid = \"c\"\n", "more than the 40 a content file",
                  "scenes/Test.toml", 0},
        LimitCase{"SizeOfAnIncludedFile", [](ContentLimits& l) { l.fileBytes = 100; },
                  "include = [\"../levels/level01.toml\"]\n[[node]]\nid = \"a\"\n", "larger than the limit of 100 bytes",
                  "scenes/Test.toml", 1},
        LimitCase{"BytesOfALoad", [](ContentLimits& l) { l.loadBytes = 100; },
                  "include = [\"../levels/level01.toml\"]\n[[node]]\nid = \"a\"\n", "more than the 100 bytes one load",
                  "scenes/Test.toml", 1},
        LimitCase{"FilesOfALoad", [](ContentLimits& l) { l.files = 1; },
                  "include = [\"../levels/level01.toml\"]\n[[node]]\nid = \"a\"\n", "one file more than the 1 one load",
                  "scenes/Test.toml", 1},
        LimitCase{"StringLength", [](ContentLimits& l) { l.stringBytes = 8; },
                  "[[node]]\nid = \"a\"\nname = \"a long name\"\n", "a string of 11 bytes is longer than the 8",
                  "scenes/Test.toml", 3},
        LimitCase{"ListLength", [](ContentLimits& l) { l.listItems = 3; },
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlevels = [\"\", \"\", \"\", \"\"]\n",
                  "a list of 4 items is longer than the 3", "scenes/Test.toml", 4},
        LimitCase{"NodesOfAFile", [](ContentLimits& l) { l.listItems = 2; },
                  "[[node]]\nid = \"a\"\n[[node]]\nid = \"b\"\n[[node]]\nid = \"c\"\n", "a list of 3 items",
                  "scenes/Test.toml", 1},
        LimitCase{"Nesting", [](ContentLimits& l) { l.nesting = 5; },
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nlines = [[[[\"deep\"]]]]\n", "values nested more than 5 deep",
                  "scenes/Test.toml", 4},
        LimitCase{"DottedKey", [](ContentLimits& l) { l.nesting = 4; },
                  "[[node]]\nid = \"a\"\nx.y.\"z\" . w.v = 1\n", "a key of more than 4 dotted parts", "scenes/Test.toml", 3},
        LimitCase{"Objects", [](ContentLimits& l) { l.objects = 2; },
                  "[[node]]\nid = \"a\"\n[[node]]\nid = \"b\"\n[[node]]\nid = \"c\"\n",
                  "with 'c' the scene makes more than 2 objects", "scenes/Test.toml", 6},
        LimitCase{"ObjectsFromTemplates", [](ContentLimits& l) { l.templateObjects = 2; },
                  "[[template]]\nid = \"t\"\n[[template]]\nid = \"t.x\"\nparent = \"t\"\n"
                  "[[node]]\nid = \"a\"\ntemplate = \"t\"\n[[node]]\nid = \"b\"\ntemplate = \"t\"\n"
                  "[[node]]\nid = \"c\"\ntemplate = \"t\"\n",
                  "with 'c' templates make more than 2 objects", "scenes/Test.toml", 13},
        LimitCase{"SpawnableOriginals", [](ContentLimits& l) { l.templateObjects = 1; },
                  "[[template]]\nid = \"t\"\n[[template]]\nid = \"t.x\"\nparent = \"t\"\n"
                  "[[node]]\nid = \"a\"\n[node.LoaderHub]\nspawnable = \"@t\"\n",
                  "with 't' templates make more than 1 objects", "scenes/Test.toml", 2},
        LimitCase{"TemplateNesting", [](ContentLimits& l) { l.templateNesting = 2; },
                  "[[template]]\nid = \"t0\"\n[[template]]\nid = \"t1\"\ntemplate = \"t0\"\n"
                  "[[template]]\nid = \"t2\"\ntemplate = \"t1\"\n[[node]]\nid = \"a\"\ntemplate = \"t2\"\n",
                  "templates nested more than 2 deep", "scenes/Test.toml", 3},
        LimitCase{"Depth", [](ContentLimits& l) { l.depth = 2; },
                  "[[node]]\nid = \"d\"\nparent = \"c\"\n[[node]]\nid = \"c\"\nparent = \"b\"\n"
                  "[[node]]\nid = \"b\"\nparent = \"a\"\n[[node]]\nid = \"a\"\n",
                  "'d' lies 3 levels deep, more than the 2", "scenes/Test.toml", 3},
        LimitCase{"DepthThroughATemplate", [](ContentLimits& l) { l.depth = 1; },
                  "[[template]]\nid = \"t\"\n[[template]]\nid = \"t.x\"\nparent = \"t\"\n"
                  "[[node]]\nid = \"root\"\n[[node]]\nid = \"a\"\nparent = \"root\"\ntemplate = \"t\"\n",
                  "'a.x' lies 2 levels deep", "scenes/Test.toml", 3}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

TEST_F(SceneLoaderTest, ErrorsPastTheLimitAreCountedNotListed) {
  ContentLimits limits;
  limits.errors = 3;
  library->SetLimits(limits);
  std::string text;
  for (int i = 0; i < 5; ++i) text += "[[node]]\nid = \"n" + std::to_string(i) + "\"\n[node.Nope]\n";
  std::vector<ContentError> errors = LoadText(text);
  // Three listed errors plus one closing entry that counts the other two.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[2].place.line, 9);
  EXPECT_EQ(errors[3].message, "and 2 more error(s) in this load, not listed");
}

// Three and a half kilobytes of templates, each with ten children made from the one before,
// ask for more than a million objects: the default limits stop the expansion at once.
TEST_F(SceneLoaderTest, AFewLinesOfTemplatesCannotAskForAMillionObjects) {
  std::string text;
  for (int level = 0; level < 7; ++level) {
    text += "[[template]]\nid = \"t" + std::to_string(level) + "\"\n";
    // Level 0 gets no children, as there is no earlier template to build them from. From there
    // each level holds one object plus ten copies of the level below: 1, 11, 111 and so on up to
    // 1,111,111 for t6.
    for (int k = 0; level > 0 && k < 10; ++k) {
      text += "[[template]]\nid = \"t" + std::to_string(level) + ".c" + std::to_string(k) + "\"\nparent = \"t" +
              std::to_string(level) + "\"\ntemplate = \"t" + std::to_string(level - 1) + "\"\n";
    }
  }
  text += "[[node]]\nid = \"a\"\ntemplate = \"t6\"\n";
  std::vector<ContentError> errors = LoadText(text);
  // Exactly one error shows that the expansion ends at the first excess and does not go on to
  // report every object past it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("with 'a' templates make more than 25000 objects"), std::string::npos)
      << errors[0].Text();
}

// toml++ makes a table of each part of a dotted key and walks them recursively: a key of a
// hundred thousand parts would overflow the stack inside the parser.
TEST_F(SceneLoaderTest, AKeyOfAHundredThousandPartsIsRefusedBeforeTheParser) {
  std::string key;
  for (int i = 0; i < 100000; ++i) key += "a.";
  std::vector<ContentError> errors = LoadText("[[node]]\nid = \"a\"\n" + key + "b = 1\n");
  // One error alone, at the key's first character, shows that the check came before parsing. The
  // key has 100,001 parts against the default limit of 64.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Text(), "scenes/Test.toml:3:1: a key of more than 64 dotted parts");
}

// With the limits raised, a chain of a hundred thousand objects loads, wakes, is dumped,
// searched, posed, switched off and on and removed: every walk of the hierarchy keeps its
// own stack. (How the load's time grows with the depth is measured in bench/.)
TEST_F(SceneLoaderTest, AHierarchyAHundredThousandDeepIsWalkedWithoutRecursion) {
  constexpr int kDepth = 100000;
  ContentLimits limits;
  // A single-file load is held to both byte limits, so both must rise. The text takes about 41
  // bytes a node, roughly 4 MB in all.
  limits.fileBytes = limits.loadBytes = size_t{64} << 20;
  // The chain meets these limits exactly: 100,000 nodes in one list and as many objects. A limit
  // is crossed by going past it, not by reaching it.
  limits.listItems = limits.objects = kDepth;
  limits.depth = kDepth;
  library->SetLimits(limits);
  std::string text = "[[node]]\nid = \"n0\"\n";
  for (int i = 1; i < kDepth; ++i) {
    text += "[[node]]\nid = \"n" + std::to_string(i) + "\"\nparent = \"n" + std::to_string(i - 1) + "\"\n";
  }
  // In TOML a [node.X] table belongs to the latest [[node]], so appending it after the loop gives
  // the component to the deepest object.
  text += "[node.LoaderStop]\nlabel = \"bottom\"\n";
  std::vector<ContentError> errors = LoadText(text);
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  ASSERT_TRUE(errors.empty()) << errors.front().Text();
  GameObject* top = w->FindById("n0");
  GameObject* bottom = w->FindById("n" + std::to_string(kDepth - 1));
  ASSERT_NE(bottom, nullptr);
  EXPECT_TRUE(bottom->activeInHierarchy());
  w.Frames(2);
  // The only LoaderStop sits on the last object, so a search from the top has to go through the
  // whole chain to find it.
  ASSERT_NE(top->GetComponentInChildren<LoaderStop>(), nullptr);
  EXPECT_EQ(top->GetComponentInChildren<LoaderStop>()->label, "bottom");
  EXPECT_EQ(top->GetComponentsInChildren<LoaderStop>().size(), 1u);
  bottom->SetPosition({1, 2, 3});
  EXPECT_TRUE(Near(bottom->position(), {1, 2, 3}));
  const std::string dump = DumpSceneJson(*w);
  // The quotes belong to the searched text, so an id that merely begins with the same characters
  // does not count as a match.
  EXPECT_NE(dump.find("\"id\":\"n" + std::to_string(kDepth - 1) + "\""), std::string::npos);
  top->SetActive(false);
  EXPECT_FALSE(bottom->activeInHierarchy());
  top->SetActive(true);
  EXPECT_TRUE(bottom->activeInHierarchy());
  w->Destroy(*top);
  // Removal takes effect as the frame runs, so the lookups have to wait for it.
  w.Frames(1);
  EXPECT_EQ(w->FindById("n0"), nullptr);
  EXPECT_TRUE(w->objects().empty());
}

TEST_F(SceneLoaderTest, ReportsEveryErrorOfALoadTogether) {
  auto errors = LoadText(
      "[[node]]\nid = \"a\"\n[node.Nope]\n[[node]]\nid = \"b\"\n[node.LoaderHub]\nlevel = 1.5\nnext = 2\n"
      "[[node]]\nid = \"a\"\n");
  std::vector<int> lines;
  for (const auto& e : errors) lines.push_back(e.place.line);
  // Sorted because the order in which errors are found is no part of what is tested, only that
  // each of the four is there. They are the unknown component, the fraction given to an integer,
  // the field LoaderHub lacks and the repeated id.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<int>{3, 7, 8, 10}));
}

TEST_F(SceneLoaderTest, ALoadWithErrorsLeavesTheRunningSceneAsItWas) {
  LoadTown();
  size_t before = w->objects().size();
  // A Ref turns false once its object is gone, so it can be tested later without touching a
  // pointer that may dangle.
  Ref<GameObject> hub(w->FindById("hub"));
  w->LoadScene("Broken");  // no such scene file
  w.Frames(1);
  EXPECT_TRUE(hub);
  EXPECT_EQ(w->objects().size(), before);
  EXPECT_EQ(w->contentErrorCount(), 1);
  // The first node is faultless and would load alone; the second one's error must keep it out as
  // well.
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
  // The cap of 20 frames turns a load that never finishes into a failed assertion below instead of
  // a hanging test.
  for (int i = 0; i < 20 && !op->isDone(); ++i) {
    w.Frames(1);
    // Read after the frame, so the last sample comes from the frame that finished the load and
    // must be 1.
    progress.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_GT(progress.size(), 2u) << "a load of several files takes several frames";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_FALSE(oldRef);
  // Compares addresses: the kept object has to be the very same one, not a new object under the
  // same name.
  EXPECT_EQ(w->FindByName("music"), &keeper);
  EXPECT_NE(w->FindById("hub"), nullptr);
  EXPECT_EQ(w->sceneName(), "Town");
}

TEST_F(SceneLoaderTest, AssetsComeFromEveryAssetFile) {
  // No scene is loaded here, so the clips must be known from the library's construction on or be
  // read when asked for.
  EXPECT_TRUE(library->assets().HasClip("click"));
  EXPECT_TRUE(library->assets().HasClip("siren"));
  EXPECT_FLOAT_EQ(library->assets().ClipLength("siren"), 2.0f);
}

TEST_F(SceneLoaderTest, SceneNamesListsTheSceneFiles) {
  // Names come without folder or extension and in this order, so adding a scene file to the test
  // content means extending this list.
  EXPECT_EQ(library->SceneNames(), (std::vector<std::string>{"Clicks", "Town"}));
}

}  // namespace
