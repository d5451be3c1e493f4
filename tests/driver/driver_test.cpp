// How the driver reads a script: a line over the cap is one bad line, never the end of the run,
// and reading it holds no more than the cap in memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "headless/driver.h"
#include "platform/options.h"

namespace fs = std::filesystem;
using namespace promessas;

namespace {

constexpr std::size_t kCap = Driver::kMaxLineBytes;

// A stream of `size` bytes of `fill`, then `tail`, made up as it is read, so a test can feed
// a line far longer than anything it would want to hold.
class Gerador : public std::streambuf {
public:
    Gerador(std::size_t size, char fill, std::string tail) : left_(size), tail_(std::move(tail)) {
        chunk_.assign(64 * 1024, fill);
    }

protected:
    int_type underflow() override {
        if (left_ > 0) {
            const std::size_t n = std::min(left_, chunk_.size());
            left_ -= n;
            setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
            return traits_type::to_int_type(chunk_[0]);
        }
        if (!tailDone_) {
            tailDone_ = true;
            if (!tail_.empty()) {
                setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
                return traits_type::to_int_type(tail_[0]);
            }
        }
        return traits_type::eof();
    }

private:
    std::size_t left_;
    std::string chunk_, tail_;
    bool tailDone_ = false;
};

TEST(LerLinha, KeepsAtMostOneByteOverTheCap) {
    struct Caso {
        const char* nome;
        std::size_t tamanho;
        std::size_t guardado;
    };
    const Caso casos[] = {
        {"short", 10, 10},
        {"exactly the cap", kCap, kCap},
        {"one byte over", kCap + 1, kCap + 1},
        {"sixty-four times the cap", 64 * kCap, kCap + 1},
    };
    for (const auto& c : casos) {
        Gerador g(c.tamanho, 'x', "\nseguinte\r\nfim");
        std::istream in(&g);
        std::string line;
        ASSERT_TRUE(Driver::ReadLine(in, line)) << c.nome;
        EXPECT_EQ(line.size(), c.guardado) << c.nome;
        EXPECT_LE(line.capacity(), 2 * (kCap + 1)) << c.nome << ": held far more than the cap";
        ASSERT_TRUE(Driver::ReadLine(in, line)) << c.nome;
        EXPECT_EQ(line, "seguinte\r") << c.nome;
        ASSERT_TRUE(Driver::ReadLine(in, line)) << c.nome << ": last line without a newline";
        EXPECT_EQ(line, "fim") << c.nome;
        EXPECT_FALSE(Driver::ReadLine(in, line)) << c.nome;
    }
    std::istringstream vazio("");
    std::string line = "old";
    EXPECT_FALSE(Driver::ReadLine(vazio, line));
    EXPECT_TRUE(line.empty());
    std::istringstream linhasVazias("\n\n");
    int n = 0;
    while (Driver::ReadLine(linhasVazias, line)) ++n;
    EXPECT_EQ(n, 2);
}

// The part of a line that runs: without its comment and the blanks around it. The web page
// answers a line that leaves nothing with nothing, as a script skips it.
TEST(LinhaSemComentario, KeepsTheCommandAndIndexStepsAndDropsTheComment) {
    const std::pair<std::string, std::string> casos[] = {
        {"", ""},
        {" \t\r", ""},
        {"# só um comentário", ""},
        {"  \t# recuado", ""},
        {"settings # os ajustes", "settings"},
        {"\tdump caixinha\r", "dump caixinha"},
        {"dump listaAdicionada/#0/#3/#1", "dump listaAdicionada/#0/#3/#1"},
        {"dump #3", "dump #3"},
        {"dump a #b", "dump a"},
        {"dump a#b", "dump a#b"},
    };
    for (const auto& [linha, esperado] : casos) EXPECT_EQ(Driver::Uncommented(linha), esperado) << "'" << linha << "'";
}

class Roteiro : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("driver_teste_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "conteudo");
        // placeholder assets, as the scenario tests use
        ::setenv("PROMESSAS_ASSET_DIR", (dir_ / "conteudo").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(std::streambuf* script) {
        Driver d(
            [this] {
                HeadlessOptions o;
                o.dataDir = dir_ / "dados";
                return makeHeadlessServices(o);
            },
            out_, err_);
        std::istream in(script);
        return d.Run(in);
    }
    fs::path dir_;
    std::ostringstream out_, err_;
};

// A line over the cap is reported with its number and the lines after it still run.
TEST_F(Roteiro, LongLineIsOneBadLineAndTheRunGoesOn) {
    Gerador g(8 * kCap, 'a', "\nstart\nsettings\n");
    EXPECT_EQ(run(&g), 1);
    EXPECT_NE(err_.str().find("line 1: the line is longer than 1 MiB"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("line 2"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str().substr(0, 1), "{") << "the settings after the long line did not run: " << out_.str();
}

// Exactly the cap is still an ordinary line (here blank: only spaces).
TEST_F(Roteiro, LineOfExactlyTheCapIsRead) {
    Gerador g(kCap, ' ', "\nsettings\n");
    EXPECT_EQ(run(&g), 1);  // only 'settings' before 'start'
    EXPECT_NE(err_.str().find("line 2: 'settings' before 'start'"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("line 1"), std::string::npos) << err_.str();
}

// `wait` reads its seconds as a stream reads a number in the classic locale: a sign, digits
// with at most one point and an exponent, white space around; nothing else. The frames it asks
// for are the seconds at 60 a second. Through the functions' output, as the web module uses it.
TEST_F(Roteiro, WaitReadsADecimalNumberOfSecondsAndNothingElse) {
    const std::vector<std::pair<std::string, long long>> aceitos = {
        {"0.5", 30},  {"2", 120},     {"+1", 60},      {"1.", 60},         {".25", 15},
        {"1e1", 600}, {"2.5E-1", 15}, {"-0", 0},       {"1e-400", 0},      {"86400", 5184000},
        {"\v3\f", 180},   {"000.1", 6}, {"15e-1", 90},
    };
    const std::vector<std::string> recusados = {"abc", ".", "+", "-", "1e", "1e+", "0x10", "inf", "nan",
                                                "1,5", "1.5.2", "2s", "1e400", "-1", "86400.1", "1 2"};
    std::string out, err;
    long long frames = -1;
    Driver d(
        [this] {
            HeadlessOptions o;
            o.dataDir = dir_ / "dados";
            return makeHeadlessServices(o);
        },
        DriverOutput{[&out](std::string_view s) { out += s; }, {}}, DriverOutput{[&err](std::string_view s) { err += s; }, {}});
    d.waitHook = [&frames](std::int64_t n) { frames = n; };
    ASSERT_TRUE(d.Execute("start", 1)) << err;
    for (const auto& [arg, esperado] : aceitos) {
        frames = -1;
        EXPECT_TRUE(d.Execute("wait " + arg, 2)) << "'" << arg << "': " << err;
        EXPECT_EQ(frames, esperado) << "'" << arg << "'";
    }
    EXPECT_EQ(err, "");
    for (const auto& arg : recusados) {
        err.clear();
        frames = -1;
        EXPECT_FALSE(d.Execute("wait " + arg, 3)) << "'" << arg << "'";
        EXPECT_EQ(err, "promessas-headless: line 3: 'wait' needs a number of seconds from 0 to 86400, not '" + arg + "'\n");
        EXPECT_EQ(frames, -1) << "'" << arg << "'";
    }
    ASSERT_TRUE(d.Execute("settings", 4));
    EXPECT_EQ(out.substr(0, 1), "{") << out;
    EXPECT_EQ(out.back(), '\n');
}

// A script whose reading fails part of the way: the lines before run, the half-read line does
// not, and the failure is one more bad line, so the run cannot end as a success.
TEST_F(Roteiro, AScriptThatCannotBeReadToItsEndIsABadLine) {
    class Quebra : public std::streambuf {
    protected:
        int_type underflow() override {
            if (served_) throw std::ios_base::failure("disk gone");
            served_ = true;
            setg(text_.data(), text_.data(), text_.data() + text_.size());
            return traits_type::to_int_type(text_[0]);
        }

    private:
        std::string text_ = "start\nsettings\nsettin";
        bool served_ = false;
    };
    Quebra q;
    EXPECT_EQ(run(&q), 1);
    EXPECT_EQ(out_.str().find('\n'), out_.str().size() - 1) << "one line only, from the whole 'settings': " << out_.str();
    EXPECT_NE(err_.str().find("line 3: the script could not be read any further (disk gone"), std::string::npos)
        << err_.str();
}

// A restart does not lose the calls the ended run made: the next `events` prints them before
// the new run's start-up, as every call since the last `events`.
TEST_F(Roteiro, EventsAfterARestartStillHoldTheEndedRunsCalls) {
    std::stringbuf script(
        "start\nevents\nclick tema_amorDeus\ntap caixinha\nwait 1\nclick btnCompartilhar\nwait 5\n"
        "restart\nevents\nevents\n");
    ASSERT_EQ(run(&script), 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::vector<std::string> calls;
    for (const auto& e : Json::parse(second)) calls.push_back(e["service"].get<std::string>() + " " + e["call"].get<std::string>());
    const std::vector<std::string> expected = {"ads banner-hide",     "screen orientation", "capture request",
                                               "capture loaded",      "share image",        "screen orientation",
                                               "ads banner-show",     "ads banner-load"};
    EXPECT_EQ(calls, expected) << second;
    EXPECT_EQ(third, "[]");
}

// Editors may start a file with a UTF-8 byte-order mark: one at the start of the script is
// skipped; anywhere else it is part of the line, as any other bytes are.
TEST_F(Roteiro, OneByteOrderMarkAtTheStartOfTheScriptIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Caso {
        const char* nome;
        std::string script;
        int ruins;
        std::size_t linhas;  // lines on standard output
    };
    const Caso casos[] = {
        {"before a command", bom + "start\nsettings\n", 0, 1},
        {"before a comment", bom + "# exit 2\nstart\nsettings\n", 0, 1},
        {"alone on the first line", bom + "\nstart\nsettings\n", 0, 1},
        {"two of them", bom + bom + "start\nsettings\n", 2, 0},
        {"on the second line", "start\n" + bom + "settings\n", 1, 0},
    };
    for (const auto& c : casos) {
        out_.str("");
        err_.str("");
        std::stringbuf script(c.script);
        EXPECT_EQ(run(&script), c.ruins) << c.nome << ": " << err_.str();
        const std::string out = out_.str();
        EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.linhas) << c.nome << ": " << out;
    }
}

// A relative --data-dir is taken against the folder the run starts in, once: the save file's
// "path" and the share calls name the files by their absolute path, whatever folder is current
// by the time they are written.
TEST_F(Roteiro, ARelativeDataFolderIsMadeAbsoluteAtStart) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    HeadlessOptions options;
    const std::string why = applySharedOption(options, "data-dir", "./relativa/dados");
    fs::create_directories(dir_ / "outra");
    fs::current_path(dir_ / "outra");
    ASSERT_EQ(why, "");
    const fs::path folder = dir_ / "relativa" / "dados";
    EXPECT_EQ(options.dataDir, folder);
    Driver d([options] { return makeHeadlessServices(options); }, out_, err_);
    std::stringbuf script(
        "start\nclick tema_amorDeus\ntap caixinha\nwait 1\nclick btnSalvar\nevents\nclick btnCompartilhar\nwait 5\nevents\n");
    std::istream in(&script);
    const int ruins = d.Run(in);
    fs::current_path(before);
    ASSERT_EQ(ruins, 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string startUp, share;
    std::getline(lines, startUp);
    std::getline(lines, share);
    std::vector<std::string> paths;
    for (const auto& e : Json::parse(share))
        if (e.contains("path")) paths.push_back(e["path"].get<std::string>());
    const std::vector<std::string> expected(3, (folder / "Screenshot.png").string());  // request, loaded, share
    EXPECT_EQ(paths, expected) << share;
    std::ifstream saved(folder / "Promessas.txt");
    ASSERT_TRUE(saved) << "no save file in " << folder;
    const Json file = Json::parse(std::string(std::istreambuf_iterator<char>(saved), {}));
    EXPECT_EQ(file["path"], (folder / "Promessas.txt").string()) << file.dump();
}

}  // namespace
