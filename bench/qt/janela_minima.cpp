// The floor for start-up: the least a Qt Quick window does before its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { visible: true; width: 405; height: 720; color: "white"
  Text { anchors.centerIn: parent; text: "Promessas" } })");
    if (engine.rootObjects().isEmpty()) return 1;
    auto* w = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QObject::connect(w, &QQuickWindow::frameSwapped, &app, [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    return app.exec();
}
