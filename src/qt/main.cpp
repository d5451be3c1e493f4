// promessas [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [--script FILE [--screenshot-dir DIR]]
#include <QGuiApplication>
#include <iostream>

#include "qt/janela.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("promessas"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Promessas"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PROMESSAS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("promessas"));

    QString error;
    bool help = false;
    auto options = promessas::parseWindowOptions(app.arguments(), error, help);
    const char* usage =
        "usage: promessas [--data-dir DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM\"] [--script FILE [--screenshot-dir DIR]]\n";
    if (help) {
        std::cout << "Promessas: uma promessa bíblica para cada tema.\n" << usage;
        return 0;
    }
    if (!options) {
        std::cerr << "promessas: " << error.toStdString() << '\n' << usage;
        return 2;
    }
    promessas::AppWindow window(std::move(*options));
    if (!window.open()) return 1;
    return app.exec();
}
