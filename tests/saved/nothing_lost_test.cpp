// Faults that used to lose or fork saved data: two runs on one folder, failed writes taken for
// success, members dropped by the next write, special files, links, permissions, settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/app.h"
#include "platform/data_folder_lock.h"
#include "platform/headless.h"
#include "saved/lista_salva.h"
#include "saved/save_load.h"

// These need a second process, special files or captured standard error: host builds only.
#ifdef __EMSCRIPTEN__
#define HOST_ONLY() GTEST_SKIP() << "needs processes and special files of the host"
#else
#define HOST_ONLY() (void)0
#endif

namespace promessas {
namespace {

namespace fs = std::filesystem;
using testing::CapturedDiagnostics;

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void escrever(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct Pasta {
    fs::path dir = testing::freshDir("nada-perdido");
    ~Pasta() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path arquivo() const { return dir / "Promessas.txt"; }
};

SaveLoad carregar(const fs::path& dir, LoadOutcome* out = nullptr) {
    FolderStorage storage(dir);
    SaveLoad s;
    CapturedDiagnostics reported;
    LoadOutcome o = s.Load(storage);
    reported.take();
    if (out) *out = o;
    return s;
}

void umaEntrada(SaveLoad& s, const std::string& p = "a") {
    s.passagem.push_back(p), s.versiculo.push_back("(B 1:1)"), s.cor.push_back("Roxo"), s.data.push_back("d");
}

int rodarDriver(const fs::path& dir, std::string& err, fs::path saida = {}) {
    if (saida.empty()) saida = dir.parent_path() / (dir.filename().string() + ".err");
    const std::string cmd = "echo start | bin/promessas-headless --data-dir '" + dir.string() + "' >/dev/null 2>'" +
                            saida.string() + "'";
    const int st = std::system(cmd.c_str());
    err = ler(saida);
    fs::remove(saida);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The holder's id replaces a longer one left by an earlier run, without emptying the file first.
TEST(DoisProcessos, TheLockNamesItsHolderOverALongerOldId) {
    Pasta p;
    std::ofstream(p.dir / "promessas.lock") << "123456789012345\n";
    auto trava = DataFolderLock::Take(p.dir);
    ASSERT_TRUE(trava);
    EXPECT_EQ(ler(p.dir / "promessas.lock"), std::to_string(::getpid()) + "\n");
}

TEST(DoisProcessos, ASecondRunOnTheSameFolderStopsWithAClearError) {
    HOST_ONLY();
    Pasta p;
    long dono = 0;
    std::string erro;
    {
        auto trava = DataFolderLock::Take(p.dir);
        ASSERT_TRUE(trava);
        EXPECT_FALSE(DataFolderLock::Take(p.dir, &dono, &erro));
        EXPECT_EQ(dono, static_cast<long>(::getpid()));
        EXPECT_NE(erro.find("in use"), std::string::npos) << erro;
        EXPECT_NE(folderInUseText(p.dir).find(p.dir.string()), std::string::npos);

        std::string err;
        EXPECT_EQ(rodarDriver(p.dir, err), 3);
        EXPECT_NE(err.find("in use by another running copy"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(p.arquivo())) << "the refused run must not touch the folder";

        // A script that cannot be read is the caller's mistake, told as such while the folder is held.
        const fs::path saida = p.dir.parent_path() / (p.dir.filename().string() + ".err");
        const std::string cmd = "bin/promessas-headless --data-dir '" + p.dir.string() + "' /nonexistent/roteiro.txt 2>'" +
                                saida.string() + "'";
        const int st = std::system(cmd.c_str());
        err = ler(saida);
        fs::remove(saida);
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2) << err;
        EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;
    }
    std::string err;
    EXPECT_EQ(rodarDriver(p.dir, err), 0) << err;  // released with its holder
    EXPECT_TRUE(fs::exists(p.arquivo()));
}

// A folder no one here can write to cannot have two writers: it is taken without a lock, and
// the run goes on (every write failing with its reason) instead of stopping as if the folder
// were in use. A lock file already there is still honoured.
TEST(DoisProcessos, AFolderThatCannotBeWrittenIsTakenAndRunsInsteadOfBeingCalledInUse) {
    HOST_ONLY();
    const fs::path semPasta = "/proc/promessas-sem-pasta/dados";  // cannot be made, even by root
    auto a = DataFolderLock::Take(semPasta);
    EXPECT_TRUE(a);
    EXPECT_TRUE(DataFolderLock::Take(semPasta)) << "nothing can be written there, so nothing is held";
    std::string err;
    Pasta saida;
    EXPECT_EQ(rodarDriver(semPasta, err, saida.dir / "driver.err"), 0) << err;
    EXPECT_EQ(err.find("in use"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    // Nor under a file standing in the folder's path, which made the run stop before.
    escrever(saida.dir / "arquivo", "x");
    const fs::path sobArquivo = saida.dir / "arquivo" / "dados";
    EXPECT_TRUE(DataFolderLock::Take(sobArquivo));
    EXPECT_EQ(rodarDriver(sobArquivo, err, saida.dir / "driver.err"), 0) << err;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;

    if (::geteuid() == 0) return;  // permissions do not stop root: the rest needs another user
    Pasta p;
    auto dono = DataFolderLock::Take(p.dir);
    ASSERT_TRUE(dono);
    fs::permissions(p.dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    fs::permissions(p.dir / "promessas.lock", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(DataFolderLock::Take(p.dir)) << "a held lock in a read-only folder is still honoured";
    dono.reset();
    EXPECT_TRUE(DataFolderLock::Take(p.dir));
}

// Something other than a plain file in the lock file's name: the folder itself is locked, and
// the process id is never written through a link into the file it leads to.
TEST(DoisProcessos, ALinkOrFolderInTheLockFilesPlaceIsLockedWithoutWritingThroughIt) {
    HOST_ONLY();
    struct Caso {
        const char* caso;
        std::function<void(const fs::path&)> fazer;
    };
    const Caso casos[] = {
        {"a link to the save file", [](const fs::path& trava) { fs::create_symlink("Promessas.txt", trava); }},
        {"a link that leads nowhere", [](const fs::path& trava) { fs::create_symlink("nada", trava); }},
        {"a folder", [](const fs::path& trava) { fs::create_directory(trava); }},
        {"a FIFO", [](const fs::path& trava) { ASSERT_EQ(::mkfifo(trava.c_str(), 0600), 0); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Pasta p;
        const std::string salvo = "{\"passagem\": [], \"versiculo\": [], \"cor\": [], \"data\": [], \"path\": \"\"}\n";
        escrever(p.arquivo(), salvo);
        c.fazer(p.dir / "promessas.lock");
        CapturedDiagnostics reported;
        auto trava = DataFolderLock::Take(p.dir);
        ASSERT_TRUE(trava);
        bool emUso = false;
        EXPECT_FALSE(DataFolderLock::Take(p.dir, nullptr, nullptr, &emUso)) << "still one copy at a time";
        EXPECT_TRUE(emUso);
        reported.take();
        EXPECT_EQ(ler(p.arquivo()), salvo);
        EXPECT_FALSE(fs::exists(p.dir / "nada"));
    }
}

// A folder deleted while the app runs takes the lock file with it. The next write makes the
// folder again and takes the lock there, so a second copy started later is still turned away;
// when a second copy got there first, the write is refused and said, not made over its files.
TEST(DoisProcessos, AFolderDeletedWhileRunningIsLockedAgainBeforeItIsWrittenTo) {
    HOST_ONLY();
    Pasta p;
    CapturedDiagnostics reported;
    auto trava = DataFolderLock::Take(p.dir);
    ASSERT_TRUE(trava);
    testing::App app(1, p.dir);
    auto salvar = [&] {
        app.click("btnVoltar");
        app.click("tema_amorDeus");
        app.tap("caixinha");
        app.wait(1.0);
        app.click("btnSalvar");
    };
    app.click("tema_amorDeus");
    app.tap("caixinha");
    app.wait(1.0);
    app.click("btnSalvar");
    auto& lista = *app.scene->FindComponent<ListaSalva>();

    fs::remove_all(p.dir);
    salvar();
    EXPECT_TRUE(lista.ultimaGravacao());
    EXPECT_EQ(carregar(p.dir).passagem.size(), 2u) << "both saves are in the folder made again";
    EXPECT_EQ(ler(p.dir / "promessas.lock"), std::to_string(::getpid()) + "\n");
    bool emUso = false;
    EXPECT_FALSE(DataFolderLock::Take(p.dir, nullptr, nullptr, &emUso));
    EXPECT_TRUE(emUso);
    std::string err;
    EXPECT_EQ(rodarDriver(p.dir, err), 3) << err;

    // Deleted again, and this time another copy starts on the new folder before the next save.
    fs::remove_all(p.dir);
    FILE* outra = ::popen(("bin/promessas-headless --data-dir '" + p.dir.string() + "' 2>/dev/null").c_str(), "w");
    ASSERT_NE(outra, nullptr);
    for (int i = 0; i < 1000 && ler(p.dir / "promessas.lock").empty(); ++i) ::usleep(10000);
    ASSERT_FALSE(ler(p.dir / "promessas.lock").empty()) << "the other copy did not start";
    fs::create_directories(p.dir);
    escrever(p.arquivo(), "da outra cópia");
    app.services.notices->Take();
    salvar();
    ::pclose(outra);
    EXPECT_FALSE(lista.ultimaGravacao());
    EXPECT_EQ(ler(p.arquivo()), "da outra cópia");
    EXPECT_FALSE(fs::exists(p.dir / "Promessas.txt.alterado")) << "nothing at all is written into the other copy's folder";
    const auto avisos = app.services.notices->Take();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].kind, NoticeKind::SaveFailed);
    EXPECT_NE(avisos[0].text.find("outra cópia do Promessas"), std::string::npos) << avisos[0].text;
    EXPECT_EQ(lista.saveLoad.passagem.size(), 3u) << "kept in memory";
    reported.take();
}

TEST(DoisProcessos, ALiveWritersTemporaryFileIsLeftAlone) {
    HOST_ONLY();
    Pasta p;
    carregar(p.dir);
    const pid_t morto = ::fork();
    if (morto == 0) _exit(0);
    ::waitpid(morto, nullptr, 0);
    const fs::path vivo = p.dir / ("Promessas.txt.tmp-" + std::to_string(::getppid()) + "-abc123");
    const fs::path restoDoMorto = p.dir / ("Promessas.txt.tmp-" + std::to_string(morto) + "-abc123");
    escrever(vivo, "{\"passagem\": [");
    escrever(restoDoMorto, "{\"passagem\": [");
    escrever(p.dir / "configuracoes.json.tmp-abc123", "{");
    escrever(p.dir / ("configuracoes.json.tmp-" + std::to_string(::getppid()) + "-x"), "{");
    carregar(p.dir);
    FileSettings settings(p.dir / "configuracoes.json");
    EXPECT_TRUE(fs::exists(vivo));
    EXPECT_FALSE(fs::exists(restoDoMorto));
    EXPECT_FALSE(fs::exists(p.dir / "configuracoes.json.tmp-abc123"));
    EXPECT_TRUE(fs::exists(p.dir / ("configuracoes.json.tmp-" + std::to_string(::getppid()) + "-x")));
}

TEST(EscritaFalha, TheUserIsToldAndTheNextWriteCarriesTheEntry) {
    HOST_ONLY();
    Pasta p;
    testing::App app(1, p.dir);
    app.click("tema_amorDeus");
    app.tap("caixinha");
    app.wait(1.0);
    auto& lista = *app.scene->FindComponent<ListaSalva>();
    // The folder's place taken by a regular file: every write there fails, even for root.
    fs::rename(p.dir, p.dir.string() + ".fora");
    escrever(p.dir, "x");
    CapturedDiagnostics reported;
    app.click("btnSalvar");
    reported.take();
    EXPECT_FALSE(lista.ultimaGravacao());
    const auto& avisos = app.services.notices->All();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].kind, NoticeKind::SaveFailed);
    EXPECT_EQ(avisos[0].text.rfind("Não foi possível salvar a promessa: ", 0), 0u) << avisos[0].text;
    EXPECT_EQ(lista.saveLoad.passagem.size(), 1u);

    fs::remove(p.dir);
    fs::rename(p.dir.string() + ".fora", p.dir);
    ASSERT_TRUE(lista.Gravar("Não foi possível salvar a promessa"));
    EXPECT_EQ(carregar(p.dir).passagem, lista.saveLoad.passagem);
}

// The save file changed by another program while the app runs (a sync tool bringing back
// another copy, an editor): the next save keeps that version aside before replacing it, once,
// and says so. Nothing is kept of an emptied or deleted file; a version too large to copy is
// not written over at all.
TEST(AlteradoPorOutroPrograma, TheNextSaveKeepsThatVersionAsideFirst) {
    HOST_ONLY();
    const std::string outra = "{\"passagem\": [\"de outro aparelho\"], \"versiculo\": [\"(B 1:1)\"], \"cor\": [\"Roxo\"], "
                              "\"data\": [\"d\"], \"path\": \"\"}\n";
    struct Caso {
        const char* caso;
        std::function<void(const fs::path&)> mudar;
        bool copia;   // a copy of the other version is kept
        bool grava;   // the save goes ahead
    };
    const Caso casos[] = {
        {"replaced by another file", [&](const fs::path& f) {
             escrever(f.string() + ".novo", outra);
             fs::rename(f.string() + ".novo", f);
         }, true, true},
        {"rewritten in place", [&](const fs::path& f) {
             std::ofstream(f, std::ios::binary | std::ios::in | std::ios::out) << outra;
         }, true, true},
        {"emptied", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); }, false, true},
        {"deleted", [](const fs::path& f) { fs::remove(f); }, false, true},
        {"grown past what can be read", [](const fs::path& f) { fs::resize_file(f, kReadLimit + 1); }, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Pasta p;
        CapturedDiagnostics reported;
        testing::App app(1, p.dir);
        app.click("tema_amorDeus");
        app.tap("caixinha");
        app.wait(1.0);
        app.click("btnSalvar");
        auto& lista = *app.scene->FindComponent<ListaSalva>();
        c.mudar(p.arquivo());
        const std::uintmax_t tamanho = fs::exists(p.arquivo()) ? fs::file_size(p.arquivo()) : 0;
        const std::string antes = tamanho <= 4096 && tamanho > 0 ? ler(p.arquivo()) : std::string();
        app.services.notices->Take();
        ASSERT_EQ(lista.Gravar("Não foi possível salvar a promessa"), c.grava);
        const fs::path copia = p.dir / "Promessas.txt.alterado";
        EXPECT_EQ(fs::exists(copia), c.copia);
        const auto avisos = app.services.notices->Take();
        ASSERT_EQ(avisos.size(), c.copia || !c.grava ? 1u : 0u);
        if (c.copia) {
            EXPECT_EQ(ler(copia), antes);
            EXPECT_EQ(avisos[0].kind, NoticeKind::FileKeptAside);
            EXPECT_NE(avisos[0].text.find("“Promessas.txt.alterado”"), std::string::npos) << avisos[0].text;
        }
        if (c.grava) {
            EXPECT_EQ(carregar(p.dir).passagem, lista.saveLoad.passagem);
            // Its own write is not taken for another program's.
            ASSERT_TRUE(lista.Gravar("Não foi possível salvar a promessa"));
            EXPECT_FALSE(fs::exists(p.dir / "Promessas.txt.alterado.1"));
            EXPECT_TRUE(app.services.notices->Take().empty());
        } else {
            EXPECT_EQ(avisos[0].kind, NoticeKind::SaveFailed);
            EXPECT_NE(avisos[0].text.find("alterado por outro programa"), std::string::npos) << avisos[0].text;
            EXPECT_EQ(fs::file_size(p.arquivo()), tamanho) << "left as the other program made it";
        }
        reported.take();
    }
}

TEST(MembrosDesconhecidos, AreWrittenBackAsTheyWere) {
    HOST_ONLY();
    Pasta p;
    escrever(p.arquivo(), R"j({"passagem": ["a"], "versiculo": ["b"], "cor": ["Azul"], "data": ["d"],
 "versao": 2, "grande": 1e999999, "notas": {"x": [1, 2.50, "é"], "y": null}})j");
    LoadOutcome o;
    SaveLoad s = carregar(p.dir, &o);
    EXPECT_EQ(o.status, LoadOutcome::Status::Ok);
    EXPECT_EQ(s.cor, std::vector<std::string>{"Azul"});
    umaEntrada(s);
    ASSERT_TRUE(s.Save());
    const std::string depois = ler(p.arquivo());
    EXPECT_NE(depois.find("\"versao\": 2"), std::string::npos) << depois;
    EXPECT_NE(depois.find("\"grande\": 1e999999"), std::string::npos) << depois;
    EXPECT_NE(depois.find(R"j("notas": {"x": [1, 2.50, "é"], "y": null})j"), std::string::npos) << depois;
    // The known members keep their order and layout ahead of the others.
    EXPECT_LT(depois.find("\"path\""), depois.find("\"versao\""));
    EXPECT_EQ(carregar(p.dir).passagem, (std::vector<std::string>{"a", "a"}));
}

// Thousands of members of someone else's are all kept, in their order, and a name given twice
// among them still makes the file damaged rather than lose one of the two.
TEST(MembrosDesconhecidos, ManyAreAllKeptAndATwiceGivenOneStillFound) {
    HOST_ONLY();
    for (const bool repetida : {false, true}) {
        SCOPED_TRACE(repetida ? "one name twice" : "all names different");
        Pasta p;
        std::string texto = R"j({"passagem": ["a"], "versiculo": ["b"], "cor": ["Azul"], "data": ["d"])j";
        for (int i = 0; i < 50000; ++i) texto += ", \"m" + std::to_string(49999 - i) + "\": " + std::to_string(i);
        if (repetida) texto += ", \"m123\": 0";
        escrever(p.arquivo(), texto + "}");
        LoadOutcome o;
        SaveLoad s = carregar(p.dir, &o);
        if (repetida) {
            EXPECT_EQ(o.status, LoadOutcome::Status::KeptAside);
            EXPECT_NE(o.detail.find("\"m123\" twice"), std::string::npos) << o.detail;
            continue;
        }
        EXPECT_EQ(o.status, LoadOutcome::Status::Ok);
        ASSERT_EQ(s.otherMembers.size(), 50000u);
        EXPECT_EQ(s.otherMembers.front(), (std::pair<std::string, std::string>{"m49999", "0"}));
        EXPECT_EQ(s.otherMembers.back(), (std::pair<std::string, std::string>{"m0", "49999"}));
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(carregar(p.dir).otherMembers, s.otherMembers);
    }
}

TEST(ArquivoDanificado, TheWindowIsToldWhichCopyWasKept) {
    HOST_ONLY();
    Pasta p;
    const std::string repetido = R"j({"passagem": ["primeira"], "passagem": ["segunda"], "versiculo": ["v"], "cor": ["Azul"], "data": ["d"]})j";
    escrever(p.arquivo(), repetido);
    CapturedDiagnostics reported;
    testing::App app(1, p.dir);
    reported.take();
    EXPECT_EQ(ler(p.dir / "Promessas.txt.corrompido"), repetido);
    const auto& avisos = app.services.notices->All();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].kind, NoticeKind::FileKeptAside);
    EXPECT_EQ(avisos[0].file, (p.dir / "Promessas.txt.corrompido").string());
    EXPECT_NE(avisos[0].text.find("“Promessas.txt.corrompido”"), std::string::npos) << avisos[0].text;
}

struct Ilegivel {
    const char* caso;
    void (*preparar)(const Pasta&);
};

// A file that exists but cannot be read is not damage: untouched, and never written over.
TEST(ArquivoIlegivel, IsLeftUntouchedReportedAndNeverWrittenOver) {
    HOST_ONLY();
    const Ilegivel casos[] = {
        {"a FIFO", [](const Pasta& p) { ASSERT_EQ(::mkfifo(p.arquivo().c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const Pasta& p) { fs::create_symlink("/dev/zero", p.arquivo()); }},
        {"a loop of links", [](const Pasta& p) { fs::create_symlink("Promessas.txt", p.arquivo()); }},
        {"larger than 256 MiB", [](const Pasta& p) {
             escrever(p.arquivo(), "{");
             fs::resize_file(p.arquivo(), (256u << 20) + 1);
         }},
        {"no permission to read", [](const Pasta& p) {
             escrever(p.arquivo(), R"j({"passagem": ["a"], "versiculo": ["b"], "cor": ["Azul"], "data": ["d"]})j");
             fs::permissions(p.arquivo(), fs::perms::none);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (std::string(c.caso) == "no permission to read" && ::geteuid() == 0) continue;  // root reads anyway
        Pasta p;
        c.preparar(p);
        const auto antes = fs::symlink_status(p.arquivo()).type();
        CapturedDiagnostics reported;
        testing::App app(1, p.dir);
        const std::string err = reported.take();
        EXPECT_NE(err.find("left it untouched"), std::string::npos) << err;
        auto& lista = *app.scene->FindComponent<ListaSalva>();
        EXPECT_TRUE(lista.saveLoad.passagem.empty());
        ASSERT_FALSE(app.services.notices->All().empty());
        EXPECT_EQ(app.services.notices->All()[0].kind, NoticeKind::FileUnreadable);
        EXPECT_NE(app.services.notices->All()[0].text.find("mantido como estava"), std::string::npos);
        umaEntrada(lista.saveLoad);
        EXPECT_FALSE(lista.Gravar("Não foi possível salvar a promessa"));
        reported.take();
        EXPECT_EQ(fs::symlink_status(p.arquivo()).type(), antes);
        for (auto& e : fs::directory_iterator(p.dir))
            EXPECT_EQ(e.path().filename().string().find(".corrompido"), std::string::npos) << e.path();
    }
}

TEST(Atalho, TheSaveGoesThroughTheLinkToItsTarget) {
    HOST_ONLY();
    Pasta p;
    fs::create_directories(p.dir / "nuvem");
    escrever(p.dir / "nuvem" / "minhas.txt", R"j({"passagem": ["a"], "versiculo": ["b"], "cor": ["Azul"], "data": ["d"]})j");
    fs::create_symlink("nuvem/minhas.txt", p.arquivo());
    SaveLoad s = carregar(p.dir);
    ASSERT_EQ(s.passagem, std::vector<std::string>{"a"});
    umaEntrada(s, "b");
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_symlink(p.arquivo()));
    EXPECT_EQ(carregar(p.dir).passagem, (std::vector<std::string>{"a", "b"}));
    SaveLoad alvo;
    SaveLoad::Ler(ler(p.dir / "nuvem" / "minhas.txt"), alvo);
    EXPECT_EQ(alvo.passagem, (std::vector<std::string>{"a", "b"}));
    for (auto& e : fs::directory_iterator(p.dir / "nuvem"))
        EXPECT_EQ(e.path().filename(), "minhas.txt") << "left behind: " << e.path();
}

TEST(Permissoes, AnExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
    HOST_ONLY();
    Pasta p;
    SaveLoad s = carregar(p.dir);
    fs::permissions(p.arquivo(), fs::perms::owner_read | fs::perms::owner_write);
    umaEntrada(s);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(fs::status(p.arquivo()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    for (mode_t mascara : {mode_t{077}, mode_t{022}}) {
        fs::remove(p.arquivo());
        const mode_t antes = ::umask(mascara);
        s.Save();
        ::umask(antes);
        struct stat st {};
        ASSERT_EQ(::stat(p.arquivo().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara);
    }
}

struct ConfigDanificada {
    const char* caso;
    std::string bytes;
};

TEST(Configuracoes, ADamagedFileIsKeptAsideBeforeItIsReplaced) {
    HOST_ONLY();
    const ConfigDanificada casos[] = {
        {"cut off", "{\"Ordenar\": 1, \"Total"},
        {"empty", ""},
        {"NUL inside", std::string("{\"Ordenar\": 1}\0{\"x\": 2}", 24)},
        {"invalid UTF-8", "{\"Orden\xC3\x28\": 1}"},
        {"array at the top", "[1, 2]"},
        {"a key twice", "{\"Ordenar\": 1, \"Ordenar\": 0}"},
        // Built as a tree, this one ran the reader out of stack at every start.
        {"a value nested a million levels deep", "{\"Ordenar\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Pasta p;
        escrever(p.dir / "configuracoes.json", c.bytes);
        auto avisos = std::make_shared<Notices>();
        CapturedDiagnostics reported;
        FileSettings s(p.dir / "configuracoes.json", avisos);
        s.SetInt("TotalPromessas", 989);
        reported.take();
        EXPECT_EQ(ler(p.dir / "configuracoes.json.corrompido"), c.bytes);
        ASSERT_EQ(avisos->All().size(), 1u);
        EXPECT_EQ(avisos->All()[0].kind, NoticeKind::FileKeptAside);
        EXPECT_NE(avisos->All()[0].text.find("configuracoes.json.corrompido"), std::string::npos);
        EXPECT_EQ(FileSettings(p.dir / "configuracoes.json").GetInt("TotalPromessas"), 989);
    }
}

TEST(Configuracoes, ValuesOutsideTheIntegerRangeAreRefusedAndTheFileCopied) {
    HOST_ONLY();
    Pasta p;
    const std::string original = R"j({"Ordenar": 4294967297, "TotalPromessas": 989, "Tema": "escuro", "Menor": -2147483649})j";
    escrever(p.dir / "configuracoes.json", original);
    auto avisos = std::make_shared<Notices>();
    CapturedDiagnostics reported;
    FileSettings s(p.dir / "configuracoes.json", avisos);
    const std::string err = reported.take();
    EXPECT_FALSE(s.HasKey("Ordenar")) << "4294967297 must not wrap to 1";
    EXPECT_FALSE(s.HasKey("Menor"));
    EXPECT_FALSE(s.HasKey("Tema"));
    EXPECT_EQ(s.GetInt("TotalPromessas"), 989);
    EXPECT_NE(err.find("\"Ordenar\" = 4294967297"), std::string::npos) << err;
    ASSERT_EQ(avisos->All().size(), 1u);
    EXPECT_EQ(avisos->All()[0].kind, NoticeKind::SettingRefused);
    EXPECT_NE(avisos->All()[0].text.find("“Ordenar”"), std::string::npos) << avisos->All()[0].text;
    EXPECT_EQ(ler(p.dir / "configuracoes.json.corrompido"), original);
}

// A setting whose write failed is written by the next write, even one of a value that did not
// change (start-up writes the catalogue total every time); a failure after a success is told again.
TEST(Configuracoes, AFailedWriteIsCarriedByTheNextOne) {
    HOST_ONLY();
    Pasta p;
    const fs::path arquivo = p.dir / "configuracoes.json";
    auto avisos = std::make_shared<Notices>();
    CapturedDiagnostics reported;
    FileSettings s(arquivo, avisos);
    s.SetInt("TotalPromessas", 989);
    // The folder's place taken by a regular file: every write there fails, even for root.
    auto quebrar = [&] {
        fs::rename(p.dir, p.dir.string() + ".fora");
        escrever(p.dir, "x");
    };
    auto consertar = [&] {
        fs::remove(p.dir);
        fs::rename(p.dir.string() + ".fora", p.dir);
    };
    quebrar();
    s.SetInt("Ordenar", 1);
    consertar();
    EXPECT_FALSE(FileSettings(arquivo).HasKey("Ordenar"));
    s.SetInt("TotalPromessas", 989);
    EXPECT_EQ(FileSettings(arquivo).GetInt("Ordenar"), 1);
    quebrar();
    s.SetInt("Ordenar", 0);
    consertar();
    reported.take();
    const auto todos = avisos->Take();
    ASSERT_EQ(todos.size(), 2u);
    for (const auto& a : todos) {
        EXPECT_EQ(a.kind, NoticeKind::SaveFailed);
        EXPECT_EQ(a.text.rfind("Não foi possível salvar as configurações: ", 0), 0u) << a.text;
    }
}

// A file of many refused values, with long names: the notice names the first three, cut short,
// and counts the rest, rather than be a page of text.
TEST(Configuracoes, ANoticeOfManyRefusedValuesStaysShort) {
    HOST_ONLY();
    Pasta p;
    std::string muitas = "{";
    for (int i = 0; i < 1000; ++i) muitas += (i ? ", \"" : "\"") + std::to_string(1000 + i) + std::string(500, 'x') + "ção\": \"?\"";
    escrever(p.dir / "configuracoes.json", muitas + "}");
    auto avisos = std::make_shared<Notices>();
    CapturedDiagnostics reported;
    FileSettings s(p.dir / "configuracoes.json", avisos);
    EXPECT_LT(reported.take().size(), 2000u);
    ASSERT_EQ(avisos->All().size(), 1u);
    const std::string& texto = avisos->All()[0].text;
    EXPECT_LT(texto.size(), 400u) << texto;
    EXPECT_EQ(texto.rfind("Nas configurações, o valor de “1000" + std::string(36, 'x') + "…”, “1001", 0), 0u) << texto;
    EXPECT_NE(texto.find(" e mais 997 não é um número inteiro aceito"), std::string::npos) << texto;
}

// The file is written sorted by key, four spaces in; a file of many keys (someone else's) keeps
// every one of them through a rewrite.
TEST(Configuracoes, EveryKeyIsWrittenBackSortedAsBefore) {
    HOST_ONLY();
    Pasta p;
    const fs::path arquivo = p.dir / "configuracoes.json";
    escrever(arquivo, "{\"b\": 2, \"Ordenar\": 1, \"a\": -3}");
    FileSettings(arquivo).SetInt("TotalPromessas", 989);
    EXPECT_EQ(ler(arquivo), "{\n    \"Ordenar\": 1,\n    \"TotalPromessas\": 989,\n    \"a\": -3,\n    \"b\": 2\n}\n");

    std::string muitas = "{";
    for (int i = 0; i < 50000; ++i) muitas += (i ? ", \"k" : "\"k") + std::to_string(49999 - i) + "\": " + std::to_string(i);
    escrever(arquivo, muitas + "}");
    FileSettings(arquivo).SetInt("TotalPromessas", 989);
    FileSettings relida(arquivo);
    EXPECT_EQ(relida.All().size(), 50001u);
    EXPECT_EQ(relida.GetInt("k0"), 49999);
    EXPECT_EQ(relida.GetInt("k49999"), 0);
}

TEST(Configuracoes, AnUnreadableFileIsLeftUntouchedAndNotWrittenOver) {
    HOST_ONLY();
    Pasta p;
    ASSERT_EQ(::mkfifo((p.dir / "configuracoes.json").c_str(), 0600), 0);
    auto avisos = std::make_shared<Notices>();
    ::testing::internal::CaptureStderr();
    FileSettings s(p.dir / "configuracoes.json", avisos);
    s.SetInt("Ordenar", 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.GetInt("Ordenar"), 1);  // kept for this run
    EXPECT_TRUE(fs::is_fifo(p.dir / "configuracoes.json"));
    ASSERT_EQ(avisos->All().size(), 1u);
    EXPECT_EQ(avisos->All()[0].kind, NoticeKind::FileUnreadable);
}

}  // namespace
}  // namespace promessas
