// Where the saved list lives when no folder is given: the same place whatever folder the app
// is started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/headless.h"

namespace promessas::testing {
namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class Ambiente {
public:
    Ambiente(const char* nome, const std::optional<std::string>& valor) : nome_(nome) {
        if (const char* v = std::getenv(nome)) antes_ = v;
        if (valor)
            ::setenv(nome, valor->c_str(), 1);
        else
            ::unsetenv(nome);
    }
    ~Ambiente() {
        if (antes_)
            ::setenv(nome_, antes_->c_str(), 1);
        else
            ::unsetenv(nome_);
    }
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* nome_;
    std::optional<std::string> antes_;
};

TEST(PastaDeDados, OnlyAbsoluteFoldersFromTheEnvironmentAreUsed) {
    // Without a usable HOME: this user's home in the system's user list, never a folder in the
    // shared temporary one (emptied at boot, and open to any user to make first).
    // The home the system's user list gives, asked of the system's own tool; only a user with
    // none gets a folder named after them in the temporary one.
    std::string casa;
    if (FILE* getent = ::popen(("getent passwd " + std::to_string(::getuid()) + " 2>/dev/null | cut -d: -f6").c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, getent)) casa += buf;
        ::pclose(getent);
    }
    while (!casa.empty() && casa.back() == '\n') casa.pop_back();
    const std::string daConta =
        !casa.empty() && casa[0] == '/'
            ? (std::filesystem::path(casa) / ".local/share/promessas").string()
            : (std::filesystem::temp_directory_path() / ("promessas-" + std::to_string(::getuid()))).string();
    struct Caso {
        std::optional<std::string> xdg, home;
        std::string esperado;
    };
    const Caso casos[] = {
        {"/dados/xdg", "/home/ana", "/dados/xdg/promessas"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/promessas"},
        {"", "/home/ana", "/home/ana/.local/share/promessas"},
        // A relative folder would move with the folder the app is started from, and the list
        // saved from one would not be found from another.
        {"dados/xdg", "/home/ana", "/home/ana/.local/share/promessas"},
        {"./xdg", std::nullopt, daConta},
        {std::nullopt, "ana", daConta},
        {std::nullopt, std::nullopt, daConta},
    };
    for (const Caso& c : casos) {
#ifdef __EMSCRIPTEN__
        // The system's tool cannot be asked from the web module: the rows without a usable HOME
        // are checked on the host.
        if (c.esperado == daConta) continue;
#endif
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        Ambiente xdg("XDG_DATA_HOME", c.xdg);
        Ambiente home("HOME", c.home);
        EXPECT_EQ(defaultDataDir().string(), c.esperado);
    }
}

}  // namespace
}  // namespace promessas::testing
