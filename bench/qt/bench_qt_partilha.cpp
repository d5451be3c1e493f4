// Drawing the 1920x1080 share picture, alone and with the PNG encoding that is sent, beside one
// frame of the window showing the card, in the same run.
#include <QBuffer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <filesystem>

#include "bench/razoes.h"
#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/vista_qt.h"
#include "qt/share_picture.h"

namespace fs = std::filesystem;
using namespace promessas;

namespace {

AppWindow* g_window = nullptr;

// The longest passage of the catalogue ("Reino", 19) in the default font on a solid colour.
SharePictureLook longestLook() {
    SharePictureLook look;
    look.passage = QString::fromUtf8(
        "Mas nos dias desses reis, o Deus do céu levantará um reino que nunca será destruído; e este reino não "
        "passará a outro povo; ele esmiuçará e consumirá todos esses reinos, mas ele permanecerá para sempre. \n"
        "Do modo que viste que do monte foi cortada uma pedra, sem mãos, a qual esmiuçou o ferro, o bronze, o "
        "barro, a prata e o ouro; o grande Deus fez saber ao rei o que há de ser depois disto.");
    look.reference = QStringLiteral("(Daniel 2:44-45)");
    look.family = QStringLiteral("Open Sans");
    look.passageColor = QColor(255, 248, 232);
    look.referenceColor = QColor(255, 224, 138);
    look.background = QColor(24, 74, 140);
    look.theme = QStringLiteral("Reino Messiânico");
    return look;
}

// A frame in which the whole window repaints (its content's opacity moves a little), as in the
// card's reveal, not one the renderer can skip.
void BM_QuadroDaJanela(benchmark::State& state) {
    QQuickItem* content = g_window->window()->contentItem();
    bool odd = false;
    for (auto _ : state) {
        content->setOpacity((odd = !odd) ? 0.99 : 1.0);
        QImage frame = g_window->window()->grabWindow();
        benchmark::DoNotOptimize(frame);
    }
    content->setOpacity(1.0);
}

void BM_ImagemDePartilhaDesenho(benchmark::State& state) {
    const SharePictureLook look = longestLook();
    for (auto _ : state) {
        QImage image = renderSharePicture(look);
        benchmark::DoNotOptimize(image);
    }
}

void BM_ImagemDePartilha(benchmark::State& state) {
    const SharePictureLook look = longestLook();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = renderSharePicture(look);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        bytes = png.size();
    }
    state.counters["png_kb"] = static_cast<double>(bytes) / 1024.0;
}

BENCHMARK(BM_QuadroDaJanela)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImagemDePartilhaDesenho)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImagemDePartilha)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("promessas-bench-partilha-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(dir);
    WindowOptions o;
    o.headless.dataDir = dir;
    o.headless.seed = 1;
    o.seedGiven = true;
    o.manualClock = true;
    AppWindow window(o);
    g_window = &window;
    if (!window.open()) return 1;
    window.vista().press("tema_reino");
    window.vista().tap();
    window.bridge().frame(90);
    QCoreApplication::processEvents();
    int rc = promessas::bench::runWithRatios(argc, argv, {{"BM_ImagemDePartilhaDesenho/min_time:1.000", "BM_QuadroDaJanela/min_time:1.000"},
                                                                  {"BM_ImagemDePartilha/min_time:1.000", "BM_QuadroDaJanela/min_time:1.000"}});
    g_window = nullptr;
    fs::remove_all(dir);
    return rc;
}
