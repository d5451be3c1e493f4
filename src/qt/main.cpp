// promessas [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [--script FILE [--screenshot-dir DIR]]
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickWindow>
#include <cstdlib>
#include <iostream>

#include "platform/data_folder_lock.h"
#include "platform/headless.h"
#include "platform/options.h"
#include "platform/services.h"
#include "qt/janela.h"

namespace {

// The local channel a later start on the same data folder uses to bring this window forward.
QString raiseChannelName(const std::filesystem::path& dir) {
    std::error_code ec;
    auto absolute = std::filesystem::weakly_canonical(dir, ec);
    if (ec) absolute = dir;
    const QByteArray id = QCryptographicHash::hash(QByteArray::fromStdString(absolute.string()), QCryptographicHash::Sha1);
    return QStringLiteral("promessas-") + QString::fromLatin1(id.toHex().left(16));
}

}  // namespace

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

    // Without a usable HOME, Qt takes "/" for the home folder (exports would go to /Documents)
    // while the data folder comes from the user list: both take the user's home from there.
    if (const char* home = std::getenv("HOME"); !home || home[0] != '/')
        if (auto fromList = promessas::homeFromUserList()) ::setenv("HOME", fromList->c_str(), 1);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("promessas"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Promessas"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PROMESSAS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("promessas"));
    // One window per data folder: a second one asks the first to come forward and leaves, so two
    // copies never overwrite each other's saves.
    const std::filesystem::path dir =
        options->headless.dataDir.empty() ? promessas::defaultDataDir() : options->headless.dataDir;
    const QString channel = raiseChannelName(dir);
    long holder = 0;
    std::string why;
    bool inUse = false;
    auto lock = promessas::DataFolderLock::Take(dir, &holder, &why, &inUse);
    if (!lock && !inUse) {
        // Not another copy: the lock could not be made at all (the system refused it).
        std::cerr << "promessas: " << why << "\n";
        return 3;
    }
    if (!lock) {
        QLocalSocket first;
        first.connectToServer(channel);
        const bool raised = first.waitForConnected(1000) && first.write("mostrar\n") > 0 && first.waitForBytesWritten(1000);
        std::cerr << "promessas: " << promessas::folderInUseText(dir)
                  << (raised ? " A janela aberta foi trazida para a frente." : "") << "\n";
        return 3;
    }

    promessas::AppWindow window(std::move(*options));
    if (!window.open()) return 1;
    QLocalServer::removeServer(channel);  // a server left by a crashed run
    QLocalServer raiser;
    raiser.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&raiser, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* other = raiser.nextPendingConnection()) {
            QObject::connect(other, &QLocalSocket::disconnected, other, &QObject::deleteLater);
            if (QQuickWindow* w = window.window()) {
                w->showNormal();
                w->raise();
                w->requestActivate();
            }
            std::cerr << "promessas: another start on this data folder; this window comes forward\n";
        }
    });
    if (!raiser.listen(channel))
        std::cerr << "promessas: cannot listen for later starts (" << raiser.errorString().toStdString() << ")\n";
    return app.exec();
}
