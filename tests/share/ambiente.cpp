// Every core test runs on synthetic passage texts "<stem> <i>", so a draw can be checked
// against the catalogue without the imported Bible text.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/app.h"

namespace {
class PassagensSinteticas : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = promessas::testing::freshDir("passagens");
        promessas::Json j = promessas::Json::object();
        for (auto& t : promessas::temas()) {
            promessas::Json list = promessas::Json::array();
            for (std::size_t i = 0; i < t.references.size(); ++i) list.push_back(t.stem + " " + std::to_string(i));
            j[t.stem] = list;
        }
        std::ofstream(dir_ / "passagens.json") << j.dump();
        promessas::Promessa::DefinirArquivoDePassagens((dir_ / "passagens.json").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

private:
    std::filesystem::path dir_;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new PassagensSinteticas);
}  // namespace
