// Opening the saved list with 1,000 promises beside opening it with 10, in the real window
// (rows are virtualised, so the first should cost about the same), and resident memory.
#include <QGuiApplication>
#include <QQuickWindow>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/razoes.h"
#include "headless/driver.h"
#include "platform/scene.h"
#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/vista_qt.h"
#include "saved/save_load.h"

namespace fs = std::filesystem;
using namespace promessas;

namespace {

AppWindow* g_window = nullptr;
fs::path g_dir;

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A save file of n promises, then a fresh run of the app on it, up to the box view's buttons.
void prepare(int n) {
    SaveLoad s;
    for (int i = 0; i < n; ++i) {
        s.passagem.push_back("Porque Deus amou o mundo de tal maneira <b>SENHOR</b> \nverso " + std::to_string(i));
        s.versiculo.push_back("(João 3:16)");
        s.cor.push_back(std::string(i % 2 ? "Verde" : "Azul"));
        s.data.push_back("05/03/2024 - 14:07");
    }
    s.path = (g_dir / "Promessas.txt").string();
    s.Save();
    g_window->driver().Restart();
    SceneBridge& b = g_window->bridge();
    ViewAdapter& v = g_window->vista();
    b.rebuilt();
    v.press("tema_amorDeus");
    v.tap();
    b.frame(61);
    QCoreApplication::processEvents();
}

void openList(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    ViewAdapter& b = g_window->vista();
    // Memory once the list is open for the first time: the figure a user's machine sees.
    b.press("btnLista");
    g_window->window()->grabWindow();
    state.counters["rss_mb"] = static_cast<double>(residentKb()) / 1024.0;
    b.press("btnVoltarLista");
    long before = residentKb();
    for (auto _ : state) {
        if (!b.press("btnLista")) {
            state.SkipWithError("the list button is not shown");
            break;
        }
        QImage frame = g_window->window()->grabWindow();  // polish, delegates and a full render
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        b.press("btnVoltarLista");
        g_window->window()->grabWindow();
        // What the event loop would do between two openings: deferred deletes of old rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_growth_mb"] = static_cast<double>(residentKb() - before) / 1024.0;
}

void BM_AbrirLista10(benchmark::State& state) { openList(state); }
void BM_AbrirLista1000(benchmark::State& state) { openList(state); }
BENCHMARK(BM_AbrirLista10)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrirLista1000)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    g_dir = fs::temp_directory_path() / ("promessas-bench-lista-qt-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(g_dir);
    WindowOptions o;
    o.headless.dataDir = g_dir;
    o.headless.seed = 1;
    o.seedGiven = true;
    o.manualClock = true;  // the clock moves only when asked
    AppWindow window(o);
    g_window = &window;
    if (!window.open()) return 1;
    int rc = promessas::bench::runWithRatios(argc, argv, {{"BM_AbrirLista1000/1000", "BM_AbrirLista10/10"}});
    g_window = nullptr;
    fs::remove_all(g_dir);
    return rc;
}
