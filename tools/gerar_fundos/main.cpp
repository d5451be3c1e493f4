// gerar_fundos: draws the share-card backgrounds, their thumbnails, the main
// screens and the app icon. Deterministic: the same data gives the same files.
//
//   gerar_fundos --dados DATA_DIR --saida ASSET_DIR
//   gerar_fundos --nomes            (prints the backgrounds' names as JSON)
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "generator.h"

namespace fs = std::filesystem;
using namespace promessas::fundos;

// Turns the command line into one of two kinds of run: a text answer (help, version or names) that
// needs no folders, or a full drawing run. A drawing run loads the palette and schemes, makes the
// output folders, then hands out numbered jobs to worker threads through one atomic counter. The
// workers read the loaded data and the shared tables without locks, so both must be complete
// before the first thread starts. The exit code is 2 for wrong usage, 1 when reading, creating or
// writing fails, and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gerar_fundos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROMESSAS_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Desenha os fundos dos cartões, as miniaturas, as telas e o ícone."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("mostra esta ajuda e sai"));
    const QCommandLineOption versao(QStringLiteral("version"), QStringLiteral("mostra a versão e sai"));
    const QCommandLineOption opDados(QStringLiteral("dados"),
                                     QStringLiteral("pasta com paleta.json e esquemas_cores.json"),
                                     QStringLiteral("DIR_DADOS"));
    const QCommandLineOption opSaida(QStringLiteral("saida"), QStringLiteral("pasta onde as imagens são gravadas"),
                                     QStringLiteral("DIR_SAIDA"));
    const QCommandLineOption opNomes(QStringLiteral("nomes"),
                                     QStringLiteral("imprime os nomes dos fundos em JSON e sai"));
    parser.addOptions({ajuda, versao, opDados, opSaida, opNomes});
    auto usar = [&](const QString& motivo) {
        if (!motivo.isEmpty()) std::fprintf(stderr, "gerar_fundos: %s\n", qPrintable(motivo));
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    };
    // parse() reports an error and returns, where process() would print and exit by itself; that
    // leaves the exit code to usar.
    if (!parser.parse(QCoreApplication::arguments())) return usar(parser.errorText());
    if (parser.isSet(ajuda)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(versao)) {
        std::printf("gerar_fundos %s\n", PROMESSAS_VERSION);
        return 0;
    }
    if (parser.isSet(opNomes)) {
        imprimirNomes();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usar(QStringLiteral("argumento inesperado: ") + parser.positionalArguments().join(QLatin1Char(' ')));
    const fs::path dados = parser.value(opDados).toStdString();
    const fs::path saida = parser.value(opSaida).toStdString();
    // An option that was not given yields an empty string, so missing and empty are caught
    // together.
    if (dados.empty() || saida.empty()) return usar(QStringLiteral("--dados e --saida são obrigatórios"));

    Dados d;
    if (!lerDados(dados, d)) return 1;
    // More than 18 colours pass. The check also covers tetoPara, which reads colour 1 for an id
    // without a scheme.
    if (d.paleta.size() < 18) {
        std::fprintf(stderr, "gerar_fundos: a paleta tem %zu cores, são precisas 18\n", d.paleta.size());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(saida / "fundos" / "miniaturas", ec);
    fs::create_directories(saida / "telas", ec);
    if (ec) {
        std::fprintf(stderr, "gerar_fundos: não foi possível criar %s: %s\n", saida.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    // Jobs: the backgrounds (with thumbnails), the main screens, the icon.
    const int total = kQuantidade + kTelas + 1;
    std::atomic<int> proximo{0};
    std::atomic<bool> falhou{false};
    auto trabalhar = [&] {
        // fetch_add gives each number to one worker, so no image is drawn twice. With 10 jobs and
        // 4 workers, the numbers 10 to 13 come last and end the four loops.
        for (int j; (j = proximo.fetch_add(1)) < total;) {
            bool ok = true;
            if (j < kQuantidade) {
                const QImage img = desenharFundo(d, j);
                // The && skips the thumbnail when the full picture could not be written.
                ok = gravar(img, saida / "fundos" / (tresDigitos(j) + ".png")) &&
                     gravar(img.scaled(kMiniLargura, kMiniAltura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                            saida / "fundos" / "miniaturas" / (tresDigitos(j) + ".png"));
            } else if (j < kQuantidade + kTelas) {
                const int n = j - kQuantidade;
                const QImage alta = desenharTela(n);
                ok = gravar(alta, saida / "telas" / (std::to_string(n) + "@2x.png")) &&
                     gravar(reduzirTela(alta), saida / "telas" / (std::to_string(n) + ".png"));
            } else {
                ok = gravar(desenharIcone(), saida / "icone.png");
            }
            // The flag is raised and never lowered: the remaining jobs still run, and the exit
            // code tells of the failure.
            if (!ok) falhou = true;
        }
    };
    // Build the shared tables before the threads race for them.
    (void)lut();
    (void)estilos();
    (void)temas();
    // hardware_concurrency may return 0 when it cannot tell, which still gives one worker; 64
    // hardware threads give 16.
    const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> th;
    for (unsigned i = 0; i < n; ++i) th.emplace_back(trabalhar);
    // The workers hold references to locals of main, so they must all end before it returns and
    // before falhou is read.
    for (auto& t : th) t.join();
    return falhou ? 1 : 0;
}
