#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/options.h"
#include "platform/scene.h"

#include <fstream>
#include <functional>
#include <thread>

using namespace promessas;

namespace {

struct Recorder : ComponentOf<Recorder> {
    static constexpr std::string_view kType = "Recorder";
    std::vector<std::string>* log = nullptr;
    std::string tag;
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void OnCreate() override { log->push_back("create " + tag); }
    void OnFirstFrame() override { log->push_back("first-frame " + tag); }
    Routine Tick(int* steps) {
        ++*steps;
        co_await Wait{1.0};
        ++*steps;
        co_await Wait{0.5};
        ++*steps;
    }
};

struct SceneTest : ::testing::Test {
    Services services;
    Scene scene{services};
    std::vector<std::string> log;
    Recorder* add(SceneObject* o, std::string tag, int order = 0) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->tag = std::move(tag);
        r->order = order;
        return r;
    }
};

TEST_F(SceneTest, ActiveInHierarchyFollowsEveryAncestor) {
    SceneObject* a = scene.root().AddChild("a");
    SceneObject* b = a->AddChild("b");
    a->SetActive(false);
    EXPECT_TRUE(b->active());
    EXPECT_FALSE(b->activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(SceneTest, CallbacksRunByExecutionOrderThenCreationAndOnlyWhenActive) {
    SceneObject* hidden = scene.root().AddChild("hidden");
    hidden->SetActive(false);
    add(scene.root().AddChild("menu"), "menu");
    add(scene.root().AddChild("catalogue"), "catalogue", -100);
    add(hidden->AddChild("later"), "later");
    scene.RunCreationCallbacks();
    scene.Frame(0);
    EXPECT_EQ(log, (std::vector<std::string>{"create catalogue", "create menu", "first-frame catalogue", "first-frame menu"}));
    log.clear();
    hidden->SetActive(true);
    scene.Frame(0);
    EXPECT_EQ(log, (std::vector<std::string>{"create later", "first-frame later"}));
}

// First-frame callbacks of one execution order run in the order their components were made,
// even when an earlier one was created later (its object shown after a later one's).
TEST_F(SceneTest, FirstFramesFollowCreationOrderWhenCreationWasDelayed) {
    SceneObject* hidden = scene.root().AddChild("hidden");
    hidden->SetActive(false);
    add(hidden->AddChild("early"), "early");
    add(scene.root().AddChild("late"), "late");
    add(scene.root().AddChild("first"), "first", -1);
    scene.RunCreationCallbacks();
    hidden->SetActive(true);  // "early" is created now, after "late"
    scene.Frame(0);
    EXPECT_EQ(log, (std::vector<std::string>{"create first", "create late", "create early", "first-frame first",
                                             "first-frame early", "first-frame late"}));
}

TEST_F(SceneTest, CopiedButtonsShareTheirFieldsUntilOneIsGivenItsOwn) {
    SceneObject* holder = scene.root().AddChild("modelos");
    holder->SetActive(false);
    auto* tpl = holder->AddChild("row")->AddComponent<Button>();
    std::vector<std::string> pressed;
    tpl->SetHandlerName("Btn_Row");
    tpl->SetLabel("Row");
    tpl->SetArgument("a");
    tpl->SetHandler([&](SceneObject& self, const std::string& argument) { pressed.push_back(self.name() + ":" + argument); });
    SceneObject* list = scene.root().AddChild("list");
    auto* one = scene.CopyObject(*tpl->object(), *list)->Get<Button>();
    auto* two = scene.CopyObject(*tpl->object(), *list)->Get<Button>();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->label(), "Row");
    EXPECT_EQ(one->label().data(), tpl->label().data());  // one text, not a copy per row
    one->SetLabel("Mine");
    one->SetArgument("b");
    EXPECT_EQ(one->label(), "Mine");
    EXPECT_EQ(one->handlerName(), "Btn_Row");  // the fields not written stay as copied
    for (const Button* b : {tpl, two}) {
        EXPECT_EQ(b->label(), "Row");
        EXPECT_EQ(b->argument(), "a");
    }
    one->Press();
    two->Press();
    EXPECT_EQ(pressed, (std::vector<std::string>{"row:b", "row:a"}));
    // A handler that gives its own button other values runs to its end with the ones it was pressed with.
    two->SetHandler([&](SceneObject&, const std::string& argument) {
        two->SetArgument("changed");
        two->SetHandler({});
        pressed.push_back(argument);
    });
    two->Press();
    EXPECT_EQ(pressed.back(), "a");
    EXPECT_FALSE(two->handler());
    EXPECT_EQ(tpl->argument(), "a");
    Button blank;
    EXPECT_EQ(blank.label(), "");
    blank.Press();  // no handler: nothing happens
}

TEST_F(SceneTest, InstantiateCopiesSubtreeAndFieldsAsLastChild) {
    SceneObject* holder = scene.root().AddChild("modelos");
    holder->SetActive(false);
    SceneObject* tpl = holder->AddChild("row");
    tpl->AddChild("label")->AddComponent<TextLabel>()->text = "template";
    SceneObject* parent = scene.root().AddChild("list");
    parent->AddChild("first");
    scene.RunCreationCallbacks();
    SceneObject* copy = scene.CopyObject(*tpl, *parent);
    ASSERT_EQ(parent->childCount(), 2u);
    EXPECT_EQ(parent->child(1), copy);
    EXPECT_TRUE(copy->activeInHierarchy());
    TextLabel* l = copy->child(0)->Get<TextLabel>();
    ASSERT_NE(l, nullptr);
    l->text = "copy";
    EXPECT_EQ(tpl->child(0)->Get<TextLabel>()->text, "template");
}

TEST_F(SceneTest, DestroyRemovesFromParentAtOnce) {
    SceneObject* list = scene.root().AddChild("list");
    SceneObject* a = list->AddChild("a");
    list->AddChild("b");
    scene.Destroy(a);
    ASSERT_EQ(list->childCount(), 1u);
    EXPECT_EQ(list->child(0)->name(), "b");
    scene.Frame(0);  // freed here, without trouble
    EXPECT_EQ(scene.Find("a"), nullptr);
}

// Counts live instances, so a test sees when the scene really frees an object.
struct Alive : ComponentOf<Alive> {
    static constexpr std::string_view kType = "Alive";
    int* count = nullptr;
    std::vector<std::string>* destroyed = nullptr;
    explicit Alive(int* c, std::vector<std::string>* d) : count(c), destroyed(d) { ++*count; }
    Alive(const Alive& o) : ComponentOf<Alive>(o), count(o.count), destroyed(o.destroyed) { ++*count; }
    ~Alive() override { --*count; }
    void OnDestroyed() override { destroyed->push_back(object()->name()); }
};

TEST_F(SceneTest, DestroyAllFreesAtOnceKeepsTheRestInOrderAndSparesWhatRuns) {
    int alive = 0;
    std::vector<std::string> destroyed;
    SceneObject* list = scene.root().AddChild("list");
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 6; ++i) {
        SceneObject* row = list->AddChild("row" + std::to_string(i));
        row->AddChild("label")->AddComponent<Alive>(&alive, &destroyed);
        rows.push_back(row);
    }
    auto* owner = add(rows[4]->child(0), "routine");
    scene.Frame(0);
    int steps = 0;
    owner->StartRoutine(owner->Tick(&steps));
    // Row 2's own button destroys rows 1-4: it is still running, so it waits for the frame's end.
    auto* button = rows[2]->AddComponent<Button>();
    button->SetHandler([&](SceneObject&, const std::string&) {
        // Duplicates and a child of a listed row are taken once.
        scene.DestroyAll({rows[1], rows[2], rows[3], rows[4], rows[3], rows[4]->child(0), nullptr});
        EXPECT_EQ(alive, 3);  // rows 1, 3 and 4 are gone already; row 2 is not
    });
    button->Press();
    ASSERT_EQ(list->childCount(), 2u);
    EXPECT_EQ(list->child(0)->name(), "row0");
    EXPECT_EQ(list->child(1)->name(), "row5");
    EXPECT_EQ(destroyed, (std::vector<std::string>{"label", "label", "label", "label"}));
    EXPECT_TRUE(rows[2]->destroyed());
    scene.Frame(0);
    EXPECT_EQ(alive, 2);
    for (int i = 0; i < 120; ++i) scene.Frame(1);
    EXPECT_EQ(steps, 1);  // the routine of a destroyed row never resumes
    EXPECT_EQ(scene.pendingRoutines(), 0u);
    scene.DestroyAll({});
    scene.DestroyAll({list->child(0), &scene.root()});  // the root itself is never taken
    EXPECT_EQ(list->childCount(), 1u);
    EXPECT_EQ(alive, 1);
    scene.DestroyAll({list});  // before the counters above go out of scope
    EXPECT_EQ(alive, 0);
}

// Counts live instances without an OnDestroyed: rows like these are freed as they are walked.
struct Counted : ComponentOf<Counted> {
    static constexpr std::string_view kType = "Counted";
    int* count = nullptr;
    std::vector<std::string>* log = nullptr;
    explicit Counted(int* c, std::vector<std::string>* l) : count(c), log(l) { ++*count; }
    Counted(const Counted& o) : ComponentOf<Counted>(o), count(o.count), log(o.log) { ++*count; }
    ~Counted() override { --*count; }
    void OnFirstFrame() override { log->push_back("first-frame " + object()->name()); }
    Routine Tick(int* steps) {
        ++*steps;
        co_await Wait{1.0};
        ++*steps;
    }
};

TEST_F(SceneTest, DestroyAllOfRowsWithoutDestroyCallbacksDropsTheirPendingWorkAndKeepsTheRest) {
    int alive = 0;
    SceneObject* list = scene.root().AddChild("list");
    SceneObject* tpl = scene.root().AddChild("modelos");
    tpl->SetActive(false);
    SceneObject* row = tpl->AddChild("row");
    row->AddComponent<Counted>(&alive, &log);
    row->AddChild("label")->AddChild("deep")->AddComponent<Counted>(&alive, &log);
    scene.Frame(0);
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(scene.CopyObject(*row, *list));
    for (int i = 0; i < 5; ++i) rows[static_cast<std::size_t>(i)]->SetName("row" + std::to_string(i));
    list->AddChild("footer");
    EXPECT_EQ(alive, 12);
    scene.Frame(0);
    log.clear();
    int steps = 0;
    auto* owner = rows[1]->child(0)->child(0)->Get<Counted>();
    owner->StartRoutine(owner->Tick(&steps));
    EXPECT_EQ(scene.pendingRoutines(), 1u);
    // Two rows made in this frame: their first-frame callbacks must not run once they are gone.
    SceneObject* fresh = scene.CopyObject(*row, *list);
    fresh->SetName("fresh");
    SceneObject* kept = scene.CopyObject(*row, *list);
    kept->SetName("kept");
    // Duplicates, a child of a listed row and a null are taken once or not at all.
    scene.DestroyAll({rows[1], rows[2], rows[1], rows[2]->child(0), fresh, rows[4], nullptr});
    EXPECT_EQ(alive, 2 * 4);  // rows 0 and 3, the template and "kept"
    EXPECT_EQ(scene.pendingRoutines(), 0u);
    std::vector<std::string> names;
    for (auto& c : list->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"row0", "row3", "footer", "kept"}));
    scene.Frame(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first-frame kept", "first-frame deep"}));
    for (int i = 0; i < 120; ++i) scene.Frame(1);
    EXPECT_EQ(steps, 1);  // the routine of a freed row never resumes
    // Rebuilt many times over, the rows come back whole.
    for (int round = 0; round < 3; ++round) {
        std::vector<SceneObject*> all(list->children().size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = list->child(i);
        scene.DestroyAll(all);
        EXPECT_EQ(list->childCount(), 0u);
        for (int i = 0; i < 50; ++i) scene.CopyObject(*row, *list);
        EXPECT_EQ(alive, 2 * 51);
    }
    scene.DestroyAll({list, tpl});  // before the counter above goes out of scope
    EXPECT_EQ(alive, 0);
}

// Runs a step a second after it is started.
struct Rebuilder : ComponentOf<Rebuilder> {
    static constexpr std::string_view kType = "Rebuilder";
    Routine Run(std::function<void()> f) {
        co_await Wait{1.0};
        f();
    }
};

// A list rebuilt from a button elsewhere, or from a routine, frees its rows at once; only the
// row the handler or routine runs in waits for the end of the frame, and the routines that run
// after the rebuild in the same frame still run once each.
TEST_F(SceneTest, DestroyAllFromAHandlerOrARoutineFreesAtOnceAllButWhatRuns) {
    int alive = 0;
    SceneObject* list = scene.root().AddChild("list");
    SceneObject* tpl = scene.root().AddChild("modelos");
    tpl->SetActive(false);
    tpl->AddChild("row")->AddChild("label")->AddComponent<Counted>(&alive, &log);
    auto rebuild = [&](int n) {
        std::vector<SceneObject*> all(list->childCount());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = list->child(i);
        scene.DestroyAll(all);
        for (int i = 0; i < n; ++i) scene.CopyObject(*tpl->child(0), *list);
    };
    rebuild(4);
    scene.Frame(0);
    auto* button = scene.root().AddChild("btnLista")->AddComponent<Button>();
    button->SetHandler([&](SceneObject&, const std::string&) {
        rebuild(0);
        EXPECT_EQ(alive, 1);  // only the template's: the rows went at once
        rebuild(3);
    });
    button->Press();
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(list->childCount(), 3u);

    // A row's own button empties the list: that row waits, the others go now.
    auto* own = list->child(1)->AddComponent<Button>();
    own->SetHandler([&](SceneObject&, const std::string&) {
        rebuild(0);
        EXPECT_EQ(alive, 2);
        EXPECT_TRUE(own->object()->destroyed());
    });
    own->Press();
    EXPECT_EQ(list->childCount(), 0u);
    scene.Frame(0);
    EXPECT_EQ(alive, 1);

    // A routine outside the list rebuilds it while a row's routine waits later in the list of
    // routines: that one is cancelled, one listed after it still runs once.
    rebuild(2);
    scene.Frame(0);
    int rowSteps = 0, otherSteps = 0, rebuilds = 0;
    auto* rowOwner = list->child(0)->child(0)->Get<Counted>();
    auto* other = scene.root().AddChild("other")->AddComponent<Counted>(&alive, &log);
    auto* rebuilder = scene.root().AddChild("rebuilder")->AddComponent<Rebuilder>();
    scene.Frame(0);
    rebuilder->StartRoutine(rebuilder->Run([&] {
        ++rebuilds;
        rebuild(2);
        EXPECT_EQ(alive, 4);  // the template, the new rows and "other"
    }));
    rowOwner->StartRoutine(rowOwner->Tick(&rowSteps));
    other->StartRoutine(other->Tick(&otherSteps));
    for (int i = 0; i < 120; ++i) scene.Frame(1);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(rowSteps, 1);  // cancelled with its row
    EXPECT_EQ(otherSteps, 2);
    EXPECT_EQ(scene.pendingRoutines(), 0u);
    scene.DestroyAll({list, tpl, other->object(), rebuilder->object(), button->object()});
    EXPECT_EQ(alive, 0);
}

// Children and components in their one word: none, one in place, many in a block, and every
// change between them; the scale kept aside only for the objects that have another.
TEST_F(SceneTest, SmallArraysAndScalesKeepWhatIsPutInThem) {
    SceneObject* box = scene.root().AddChild("box");
    EXPECT_EQ(box->childCount(), 0u);
    EXPECT_EQ(box->child(0), nullptr);
    std::vector<std::string> names;
    auto namesOf = [&] {
        names.clear();
        for (auto& c : box->children()) names.push_back(c->name());
        return names;
    };
    box->AddChild("a");
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"a"}));
    box->AddChild("b");
    box->AddChild("c");
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"a", "b", "c"}));
    scene.Destroy(box->child(1));
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"a", "c"}));
    scene.Destroy(box->child(0));
    scene.Destroy(box->child(0));
    EXPECT_EQ(box->childCount(), 0u);
    box->AddChild("d");
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"d"}));
    scene.Destroy(box->child(0));
    EXPECT_EQ(box->childCount(), 0u);
    box->AddChild("e");
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"e"}));
    scene.Frame(0);

    auto* label = box->AddComponent<TextLabel>();
    EXPECT_EQ(box->Get<TextLabel>(), label);
    auto* image = box->AddComponent<Image>();
    EXPECT_EQ(box->Get<Image>(), image);
    EXPECT_EQ(box->Get<TextLabel>(), label);
    EXPECT_EQ(box->components().size(), 2u);

    EXPECT_EQ(box->scale(), Vec3{});
    box->SetScale({0, 0, 0});
    EXPECT_EQ(box->scale(), (Vec3{0, 0, 0}));
    SceneObject* copy = scene.CopyObject(*box, scene.root());
    EXPECT_EQ(copy->scale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(copy->child(0)->name(), "e");
    EXPECT_EQ(copy->child(0)->scale(), Vec3{});
    ASSERT_EQ(copy->components().size(), 2u);
    EXPECT_NE(copy->Get<Image>(), nullptr);
    box->SetScale({1, 1, 1});
    EXPECT_EQ(box->scale(), Vec3{});
    EXPECT_EQ(copy->scale(), (Vec3{0, 0, 0}));
    copy->SetScale({2, 3, 4});
    EXPECT_EQ(copy->scale(), (Vec3{2, 3, 4}));
    scene.Destroy(copy);  // its scale goes with it
    scene.Frame(0);
    SceneObject* fresh = scene.root().AddChild("fresh");
    EXPECT_EQ(fresh->scale(), Vec3{});
}

// Children and components share their block: each keeps its order through every change of the
// other, and a long list's block grows past the sizes kept exactly.
TEST_F(SceneTest, ChildrenAndComponentsShareABlockAndKeepTheirOrders) {
    SceneObject* box = scene.root().AddChild("box");
    auto* first = box->AddComponent<TextLabel>();  // in place
    box->AddChild("a");                             // both in a block
    auto* second = box->AddComponent<Image>();
    box->AddChild("b");
    box->AddChild("c");
    auto* third = box->AddComponent<Surface>();
    auto names = [&] {
        std::string out;
        for (auto& c : box->children()) out += c->name();
        return out;
    };
    auto types = [&] {
        std::vector<const Component*> out;
        for (auto& c : box->components()) out.push_back(c.get());
        return out;
    };
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(types(), (std::vector<const Component*>{first, second, third}));
    scene.Destroy(box->child(1));
    EXPECT_EQ(names(), "ac");
    EXPECT_EQ(types(), (std::vector<const Component*>{first, second, third}));
    EXPECT_EQ(box->Get<Surface>(), third);
    SceneObject* copy = scene.CopyObject(*box, scene.root());
    EXPECT_EQ(copy->child(1)->name(), "c");
    ASSERT_EQ(copy->components().size(), 3u);
    EXPECT_NE(copy->Get<Image>(), nullptr);
    scene.DestroyAll({box->child(0), box->child(1)});
    EXPECT_EQ(box->childCount(), 0u);
    EXPECT_EQ(types(), (std::vector<const Component*>{first, second, third}));

    // Two children alone, or two components alone, are a block of just those two: every way out
    // of one keeps what is left.
    for (int removed : {0, 1}) {
        SceneObject* two = scene.root().AddChild("two");
        two->AddChild("x");
        two->AddChild("y");
        SceneObject* twin = scene.CopyObject(*two, scene.root());
        scene.Destroy(two->child(static_cast<std::size_t>(removed)));
        ASSERT_EQ(two->childCount(), 1u);
        EXPECT_EQ(two->child(0)->name(), removed == 0 ? "y" : "x");
        two->AddChild("z");
        two->AddChild("w");
        std::string left;
        for (auto& c : two->children()) left += c->name();
        EXPECT_EQ(left, removed == 0 ? "yzw" : "xzw");
        ASSERT_EQ(twin->childCount(), 2u);
        EXPECT_EQ(twin->child(1)->name(), "y");
        scene.DestroyAll({twin->child(0), twin->child(1)});
        EXPECT_EQ(twin->childCount(), 0u);
        twin->AddChild("again");
        EXPECT_EQ(twin->child(0)->name(), "again");
        auto* label = twin->AddComponent<TextLabel>();
        EXPECT_EQ(twin->Get<TextLabel>(), label);
        EXPECT_EQ(twin->child(0)->name(), "again");
        scene.DestroyAll({two, twin});
    }
    SceneObject* pair = scene.root().AddChild("pair");
    auto* pairLabel = pair->AddComponent<TextLabel>();
    auto* pairImage = pair->AddComponent<Image>();
    SceneObject* pairCopy = scene.CopyObject(*pair, scene.root());
    ASSERT_EQ(pairCopy->components().size(), 2u);
    EXPECT_NE(pairCopy->Get<Image>(), nullptr);
    pair->AddChild("child");
    pair->AddComponent<Surface>();
    EXPECT_EQ(pair->Get<TextLabel>(), pairLabel);
    EXPECT_EQ(pair->Get<Image>(), pairImage);
    EXPECT_EQ(pair->components().size(), 3u);
    EXPECT_EQ(pair->child(0)->name(), "child");
    scene.DestroyAll({pair, pairCopy});

    SceneObject* list = scene.root().AddChild("list");
    auto* layout = list->AddComponent<ListLayout>();
    constexpr int kRows = 70000;  // past the block sizes kept exactly
    for (int i = 0; i < kRows; ++i) list->AddChild(std::to_string(i));
    ASSERT_EQ(list->childCount(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(list->child(kRows - 1)->name(), std::to_string(kRows - 1));
    EXPECT_EQ(list->Get<ListLayout>(), layout);
    std::vector<SceneObject*> odd;
    for (int i = 1; i < kRows; i += 2) odd.push_back(list->child(static_cast<std::size_t>(i)));
    scene.DestroyAll(odd);
    ASSERT_EQ(list->childCount(), static_cast<std::size_t>(kRows / 2));
    EXPECT_EQ(list->child(1)->name(), "2");
    EXPECT_EQ(list->components().size(), 1u);
    EXPECT_EQ(list->Get<ListLayout>(), layout);
    scene.Destroy(list);
    scene.Frame(0);
}

// Objects made on one thread may be freed on another, and both may build at once.
TEST(SceneMemoryTest, ThreadsBuildAndFreeAtOnceAndHandObjectsOver) {
    Services services;
    std::vector<std::unique_ptr<Scene>> scenes;
    for (int i = 0; i < 3; ++i) scenes.push_back(std::make_unique<Scene>(services));
    auto build = [](Scene& scene, int rows) {
        SceneObject* list = scene.root().AddChild("list");
        for (int i = 0; i < rows; ++i) {
            SceneObject* r = list->AddChild("row");
            r->AddComponent<TextLabel>()->text = "linha " + std::to_string(i);
            r->AddChild("label")->AddComponent<Image>();
        }
        return list;
    };
    SceneObject* handed = nullptr;
    std::thread maker([&] { handed = build(*scenes[2], 5000); });
    maker.join();
    std::thread a([&] {
        for (int k = 0; k < 20; ++k) scenes[0]->DestroyAll({build(*scenes[0], 2000)});
    });
    std::thread b([&] {
        for (int k = 0; k < 20; ++k) scenes[1]->DestroyAll({build(*scenes[1], 2000)});
    });
    scenes[2]->DestroyAll({handed});  // made on a thread that has ended
    a.join();
    b.join();
    SceneObject* list = build(*scenes[2], 100);
    EXPECT_EQ(list->childCount(), 100u);
    EXPECT_EQ(list->child(99)->Get<TextLabel>()->text, "linha 99");
    scenes.clear();
}

// Copies share one block and outlive the holder they came from; what changes is one holder's own.
TEST(SharedTextTest, CopiesShareAndEachHolderChangesOnlyItself) {
    std::vector<std::string> seen;
    for (const std::string& original : {std::string(), std::string("Não temas"), std::string(600, 'x')}) {
        auto first = std::make_unique<SharedText>(original);
        SharedText copy = *first;
        first.reset();  // the copy keeps the characters
        EXPECT_EQ(copy, original);
        EXPECT_EQ(copy.size(), original.size());
        EXPECT_EQ(copy.empty(), original.empty());
        SharedText other = copy;
        other = "outro";
        EXPECT_EQ(copy, original);
        EXPECT_EQ(other, "outro");
        EXPECT_EQ(Json(copy), Json(original));
        seen.push_back("[" + copy + "]");
    }
    EXPECT_EQ(seen[1], "[Não temas]");
}

TEST_F(SceneTest, FindWalksNamesDepthFirstAndIndices) {
    SceneObject* a = scene.root().AddChild("a");
    SceneObject* b = a->AddChild("b");
    SceneObject* c = b->AddChild("c");
    a->AddChild("c2");
    EXPECT_EQ(scene.Find("c"), c);
    EXPECT_EQ(scene.Find("a/b/c"), c);
    EXPECT_EQ(scene.Find("a/#0/#0"), c);
    EXPECT_EQ(scene.Find("a/#1")->name(), "c2");
    for (const char* bad : {"", "a/", "/a", "a//b", "a/#", "a/#x", "a/#9", "zz", "a/#-1"}) EXPECT_EQ(scene.Find(bad), nullptr) << bad;
}

TEST_F(SceneTest, FindEachAnswersAsFindDoesForEveryPath) {
    // A name both deep under an early branch and a direct child of the root (the child wins),
    // one only under a deeper branch, one kept across reloads, one in both trees.
    SceneObject* a = scene.root().AddChild("a");
    a->AddChild("x")->AddChild("alvo");
    a->AddChild("fundo")->AddChild("y");
    scene.root().AddChild("alvo");
    scene.root().AddChild("b")->AddChild("z")->AddChild("fundo2");
    SceneObject* kept = scene.root().AddChild("guardado");
    kept->AddChild("y");
    kept->AddChild("so_guardado");
    scene.KeepAcrossReloads(kept);
    const std::vector<std::string_view> paths = {"alvo", "y",  "fundo2", "so_guardado", "guardado", "a/fundo/y", "#0",
                                                 "a/#1", "zz", "",       "alvo",        "a/",       "fundo"};
    const std::vector<SceneObject*> found = scene.FindEach(paths);
    ASSERT_EQ(found.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(found[i], scene.Find(paths[i])) << paths[i];
    EXPECT_EQ(found[0], scene.root().FindChild("alvo"));
    EXPECT_NE(found[3], nullptr);
}

TEST_F(SceneTest, RoutineRunsToFirstWaitThenResumesOnWholeFrames) {
    SceneObject* o = scene.root().AddChild("owner");
    auto* r = add(o, "r");
    scene.RunCreationCallbacks();
    int steps = 0;
    r->StartRoutine(r->Tick(&steps));
    EXPECT_EQ(steps, 1);
    for (int i = 0; i < 59; ++i) scene.Frame(1);
    EXPECT_EQ(steps, 1);
    scene.Frame(1);
    EXPECT_EQ(steps, 2);
    for (int i = 0; i < 29; ++i) scene.Frame(1);
    EXPECT_EQ(steps, 2);
    scene.Frame(1);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(scene.pendingRoutines(), 0u);
}

TEST_F(SceneTest, RoutineStopsForGoodWhenOwnerHiddenOrDestroyed) {
    SceneObject* parent = scene.root().AddChild("parent");
    auto* hiddenOwner = add(parent->AddChild("owner"), "h");
    auto* destroyedOwner = add(scene.root().AddChild("gone"), "d");
    scene.RunCreationCallbacks();
    int hiddenSteps = 0, destroyedSteps = 0;
    hiddenOwner->StartRoutine(hiddenOwner->Tick(&hiddenSteps));
    destroyedOwner->StartRoutine(destroyedOwner->Tick(&destroyedSteps));
    parent->SetActive(false);
    scene.Destroy(scene.Find("gone"));
    for (int i = 0; i < 30; ++i) scene.Frame(1);
    parent->SetActive(true);  // showing it again does not bring the routine back
    for (int i = 0; i < 120; ++i) scene.Frame(1);
    EXPECT_EQ(hiddenSteps, 1);
    EXPECT_EQ(destroyedSteps, 1);
    EXPECT_EQ(scene.pendingRoutines(), 0u);
}

TEST_F(SceneTest, HiddenObjectRewindsItsAnimatorState) {
    SceneObject* panel = scene.root().AddChild("panel");
    auto* anim = panel->AddChild("card")->AddComponent<Animator>();
    anim->SetTrigger("saindo");
    anim->SetBool("menu", true);
    panel->SetActive(false);
    EXPECT_EQ(anim->state, "");
    EXPECT_EQ(anim->TriggerCount("saindo"), 1);
    EXPECT_TRUE(anim->GetBool("menu"));
}

TEST_F(SceneTest, AnimatorBoundToAPanelRestartsOnlyWhenThatPanelHides) {
    SceneObject* panel = scene.root().AddChild("panel");
    SceneObject* box = panel->AddChild("box");
    auto* anim = box->AddChild("card")->AddComponent<Animator>();
    anim->restartWith = panel;
    anim->SetTrigger("saindo");
    box->SetActive(false);
    box->SetActive(true);
    EXPECT_EQ(anim->state, "saindo");
    panel->SetActive(false);
    EXPECT_EQ(anim->state, "");
}

TEST(Headless, SettingsSurviveInTheDataFolderAndAbsentReadsZero) {
    auto dir = std::filesystem::temp_directory_path() / "promessas-settings-test";
    std::filesystem::remove_all(dir);
    {
        FileSettings s(dir / "configuracoes.json");
        EXPECT_EQ(s.GetInt("Ordenar"), 0);
        EXPECT_FALSE(s.HasKey("Ordenar"));
        s.SetInt("Ordenar", 1);
    }
    FileSettings again(dir / "configuracoes.json");
    EXPECT_EQ(again.GetInt("Ordenar"), 1);
    std::filesystem::remove_all(dir);
}

TEST(Headless, DamagedSettingsFileStartsEmpty) {
    auto dir = std::filesystem::temp_directory_path() / "promessas-settings-damaged";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "configuracoes.json") << "{ not json"; }
    FileSettings s(dir / "configuracoes.json");
    EXPECT_EQ(s.GetInt("TotalPromessas"), 0);
    std::filesystem::remove_all(dir);
}

TEST(Headless, DateParsingAcceptsOnlyTheDocumentedForm) {
    auto ok = parseDateTime("2024-03-05 14:07");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->day, 5);
    EXPECT_EQ(ok->minute, 7);
    for (const char* bad : {"", "2024-13-05 14:07", "2024-03-05", "2024-03-05 24:00", "2024-03-05 14:07x", "hoje",
                            "2024-04-31 10:00", "2023-02-29 10:00", "1900-02-29 10:00"})
        EXPECT_FALSE(parseDateTime(bad)) << bad;
    for (const char* good : {"2024-02-29 23:59", "2000-02-29 00:00", "2023-12-31 12:30"})
        EXPECT_TRUE(parseDateTime(good)) << good;
}

// The driver and the window validate --data-dir, --seed and --now through this one function.
TEST(Headless, SharedOptionsAcceptAndRefuseTheSameValuesForEveryFrontEnd) {
    struct Case {
        const char* name;
        std::string value;
        const char* error;  // "" when accepted
    };
    const Case cases[] = {
        {"data-dir", "/tmp/x", ""},
        {"data-dir", "", "--data-dir needs a folder"},
        {"seed", "0", ""},
        {"seed", "18446744073709551615", ""},
        {"seed", "18446744073709551616", "--seed needs a whole number, not '18446744073709551616'"},
        {"seed", "-1", "--seed needs a whole number, not '-1'"},
        {"seed", "+1", "--seed needs a whole number, not '+1'"},
        {"seed", " 1", "--seed needs a whole number, not ' 1'"},
        {"seed", "7x", "--seed needs a whole number, not '7x'"},
        {"seed", "", "--seed needs a whole number, not ''"},
        {"now", "2024-03-05 14:07", ""},
        {"now", "2024-03-05", "--now needs \"YYYY-MM-DD HH:MM\", not '2024-03-05'"},
        {"colour", "x", "unknown option --colour"},
    };
    for (const auto& c : cases) {
        HeadlessOptions o;
        EXPECT_EQ(applySharedOption(o, c.name, c.value), c.error) << c.name << " " << c.value;
    }
    HeadlessOptions o;
    ASSERT_EQ(applySharedOption(o, "seed", "42"), "");
    ASSERT_EQ(applySharedOption(o, "now", "2024-03-05 14:07"), "");
    ASSERT_EQ(applySharedOption(o, "data-dir", "/tmp/d"), "");
    EXPECT_EQ(o.seed, 42u);
    ASSERT_TRUE(o.now);
    EXPECT_EQ(o.now->hour, 14);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    // A refused value leaves what was there.
    EXPECT_NE(applySharedOption(o, "seed", "x"), "");
    EXPECT_EQ(o.seed, 42u);

    // The data folder is made absolute against the current folder, without its "." steps; ".."
    // stays, since it follows a link where the lexical form would not.
    const std::filesystem::path here = std::filesystem::current_path();
    const std::pair<std::string, std::filesystem::path> folders[] = {
        {"dados", here / "dados"},
        {"./dados/", here / "dados/"},
        {"a/./b/.", here / "a/b"},
        {"../dados", here / "../dados"},
        {"/tmp/./x", "/tmp/x"},
        {"/", "/"},
    };
    for (const auto& [given, expected] : folders) {
        HeadlessOptions d;
        ASSERT_EQ(applySharedOption(d, "data-dir", given), "") << given;
        EXPECT_EQ(d.dataDir, expected) << given;
        EXPECT_TRUE(d.dataDir.is_absolute()) << given;
    }
}

TEST(Headless, RandomRangeIsHalfOpenAndSeeded) {
    SeededRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 5);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
        EXPECT_EQ(x, b.Range(0, 5));
    }
    EXPECT_EQ(a.Range(3, 3), 3);
}

}  // namespace

// diagnostic() reaches the sink of the innermost live scope, whatever order the scopes end in.
TEST(Diagnostics, GoToTheInnermostLiveSinkAndScenesInstallTheirOwn) {
    auto outer = std::make_shared<RecordedDiagnostics>();
    auto inner = std::make_shared<RecordedDiagnostics>();
    {
        auto a = std::make_unique<DiagnosticScope>(outer);
        auto b = std::make_unique<DiagnosticScope>(inner);
        diagnostic("one");
        a.reset();  // the outer scope ends first: the inner one still receives
        diagnostic("two");
        b.reset();
        ::testing::internal::CaptureStderr();
        diagnostic("three");  // no scope left: standard error
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "promessas: three\n");
    }
    EXPECT_TRUE(outer->lines.empty());
    EXPECT_EQ(inner->take(), "one\ntwo");
    EXPECT_EQ(inner->take(), "");

    DiagnosticScope rest(outer);
    Services services;
    services.diagnostics = inner;
    {
        Scene scene(services);
        diagnostic("from the scene's helpers");
    }
    diagnostic("after");  // the scene's scope ended with it
    EXPECT_EQ(inner->lines, std::vector<std::string>{"from the scene's helpers"});
    EXPECT_EQ(outer->lines, std::vector<std::string>{"after"});
}
