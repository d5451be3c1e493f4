#pragma once
// Synthetic passage texts "<stem> <i>" for a whole test program, so a draw can be checked
// against the catalogue without the imported Bible text. A test program registers it once:
// ::testing::AddGlobalTestEnvironment(new promessas::testing::PassagensSinteticas).
#include <gtest/gtest.h>

#include <fstream>

#include "app.h"

namespace promessas::testing {

class PassagensSinteticas : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = freshDir("passagens");
        Json j = Json::object();
        for (auto& t : temas()) {
            Json list = Json::array();
            for (std::size_t i = 0; i < t.references.size(); ++i) list.push_back(t.stem + " " + std::to_string(i));
            j[t.stem] = list;
        }
        std::ofstream(dir_ / "passagens.json") << j.dump();
        Promessa::DefinirArquivoDePassagens((dir_ / "passagens.json").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

private:
    std::filesystem::path dir_;
};

}  // namespace promessas::testing
