// The fuzz corpus replayed through the reader in the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/invariantes.h"
#include "../support/app.h"

namespace promessas::testing {
namespace {

TEST(CorpusDoLeitor, EveryInputKeepsTheReadersInvariants) {
    const auto dir = std::filesystem::path(PROMESSAS_TEST_DATA) / "fuzz" / "corpus";
    std::size_t lidos = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(fuzz::conferirLeitura(readFile(e.path())), "");
        ++lidos;
    }
    EXPECT_GT(lidos, 0u) << "no corpus in " << dir;
}

}  // namespace
}  // namespace promessas::testing
