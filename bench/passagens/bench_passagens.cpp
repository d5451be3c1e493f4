// What the catalogue does before the first frame with the passage file (read it, parse it, fill
// one vector per theme in catalogue order) beside the floor of only reading the file's bytes.
// The "vezes_o_piso" counter is the fill's time over the floor's, both measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogo.h"
#include "platform/services.h"

namespace fs = std::filesystem;

namespace {

// The imported file when the build made one; otherwise one of the same shape and size
// (989 texts of about 140 bytes), so the figure exists on any machine.
const std::string& passageFile() {
    static const std::string path = [] {
        std::string built = PASSAGENS_FILE;
        if (!built.empty() && fs::exists(built)) return built;
        std::string tmp = (fs::temp_directory_path() / "bench_passagens.json").string();
        promessas::Json j = promessas::Json::object();
        for (const auto& tema : promessas::temas()) {
            auto& list = j[tema.stem] = promessas::Json::array();
            for (std::size_t i = 0; i < tema.references.size(); ++i)
                list.push_back("Porque o <b>SENHOR</b> será tua esperança; e ele guardará teus pés de serem "
                               "presos, ação, coração. \nSegundo versículo " + std::to_string(i) + ".");
        }
        std::ofstream(tmp, std::ios::binary) << j.dump(1);
        std::fprintf(stderr, "bench_passagens: %s ausente; usando um arquivo sintético %s\n", built.c_str(),
                     tmp.c_str());
        return tmp;
    }();
    return path;
}

std::vector<std::vector<std::string>> fill(const std::string& bytes) {
    std::vector<std::vector<std::string>> lists;
    lists.reserve(promessas::temas().size());
    promessas::Json texts = promessas::Json::parse(bytes, nullptr, false);
    for (const auto& tema : promessas::temas()) {
        auto& l = lists.emplace_back();
        l.reserve(tema.references.size());
        const promessas::Json* list = nullptr;
        if (auto it = texts.find(tema.stem); it != texts.end() && it->is_array()) list = &*it;
        for (std::size_t i = 0; i < tema.references.size(); ++i) {
            std::string text;
            if (list && i < list->size() && (*list)[i].is_string()) text = (*list)[i].get<std::string>();
            l.push_back(std::move(text));
        }
    }
    return lists;
}

// The floor: the file's bytes in one read, nothing else.
std::string readBytes() {
    std::string bytes;
    if (std::FILE* f = std::fopen(passageFile().c_str(), "rb")) {
        bytes.resize(static_cast<std::size_t>(fs::file_size(passageFile())));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return bytes;
}

// What the catalogue reads with.
std::string readLikeTheCatalogue() {
    auto bytes = promessas::readWholeFile(passageFile());
    return bytes ? std::move(*bytes) : std::string();
}

template <class F>
double meanSeconds(F&& f, int runs) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_LerBytes(benchmark::State& state) {
    for (auto _ : state) {
        auto bytes = readBytes();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(passageFile())));
}

void BM_CarregarPassagens(benchmark::State& state) {
    if (readBytes().empty()) {
        state.SkipWithError("arquivo de passagens ilegível");
        return;
    }
    // Warm both paths first, so neither pays the allocator's first-use costs for the other.
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(fill(readLikeTheCatalogue()).data());
    double floor = meanSeconds([] { benchmark::DoNotOptimize(readBytes().data()); }, 500);
    std::size_t texts = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto lists = fill(readLikeTheCatalogue());
        texts = 0;
        for (const auto& l : lists) texts += l.size();
        benchmark::DoNotOptimize(lists.data());
    }
    double mean = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["textos"] = static_cast<double>(texts);
    state.counters["vezes_o_piso"] = mean / floor;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(passageFile())));
}

}  // namespace

BENCHMARK(BM_LerBytes);
BENCHMARK(BM_CarregarPassagens);
BENCHMARK_MAIN();
