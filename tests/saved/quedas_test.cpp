// A writer killed at random points while saving: the file left behind always parses and holds
// every save that had finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "../support/app.h"
#include "platform/headless.h"

namespace promessas::testing {
namespace {

// One more entry, as testStore would have it, without making the whole store again: the writer
// must start saving soon after it starts, or the kills all land before its first save ends.
void acrescentar(SaveLoad& s) { addTestEntry(s, s.passagem.size()); }

// Saves forever, reporting each finished save's entry count on `fd`.
[[noreturn]] void escritor(const std::filesystem::path& dir, int fd) {
    FolderStorage storage(dir);
    SaveLoad s;
    s.Load(storage);
    const std::uint64_t pronto = 0;  // loaded: the saves start now
    if (::write(fd, &pronto, sizeof pronto) != sizeof pronto) _exit(4);
    for (;;) {
        acrescentar(s);
        if (!s.Save()) _exit(3);
        const std::uint64_t n = s.passagem.size();
        if (::write(fd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

TEST(QuedaDuranteASalva, NeverLosesAFinishedSaveNorLeavesAHalfFile) {
    DataFolder p;
    // Large enough that a kill often lands inside a write.
    ASSERT_TRUE(testStore(400, p.saveFile()).Save());
    std::uint64_t garantidas = 400;
    // The kills land within a few saves of the writer's start, however fast this machine saves:
    // time some saves of the same store here first.
    double umaSalva = 0;
    {
        DataFolder medida;
        SaveLoad s = testStore(400, medida.saveFile());
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.Save());
        umaSalva = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 5;
    }
    std::uniform_int_distribution<useconds_t> atraso(0, static_cast<useconds_t>(std::max(1.0, umaSalva * 4e6)));
    // PROMESSAS_QUEDAS=N runs exactly N rounds (a long soak); otherwise a few seconds' worth.
    const char* pedidas = std::getenv("PROMESSAS_QUEDAS");
    const int fixas = pedidas ? std::atoi(pedidas) : 0;
    std::mt19937 rng(20240305);
    const auto inicio = std::chrono::steady_clock::now();
    int rodadas = 0;
    for (; fixas > 0 ? rodadas < fixas
                     : rodadas < 300 && (rodadas < 30 || std::chrono::steady_clock::now() - inicio < std::chrono::seconds(3));
         ++rodadas) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            escritor(p.dir, fds[1]);
        }
        ::close(fds[1]);
        std::uint64_t n = 0, terminadas = 0;
        ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the writer did not start";
        ::usleep(atraso(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (::read(fds[0], &n, sizeof n) == sizeof n) terminadas = n;
        ::close(fds[0]);

        SCOPED_TRACE("round " + std::to_string(rodadas));
        SaveLoad lido;
        ASSERT_EQ(SaveLoad::Ler(readFile(p.saveFile()), lido).estado, LeituraSalva::Estado::Ok);
        const std::uint64_t tem = lido.passagem.size();
        ASSERT_GE(tem, std::max(garantidas, terminadas));
        ASSERT_LE(tem, std::max(garantidas, terminadas) + 1);  // at most the save in progress
        const SaveLoad esperado = testStore(tem, p.saveFile());
        ASSERT_EQ(lido.passagem, esperado.passagem);
        ASSERT_EQ(lido.versiculo, esperado.versiculo);
        ASSERT_EQ(lido.cor, esperado.cor);
        ASSERT_EQ(lido.data, esperado.data);
        garantidas = tem;
    }
    EXPECT_GT(garantidas, 400u) << "no save finished in " << rodadas << " rounds";
    // The next start clears what the killed writers left half-done.
    FolderStorage storage(p.dir);
    SaveLoad s;
    s.Load(storage);
    for (auto& e : std::filesystem::directory_iterator(p.dir))
        EXPECT_EQ(e.path().filename(), "Promessas.txt") << "left behind: " << e.path();
}

}  // namespace
}  // namespace promessas::testing
