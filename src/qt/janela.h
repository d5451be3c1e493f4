#pragma once
// The app window: the scene (through the headless driver's interpreter, which also runs
// `--script`), the window's services, the QML screens and the real-time frame clock.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace promessas {

class Driver;
class SceneBridge;
class ViewAdapter;
class QtScreen;
class QtCapture;
class QtShareSheet;
class QtPlatformBridge;
class QtAds;
class TextFitter;
class LookAdapter;
class SavedFiles;
struct SharePictureLook;

struct WindowOptions {
    HeadlessOptions headless;
    bool seedGiven = false;
    std::string script;         // run these commands, then exit
    std::string screenshotDir;  // where `shot NAME` writes NAME.png
    bool exitAfterFirstFrame = false;
    bool exitWhenMenuShown = false;  // benchmarks: the first frame with the whole menu built
    bool manualClock = false;  // benchmarks run the frames themselves
};

// Parses the command line; on a bad argument returns nullopt and sets `error`. `help` and
// `version` say the user asked for those (nothing else is read then).
std::optional<WindowOptions> parseWindowOptions(const QStringList& args, QString& error, bool& help, bool* version = nullptr);
QString windowHelpText();

// Facts the Sobre screen shows.
class AppInfo : public QObject {
    Q_OBJECT
    QML_ANONYMOUS  // its properties, for tools; QML reaches it as a singleton
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString credit READ credit CONSTANT)
    // The credit as styled text: every character escaped, web addresses as links.
    Q_PROPERTY(QString creditLinks READ creditLinks CONSTANT)
    Q_PROPERTY(QUrl icon READ icon CONSTANT)
public:
    using QObject::QObject;
    QString version() const;
    QString credit() const;
    QString creditLinks() const;
    QUrl icon() const;  // empty when the generated icon is absent
};

class AppWindow : public QObject {
    Q_OBJECT
public:
    explicit AppWindow(WindowOptions options, QObject* parent = nullptr);
    ~AppWindow() override;

    // Builds the scene and shows the window; false when the QML could not load.
    bool open();
    QQuickWindow* window() const { return window_; }
    Driver& driver() { return *driver_; }
    SceneBridge& bridge() { return *bridge_; }
    ViewAdapter& vista() { return *vista_; }
    SavedFiles& savedFiles() { return *files_; }
    QtAds& ads() { return *ads_; }
    QtShareSheet& shareSheet() { return *share_; }
    QtPlatformBridge& platformBridge() { return *platform_; }
    // Scripted runs report their result here (0, or 2 when a line was refused).
    int exitCode() const { return exitCode_; }

private:
    Services makeServices();
    void loadIcon();
    void tick();
    void runFrames(std::int64_t ticks);
    void runNextLine();
    bool shot(const std::string& name, std::string& error);
    SharePictureLook shareLook();

    WindowOptions options_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
    SceneBridge* bridge_ = nullptr;
    ViewAdapter* vista_ = nullptr;
    AppInfo* info_ = nullptr;
    TextFitter* fitter_ = nullptr;
    LookAdapter* look_ = nullptr;
    SavedFiles* files_ = nullptr;
    std::shared_ptr<QtScreen> screen_;
    std::shared_ptr<QtCapture> capture_;
    std::shared_ptr<QtShareSheet> share_;
    std::shared_ptr<QtPlatformBridge> platform_;
    std::shared_ptr<QtAds> ads_;

    QTimer frameTimer_;
    QElapsedTimer elapsed_;
    std::int64_t ticksRun_ = 0;      // real-time ticks already handed to the scene
    std::int64_t budget_ = -1;       // scripted runs: ticks a `wait` still allows; -1 unlimited
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
    int badLines_ = 0;
    int exitCode_ = 0;
    bool sawFirstFrame_ = false;
    // A share's picture could not be made while its card was on screen: told once the card is gone.
    bool shareFailed_ = false;
    void tellShareFailed();
    bool menuWasReady_ = false;
};

}  // namespace promessas
