// The core's notices reach the view: a save that could not be written says so instead of
// "Promessa salva", and a damaged save file kept aside is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "../support/app.h"
#include "presentation/view_model.h"
#include "saved/lista_salva.h"

namespace promessas {
namespace {

TEST(ViewNotices, AFailedSaveIsToldAndADamagedFileKeptAsideIsNamed) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> prepare;
        const char* noticeAtStart;  // a substring, or "" for none
        const char* afterSave;
    };
    const Case cases[] = {
        {"a folder that takes the save", [](const std::filesystem::path&) {}, "", "Promessa salva"},
        {"a damaged save file",
         [](const std::filesystem::path& d) { std::ofstream(d / "Promessas.txt") << "{ isto não é JSON"; },
         "Promessas.txt.corrompido", "Promessa salva"},
        // The save file's folder is a file: nothing can be written there.
        {"a save that cannot be written", [](const std::filesystem::path& d) { std::ofstream(d / "bloqueio") << "x"; }, "",
         "Não foi possível salvar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = testing::freshDir("avisos");
        c.prepare(dir);
        testing::App app(1, dir);
        if (std::filesystem::exists(dir / "bloqueio"))
            app.scene->FindComponent<ListaSalva>()->saveLoad.path = (dir / "bloqueio" / "Promessas.txt").string();
        ViewModel vm(*app.scene);
        vm.refresh();
        if (*c.noticeAtStart) {
            EXPECT_NE(vm.view().notice.text.find(c.noticeAtStart), std::string::npos) << vm.view().notice.text;
        }
        ASSERT_EQ(vm.press("tema_amorDeus"), InputResult::Done);
        ASSERT_EQ(vm.tap(), InputResult::Done);
        vm.frame(90);
        const auto serial = vm.view().notice.serial;
        ASSERT_EQ(vm.press("btnSalvar"), InputResult::Done);
        EXPECT_GT(vm.view().notice.serial, serial);
        EXPECT_NE(vm.view().notice.text.find(c.afterSave), std::string::npos) << vm.view().notice.text;
        if (std::string(c.afterSave) != "Promessa salva") {
            EXPECT_EQ(vm.view().notice.text.find("Promessa salva"), std::string::npos);
        }
        std::filesystem::remove_all(dir);
    }
}


// A damaged save file kept aside is told on the list screen too, naming the copy, until the
// user has read it; a damaged settings file is not the list's business.
TEST(ViewNotices, ADamagedSaveFileLeavesANoteOnTheListUntilDismissed) {
    const auto dir = testing::freshDir("nota");
    std::ofstream(dir / "Promessas.txt") << "{ isto não é JSON";
    std::ofstream(dir / "configuracoes.json") << "[ também não";
    {
        ::testing::internal::CaptureStderr();
        testing::App app(1, dir);
        ViewModel vm(*app.scene);
        ::testing::internal::GetCapturedStderr();
        vm.refresh();
        const std::string note = vm.view().listNote;
        EXPECT_NE(note.find("“Promessas.txt.corrompido”"), std::string::npos) << note;
        EXPECT_EQ(note.find("configura"), std::string::npos) << note;
        EXPECT_TRUE(std::filesystem::exists(dir / "Promessas.txt.corrompido"));

        // It lasts: through a saved promise and on to the list screen.
        ASSERT_EQ(vm.press("tema_amorDeus"), InputResult::Done);
        ASSERT_EQ(vm.tap(), InputResult::Done);
        vm.frame(90);
        ASSERT_EQ(vm.press("btnSalvar"), InputResult::Done);
        ASSERT_EQ(vm.press("btnLista"), InputResult::Done);
        ASSERT_EQ(vm.view().screen, ScreenId::List);
        EXPECT_EQ(vm.view().listNote, note);
        EXPECT_EQ(vm.view().rows.size(), 1u);

        Changes seen = 0;
        vm.onChanged = [&](Changes c) { seen |= c; };
        vm.dismissListNote();
        EXPECT_EQ(seen, kChangeListNote);  // the earlier notice does not show again
        EXPECT_EQ(vm.view().listNote, "");
        EXPECT_EQ(vm.view().screen, ScreenId::List);
        vm.frame(60);
        EXPECT_EQ(vm.view().listNote, "");
    }
    // The next start finds a good file: no note.
    {
        testing::App app(1, dir);
        ViewModel vm(*app.scene);
        vm.refresh();
        EXPECT_EQ(vm.view().listNote, "");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace promessas
