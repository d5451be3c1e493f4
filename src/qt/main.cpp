// promessas [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [--script FILE [--screenshot-dir DIR]]
#include <QCoreApplication>
#include <QGuiApplication>
#include <iostream>

#include "platform/options.h"
#include "qt/janela.h"

int main(int argc, char** argv) {
    // Read before the window system is reached, so --help and --version work without a display.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QString error;
    bool help = false, version = false;
    auto options = promessas::parseWindowOptions(args, error, help, &version);
    if (help || version || !options) {
        QCoreApplication core(argc, argv);
        if (help) {
            std::cout << promessas::windowHelpText().toStdString();
            return 0;
        }
        if (version) {
            std::cout << promessas::versionLine("promessas") << '\n';
            return 0;
        }
        std::cerr << "promessas: " << error.toStdString() << "\n" << promessas::windowHelpText().toStdString();
        return 2;
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("promessas"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Promessas"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PROMESSAS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("promessas"));
    promessas::AppWindow window(std::move(*options));
    if (!window.open()) return 1;
    return app.exec();
}
