// The view model over the live scene: user journeys step by step, and a way back from every screen.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../support/app.h"
#include "catalogue/catalogo.h"
#include "platform/headless_share.h"
#include "saved/lista_salva.h"
#include "presentation/view_model.h"
#include "saved/lista_salva.h"

namespace promessas {
namespace {

using testing::App;

struct LiveApp {
    App app;
    ViewModel vm;
    explicit LiveApp(std::uint64_t seed = 1) : app(seed), vm(*app.scene) {
        vm.attach(dynamic_cast<HeadlessShareSheet*>(app.services.share.get()), dynamic_cast<HeadlessAds*>(app.services.ads.get()));
    }
    void wait(double seconds) { vm.frame(FrameClock::toTicks(seconds)); }
    bool can(std::string_view control) const {
        const auto& c = vm.view().controls;
        return std::find(c.begin(), c.end(), control) != c.end();
    }
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// One step: what the user does, the screen it leads to, and what else must hold there.
struct Step {
    const char* what;
    std::function<void(LiveApp&)> act;
    ScreenId screen;
    std::function<void(LiveApp&, const View&)> check = nullptr;
};
struct Journey {
    const char* name;
    std::vector<Step> steps;
};
void PrintTo(const Journey& j, std::ostream* os) { *os << j.name; }

auto press(const char* name) {
    return [name](LiveApp& r) { ASSERT_EQ(r.vm.press(name), InputResult::Done) << name; };
}
auto tapBox() {
    return [](LiveApp& r) { ASSERT_EQ(r.vm.tap(), InputResult::Done); };
}
auto waitFor(double s) {
    return [s](LiveApp& r) { r.wait(s); };
}
auto back() {
    return [](LiveApp& r) { EXPECT_EQ(r.vm.back(), BackResult::Moved); };
}
auto row(int index, RowAction a) {
    return [index, a](LiveApp& r) { ASSERT_EQ(r.vm.pressRow(index, a), InputResult::Done); };
}
auto choose(ChoiceKind k, int index) {
    return [k, index](LiveApp& r) { ASSERT_EQ(r.vm.choose(k, index), InputResult::Done); };
}

// Draws "Amor de Deus" (red group), opens the box and waits for the buttons.
std::vector<Step> drawLoveOfGod() {
    return {
        {"choose a theme", press("tema_amorDeus"), ScreenId::Box,
         [](LiveApp& r, const View& v) {
             EXPECT_EQ(v.theme, "Amor de Deus");
             EXPECT_EQ(v.card.color, "");
             EXPECT_TRUE(r.can("caixinha"));
             EXPECT_TRUE(r.can("btnVoltar"));
         }},
        {"open the box", tapBox(), ScreenId::CardOut,
         [](LiveApp& r, const View& v) {
             EXPECT_EQ(v.card.color, "Vermelho");
             EXPECT_EQ(v.card.object, "pVermelha");
             EXPECT_TRUE(startsWith(v.card.passage, "amorDeus ")) << v.card.passage;
             EXPECT_EQ(v.card.passage, r.app.controller().pal);
             EXPECT_EQ(v.card.reference, r.app.controller().ver);
             EXPECT_EQ(v.card.fontIndex, 111);
             EXPECT_EQ(v.card.background.kind, Background::Kind::Material);
             EXPECT_FALSE(r.can("btnSalvar"));  // the buttons come a second later
         }},
        {"the buttons appear", waitFor(1), ScreenId::CardOut,
         [](LiveApp& r, const View&) {
             EXPECT_TRUE(r.can("btnSalvar"));
             EXPECT_TRUE(r.can("btnCompartilhar"));
             EXPECT_TRUE(r.can("btnLista"));
         }},
    };
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Journey>& journeys() {
    static const std::vector<Journey> all = {
        {"DrawSaveListRemoveBack",
         drawLoveOfGod() +
             std::vector<Step>{
                 {"save", press("btnSalvar"), ScreenId::CardOut,
                  [](LiveApp& r, const View& v) {
                      EXPECT_EQ(v.notice.text, "Promessa salva");
                      EXPECT_FALSE(r.can("btnSalvar"));
                  }},
                 {"open the list", press("btnLista"), ScreenId::List,
                  [](LiveApp& r, const View& v) {
                      ASSERT_EQ(v.rows.size(), 1u);
                      EXPECT_EQ(v.rows[0].index, 0);
                      EXPECT_EQ(v.rows[0].color, "Vermelho");
                      EXPECT_EQ(v.rows[0].passage, r.app.controller().pal);
                      EXPECT_EQ(v.rows[0].date, "05/03/2024 - 14:07");
                      EXPECT_EQ(v.counter, "1/989");
                  }},
                 {"ask to remove the row", row(0, RowAction::Remove), ScreenId::RemoveConfirm,
                  [](LiveApp& r, const View&) { EXPECT_TRUE(r.can("btnRemoverConfirma")); }},
                 {"confirm", press("btnRemoverConfirma"), ScreenId::List,
                  [](LiveApp&, const View& v) {
                      EXPECT_TRUE(v.rows.empty());
                      EXPECT_EQ(v.counter, "0/989");
                  }},
                 // The card stays out of its box while the list covers it.
                 {"back to the card", back(), ScreenId::CardOut},
                 {"back to the menu", back(), ScreenId::Menu,
                  [](LiveApp& r, const View& v) {
                      EXPECT_EQ(v.card.color, "");
                      EXPECT_EQ(r.vm.back(), BackResult::AtRoot);
                  }},
             }},
        {"ShareFromTheCard",
         drawLoveOfGod() +
             std::vector<Step>{
                 {"share", press("btnCompartilhar"), ScreenId::ShareComposing,
                  [](LiveApp& r, const View& v) {
                      EXPECT_EQ(v.share.color, "Vermelho");
                      EXPECT_EQ(v.share.object, "comp_vermelo");
                      EXPECT_EQ(v.share.passage, r.app.controller().pal);
                      EXPECT_FALSE(v.banner.shown);
                      EXPECT_EQ(r.vm.back(), BackResult::Busy);
                  }},
                 {"the capture is handed to the sheet", waitFor(2), ScreenId::ShareSheet,
                  [](LiveApp&, const View& v) {
                      EXPECT_TRUE(v.sheetPicture.ends_with("Screenshot.png")) << v.sheetPicture;
                      EXPECT_EQ(v.base, ScreenId::ShareComposing);
                  }},
                 {"the screen comes back under the sheet", waitFor(2), ScreenId::ShareSheet,
                  [](LiveApp&, const View& v) {
                      EXPECT_EQ(v.base, ScreenId::CardOut);
                      EXPECT_EQ(v.share.color, "");
                      EXPECT_TRUE(v.banner.shown);
                  }},
                 {"close the sheet", back(), ScreenId::CardOut},
             }},
        {"ShareFromARow",
         drawLoveOfGod() +
             std::vector<Step>{
                 {"save", press("btnSalvar"), ScreenId::CardOut},
                 {"open the list", press("btnLista"), ScreenId::List},
                 {"share the row", row(0, RowAction::Share), ScreenId::ShareComposing,
                  [](LiveApp& r, const View& v) {
                      EXPECT_EQ(v.share.color, "Vermelho");
                      EXPECT_EQ(v.share.passage, r.app.controller().pal);
                  }},
                 {"wait for the share to end", waitFor(4), ScreenId::ShareSheet,
                  [](LiveApp&, const View& v) { EXPECT_EQ(v.base, ScreenId::List); }},
                 {"a press behind the sheet dismisses it", press("btnOrdem"), ScreenId::List,
                  [](LiveApp&, const View& v) { EXPECT_TRUE(v.sheetPicture.empty()); }},
             }},
        {"Personalise",
         drawLoveOfGod() +
             std::vector<Step>{
                 {"open the backgrounds", press("btnPersonalizarFundos"), ScreenId::Backgrounds,
                  [](LiveApp&, const View& v) {
                      ASSERT_EQ(v.backgrounds.size(), 150u);
                      EXPECT_EQ(v.backgrounds[0].index, 1000);
                      EXPECT_EQ(v.backgrounds[5].index, 0);
                      EXPECT_EQ(v.currentBackground, -1);
                  }},
                 {"pick picture 7", choose(ChoiceKind::Background, 7), ScreenId::Backgrounds,
                  [](LiveApp&, const View& v) {
                      EXPECT_EQ(v.card.background.kind, Background::Kind::Picture);
                      EXPECT_EQ(v.card.background.choice, 7);
                      EXPECT_EQ(v.card.background.name, "fundo_007");
                      EXPECT_EQ(v.currentBackground, 7);
                      EXPECT_TRUE(v.backgrounds[5 + 7].current);
                      EXPECT_EQ(v.notice.text, "Estilo aplicado");
                  }},
                 {"pick a solid colour", choose(ChoiceKind::Background, 1002), ScreenId::Backgrounds,
                  [](LiveApp&, const View& v) {
                      EXPECT_EQ(v.card.background.kind, Background::Kind::Solid);
                      EXPECT_EQ(v.currentBackground, 1002);
                      EXPECT_TRUE(v.backgrounds[2].current);
                      EXPECT_FALSE(v.backgrounds[5 + 7].current);
                  }},
                 {"switch to fonts", press("btnPersonalizarFontes"), ScreenId::Fonts,
                  [](LiveApp&, const View& v) {
                      ASSERT_EQ(v.fonts.size(), 112u);
                      EXPECT_EQ(v.currentFont, 111);
                      EXPECT_TRUE(v.fonts[111].current);
                  }},
                 {"pick font 12", choose(ChoiceKind::Font, 12), ScreenId::Fonts,
                  [](LiveApp&, const View& v) {
                      EXPECT_EQ(v.card.fontIndex, 12);
                      EXPECT_EQ(v.card.font, "Fonte 12");
                      EXPECT_TRUE(v.fonts[12].current);
                      EXPECT_FALSE(v.fonts[111].current);
                  }},
                 {"close the sheet", back(), ScreenId::CardOut,
                  [](LiveApp&, const View& v) { EXPECT_EQ(v.card.fontIndex, 12); }},
                 {"another press closes it too", press("btnPersonalizarFundos"), ScreenId::Backgrounds},
                 {"save closes it", press("btnSalvar"), ScreenId::CardOut},
             }},
        {"RandomTheme",
         {
             {"random theme", press("tema_aleatorio"), ScreenId::Box,
              [](LiveApp& r, const View& v) {
                  const Controller& c = r.app.controller();
                  const Tema* t = temaPorIndice(c.random, c.random2);
                  ASSERT_NE(t, nullptr);
                  EXPECT_EQ(v.theme, t->title);
              }},
             {"open the box", tapBox(), ScreenId::CardOut,
              [](LiveApp& r, const View& v) {
                  const Controller& c = r.app.controller();
                  const Tema* t = temaPorIndice(c.random, c.random2);
                  ASSERT_NE(t, nullptr);
                  EXPECT_EQ(v.card.color, t->color);
                  EXPECT_TRUE(startsWith(v.card.passage, t->stem + " ")) << v.card.passage;
              }},
             {"back", back(), ScreenId::Menu},
         }},
        {"AboutOverAnyScreen",
         drawLoveOfGod() +
             std::vector<Step>{
                 {"open Sobre", [](LiveApp& r) { r.vm.openAbout(); }, ScreenId::About,
                  [](LiveApp&, const View& v) { EXPECT_EQ(v.base, ScreenId::CardOut); }},
                 {"back closes it", back(), ScreenId::CardOut},
             }},
    };
    return all;
}

class UserJourney : public ::testing::TestWithParam<Journey> {};

TEST_P(UserJourney, EachStepShowsWhatTheUserExpects) {
    LiveApp r(7);
    ASSERT_EQ(r.vm.view().screen, ScreenId::Menu);
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(s.what);
        s.act(r);
        const View& v = r.vm.view();
        EXPECT_EQ(screenName(v.screen), screenName(s.screen));
        if (s.check) s.check(r, v);
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, UserJourney, ::testing::ValuesIn(journeys()),
                         [](const auto& info) { return std::string(info.param.name); });

// Reaching every screen, including the one the scene leaves without its own way back
// ("Voltar à promessa" hides the list but not the hidden Voltar of the box).
struct Reach {
    const char* name;
    ScreenId screen;
    std::function<void(LiveApp&)> go;
};

const std::vector<Reach>& reaches() {
    static const std::vector<Reach> all = {
        {"Box", ScreenId::Box, [](LiveApp& r) { r.vm.press("tema_fe"); }},
        {"CardOut", ScreenId::CardOut, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.wait(1); }},
        {"List", ScreenId::List, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnLista"); }},
        {"RemoveConfirm", ScreenId::RemoveConfirm,
         [](LiveApp& r) {
             r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnSalvar"), r.vm.press("btnLista");
             r.vm.pressRow(0, RowAction::Remove);
         }},
        {"Backgrounds", ScreenId::Backgrounds, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.vm.press("btnPersonalizarFundos"); }},
        {"Fonts", ScreenId::Fonts, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.vm.press("btnPersonalizarFontes"); }},
        {"ShareComposing", ScreenId::ShareComposing, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnCompartilhar"); }},
        {"ShareSheet", ScreenId::ShareSheet, [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnCompartilhar"), r.wait(4); }},
        {"About", ScreenId::About, [](LiveApp& r) { r.vm.openAbout(); }},
        {"BoxAfterBackToThePromise", ScreenId::CardOut,
         [](LiveApp& r) { r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnLista"), r.vm.press("btnVoltarListaSalvar"); }},
    };
    return all;
}

class WayBack : public ::testing::TestWithParam<Reach> {};

TEST_P(WayBack, BackLeadsToTheMenuFromEveryScreen) {
    LiveApp r(3);
    GetParam().go(r);
    ASSERT_EQ(screenName(r.vm.view().screen), screenName(GetParam().screen));
    std::vector<std::string> path{std::string(screenName(r.vm.view().screen))};
    for (int i = 0; i < 8 && r.vm.view().screen != ScreenId::Menu; ++i) {
        const ScreenId before = r.vm.view().screen;
        const BackResult b = r.vm.back();
        if (b == BackResult::Busy) {
            // A share being composed restores the screen by itself.
            r.wait(4);
        } else {
            ASSERT_EQ(b, BackResult::Moved) << screenName(before);
            EXPECT_NE(r.vm.view().screen, before) << "back() stayed on " << screenName(before);
        }
        path.emplace_back(screenName(r.vm.view().screen));
    }
    std::string walked;
    for (auto& p : path) walked += p + " ";
    EXPECT_EQ(r.vm.view().screen, ScreenId::Menu) << walked;
    EXPECT_EQ(r.vm.back(), BackResult::AtRoot);
}

INSTANTIATE_TEST_SUITE_P(Screens, WayBack, ::testing::ValuesIn(reaches()), [](const auto& info) { return std::string(info.param.name); });

TEST(ViewChanges, ReportOnlyTheGroupsThatMovedAndTheRowsThatChanged) {
    LiveApp r(5);
    EXPECT_EQ(r.vm.refresh(), kChangeNone);
    std::vector<Changes> seen;
    r.vm.onChanged = [&](Changes c) { seen.push_back(c); };
    r.vm.press("tema_fe");
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back() & kChangeScreen);
    EXPECT_TRUE(seen.back() & kChangeTheme);
    EXPECT_FALSE(seen.back() & kChangeRows);

    // Three saved promises, newest first on screen; removing the middle one is one row out.
    for (int i = 0; i < 3; ++i) {
        r.vm.tap(), r.wait(1), r.vm.press("btnSalvar");
        r.vm.press("btnVoltar"), r.vm.press("tema_fe");
    }
    r.vm.tap(), r.wait(1), r.vm.press("btnLista");
    ASSERT_EQ(r.vm.view().rows.size(), 3u);
    ASSERT_TRUE(r.vm.view().newestFirst);
    EXPECT_EQ(r.vm.view().rows[0].index, 2);
    r.vm.pressRow(1, RowAction::Remove);
    seen.clear();
    r.vm.press("btnRemoverConfirma");
    ASSERT_FALSE(seen.empty());
    Changes all = 0;
    for (Changes c : seen) all |= c;
    EXPECT_TRUE(all & kChangeRows);
    EXPECT_TRUE(all & kChangeCounter);
    // Rows are made again from the store: 0 and 2 stay (as 0 and 1), 1 goes.
    const RowsChange rc = r.vm.rowsChange();
    ASSERT_EQ(r.vm.view().rows.size(), 2u);
    EXPECT_EQ(r.vm.view().rows[1].index, 0);
    EXPECT_EQ(rc.removed - rc.inserted, 1);
    EXPECT_GE(rc.first, 0);

    seen.clear();
    EXPECT_EQ(r.vm.refresh(), kChangeNone);
    EXPECT_TRUE(seen.empty());

    // A rebuild frees the old rows before making new ones, so a new row may take an old row's
    // address: the view still reads it again.
    ListaSalva* lista = r.app.scene->FindComponent<ListaSalva>();
    lista->saveLoad.passagem[0] = "texto novo";
    lista->CarregaLista();
    r.app.scene->Frame(0);
    r.vm.refresh();
    ASSERT_EQ(r.vm.view().rows.size(), 2u);
    EXPECT_EQ(r.vm.view().rows[1].passage, "texto novo");

    // Quiet refreshes hand the same rows on; leaving the list and opening it again shows them.
    const std::vector<RowView> shown = r.vm.view().rows;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.vm.refresh(), kChangeNone);
    EXPECT_EQ(r.vm.view().rows, shown);
    r.vm.press("btnVoltarLista");
    EXPECT_NE(r.vm.view().base, ScreenId::List);
    r.vm.press("tema_fe"), r.vm.tap(), r.wait(1), r.vm.press("btnLista");
    EXPECT_EQ(r.vm.view().rows, shown);
}

// Every kind of edit of the store, applied to the rows shown: the rows after the rebuild are
// those a fresh view reads, the change reported turns the old rows into them, and a row's
// texts are the very ones its labels hold (one copy of each text).
TEST(ViewChanges, RebuiltRowsMatchAFreshReadAndShareTheLabelsTexts) {
    struct Edit {
        const char* what;
        std::function<void(SaveLoad&)> apply;
    };
    const std::vector<Edit> edits = {
        {"nothing", [](SaveLoad&) {}},
        {"append", [](SaveLoad& s) { s.passagem.push_back("nova"), s.versiculo.push_back("(Nova 1:1)"), s.cor.push_back("Azul"), s.data.push_back("01/01/2025 - 10:00"); }},
        {"remove first", [](SaveLoad& s) { s.passagem.erase(s.passagem.begin()), s.versiculo.erase(s.versiculo.begin()), s.cor.erase(s.cor.begin()), s.data.erase(s.data.begin()); }},
        {"remove middle", [](SaveLoad& s) { s.passagem.erase(s.passagem.begin() + 2), s.versiculo.erase(s.versiculo.begin() + 2), s.cor.erase(s.cor.begin() + 2), s.data.erase(s.data.begin() + 2); }},
        {"change one", [](SaveLoad& s) { s.passagem[3] = "outra"; }},
        {"empty", [](SaveLoad& s) { s.passagem.clear(), s.versiculo.clear(), s.cor.clear(), s.data.clear(); }},
    };
    for (const Edit& e : edits) {
        for (bool newestFirst : {false, true}) {
            LiveApp r;
            ListaSalva* lista = r.app.scene->FindComponent<ListaSalva>();
            SaveLoad& s = lista->saveLoad;
            for (int i = 0; i < 6; ++i) {
                s.passagem.push_back("promessa " + std::to_string(i));
                s.versiculo.push_back("(Ref " + std::to_string(i) + ")");
                s.cor.push_back(i % 2 ? "Verde" : "Roxo");
                s.data.push_back("05/03/2024 - 14:07");
            }
            if (auto* layout = r.app.scene->Find("listaAdicionada")->Get<ListLayout>()) layout->reversed = newestFirst;
            lista->CarregaLista();
            r.wait(0);
            const std::vector<RowView> before = r.vm.view().rows;
            e.apply(s);
            lista->CarregaLista();
            r.wait(0);
            const std::vector<RowView>& after = r.vm.view().rows;
            ViewModel fresh(*r.app.scene);
            EXPECT_EQ(after, fresh.view().rows) << e.what;
            const RowsChange c = r.vm.rowsChange();
            std::vector<RowView> patched(before.begin(), before.begin() + c.first);
            patched.insert(patched.end(), after.begin() + c.first, after.begin() + c.first + c.inserted);
            patched.insert(patched.end(), before.begin() + c.first + c.removed, before.end());
            EXPECT_EQ(patched, after) << e.what;
            for (const RowView& row : after) {
                SceneObject* o = lista->instanciados[static_cast<std::size_t>(row.index)];
                EXPECT_EQ(row.passage.view().data(), childLabel(o, 1)->text.view().data()) << e.what;
                EXPECT_EQ(row.date.view().data(), childLabel(o, 4)->text.view().data()) << e.what;
            }
        }
    }
}

TEST(ViewInput, RefusalsSayWhy) {
    LiveApp r;
    struct Case {
        std::function<InputResult(ViewModel&)> act;
        InputResult want;
    };
    const Case cases[] = {
        {[](ViewModel& v) { return v.press("nada"); }, InputResult::NoObject},
        {[](ViewModel& v) { return v.press("btnSalvar"); }, InputResult::NotShown},
        {[](ViewModel& v) { return v.press("painelMenu"); }, InputResult::NotButton},
        {[](ViewModel& v) { return v.tap("btnConvidar"); }, InputResult::NotButton},
        {[](ViewModel& v) { return v.pressRow(0, RowAction::Share); }, InputResult::NoSuchRow},
        {[](ViewModel& v) { return v.choose(ChoiceKind::Font, 3); }, InputResult::NoSuchRow},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].act(r.vm), cases[i].want) << "case " << i;
    EXPECT_EQ(r.vm.view().screen, ScreenId::Menu);
}

}  // namespace
}  // namespace promessas

namespace promessas {
namespace {

// The core's notices reach the view; a save that could not be written is not confirmed.
TEST(ViewNotices, AFailedSaveShowsTheCoreNoticeInsteadOfTheConfirmation) {
    LiveApp r(2);
    r.vm.press("tema_fe"), r.vm.tap(), r.wait(1);
    ListaSalva* lista = r.app.scene->FindComponent<ListaSalva>();
    ASSERT_NE(lista, nullptr);
    const std::string path = lista->saveLoad.path;
    // A file where the folder should be: the write cannot succeed.
    std::ofstream(r.app.dir / "bloqueio") << "x";
    lista->saveLoad.path = (r.app.dir / "bloqueio" / "Promessas.txt").string();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(r.vm.press("btnSalvar"), InputResult::Done);
    ::testing::internal::GetCapturedStderr();
    const NoticeView failed = r.vm.view().notice;
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.kind, "save-failed");
    EXPECT_NE(failed.text.find("Não foi possível salvar"), std::string::npos) << failed.text;
    EXPECT_TRUE(r.vm.view().lastWriteFailed);  // the window marks it "Não salva", not "Salva ✓"

    // The next good save is confirmed, as a new notice.
    lista->saveLoad.path = path;
    r.vm.press("btnLista"), r.vm.press("btnVoltarListaSalvar");
    ASSERT_EQ(r.vm.press("btnSalvar"), InputResult::Done);
    EXPECT_EQ(r.vm.view().notice.text, "Promessa salva");
    EXPECT_FALSE(r.vm.view().notice.error);
    EXPECT_GT(r.vm.view().notice.serial, failed.serial);
    EXPECT_FALSE(r.vm.view().lastWriteFailed);
}

// The menu's group headings: one pt-BR heading per colour of the live menu, in the menu's order.
TEST(ViewGroups, EveryColourOfTheMenuHasItsHeading) {
    LiveApp r;
    std::vector<std::string> headings;
    for (const auto& t : r.vm.view().themes) {
        if (t.color.empty()) continue;
        const std::string h = groupTitle(t.color);
        if (headings.empty() || headings.back() != h) headings.push_back(h);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Grupo vermelho", "Grupo laranja", "Grupo verde", "Grupo roxo", "Grupo azul"}));
    EXPECT_EQ(groupTitle("Dourado"), "Dourado");
}

// The theme a share picture names, for every kind of card shared.
TEST(ShareTheme, TheDrawnCardNamesItsThemeARowTheFirstOfItsColourThatListsIt) {
    // A reference two themes of one colour list, and one listed under two colours.
    const Tema* amor = temaPorStem("amorDeus");
    const Tema* consolo = temaPorStem("consolo");
    const Tema* ajuda = temaPorStem("ajuda");
    const Tema* descanso = temaPorStem("descanso");
    ASSERT_TRUE(amor && consolo && ajuda && descanso);
    auto lists = [](const Tema* t, std::string_view ref) {
        return std::find(t->references.begin(), t->references.end(), ref) != t->references.end();
    };
    const std::string both = "(Deuteronômio 23:5)", twoColours = "(Salmo 55:22)";
    ASSERT_TRUE(lists(amor, both) && lists(consolo, both) && amor->color == consolo->color);
    ASSERT_TRUE(lists(ajuda, twoColours) && lists(descanso, twoColours) && ajuda->color != descanso->color);
    auto card = [](std::string colour, std::string reference, std::string theme = "") {
        CardView c;
        c.color = std::move(colour);
        c.reference = std::move(reference);
        c.theme = std::move(theme);
        return c;
    };
    const CardView otherDrawn = card("Azul", "(João 3:16)", "Vida Eterna");
    struct Case {
        const char* what;
        CardView shared, drawn;
        std::string want;
    };
    const Case cases[] = {
        {"the drawn card names the theme it came from, not the first listing it", card("Vermelho", both),
         card("Vermelho", both, consolo->title), consolo->title},
        {"a row that is not the drawn card: the first theme of its colour", card("Vermelho", both), otherDrawn, amor->title},
        {"a row with nothing drawn yet", card("Vermelho", both), CardView{}, amor->title},
        {"the row's own colour decides", card(descanso->color, twoColours), otherDrawn, descanso->title},
        {"a reference its colour's themes do not list", card("Verde", twoColours), CardView{}, ""},
        {"a reference no theme lists", card("Vermelho", "(Livro 1:1)"), card("Vermelho", both, consolo->title), ""},
        {"no share card", CardView{}, card("Vermelho", both, consolo->title), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shareTheme(c.shared, c.drawn), c.want) << c.what;
}

// Through the live view: the share card carries the theme its picture will name, the driver's
// view does not print it.
TEST(ShareTheme, TheShareCardCarriesItsThemeWhateverWasDrawnSince) {
    LiveApp r(7);
    r.vm.press("tema_amorDeus"), r.vm.tap(), r.wait(1), r.vm.press("btnSalvar");
    EXPECT_EQ(r.vm.view().card.theme, "Amor de Deus");
    // Another theme of the same colour, drawn until its card is one an earlier theme lists too.
    const Tema* confianca = temaPorStem("confianca");
    ASSERT_NE(confianca, nullptr);
    auto firstListing = [](const std::string& colour, const std::string& ref) -> const Tema* {
        for (const Tema& t : temas())
            if (t.color == colour && std::find(t.references.begin(), t.references.end(), ref) != t.references.end()) return &t;
        return nullptr;
    };
    bool listedBefore = false;
    for (int i = 0; i < 200 && !listedBefore; ++i) {
        r.vm.press("btnVoltar"), r.vm.press("tema_confianca"), r.vm.tap(), r.wait(1);
        const CardView& c = r.vm.view().card;
        listedBefore = firstListing(c.color, c.reference) != confianca;
    }
    ASSERT_TRUE(listedBefore);

    r.vm.press("btnLista");
    ASSERT_EQ(r.vm.view().rows.size(), 1u);
    auto share = [&](auto press) {
        press();
        EXPECT_EQ(r.vm.view().screen, ScreenId::ShareComposing);
        const CardView shared = r.vm.view().share;
        EXPECT_TRUE(r.vm.view().card.color.empty());  // the drawn card is off the panel meanwhile
        EXPECT_FALSE(r.vm.toJson()["share"].contains("theme"));
        r.wait(4);
        r.vm.back();
        return shared;
    };
    auto shareRow = [&] { return share([&] { EXPECT_EQ(r.vm.pressRow(0, RowAction::Share), InputResult::Done); }); };
    EXPECT_EQ(shareRow().theme, "Amor de Deus");
    EXPECT_EQ(r.vm.view().share.theme, "");  // no share card, no theme

    // The same row with a reference no theme lists names none.
    ListaSalva* lista = r.app.scene->FindComponent<ListaSalva>();
    lista->saveLoad.versiculo[0] = std::string("(Livro 1:1)");
    lista->CarregaLista();
    r.app.scene->Frame(0);
    r.vm.refresh();
    EXPECT_EQ(shareRow().theme, "");

    // The drawn card names the theme drawn, not the earlier one that lists it too.
    ASSERT_EQ(r.vm.view().screen, ScreenId::List);
    r.vm.press("btnVoltarLista");
    EXPECT_EQ(share([&] { EXPECT_EQ(r.vm.press("btnCompartilhar"), InputResult::Done); }).theme, confianca->title);
}

// How long a notice stays up: by its length in characters as the window and the page count
// them, never under each one's shortest time.
TEST(NoticeTime, GrowsWithTheCharactersAndKeepsEachFrontEndsShortest) {
    std::string emoji;
    for (int i = 0; i < 30; ++i) emoji += "\xF0\x9F\x99\x8F";  // 30 characters past U+FFFF: 60 units
    std::string accents;
    for (int i = 0; i < 50; ++i) accents += "çã";  // 100 characters, 200 bytes
    struct Case {
        std::string text;
        int window, page;
    };
    const Case cases[] = {
        {"", 1400, 2500},
        {"Promessa salva", 1400, 2500},
        {std::string(30, 'a'), 1950, 2500},
        {std::string(40, 'a'), 2600, 2600},
        {accents, 6500, 6500},
        {emoji, 3900, 3900},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noticeMillis(c.text, kNoticeShortestWindowMs), c.window) << c.text;
        EXPECT_EQ(noticeMillis(c.text, kNoticeShortestPageMs), c.page) << c.text;
    }
}

}  // namespace
}  // namespace promessas
