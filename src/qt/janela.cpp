#include "qt/janela.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlIncubationController>
#include <QQuickWindow>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <utility>

#include "platform/content_folder.h"
#include "platform/options.h"
#include "headless/driver.h"
#include "platform/scene.h"
#include "qt/ponte_cena.h"
#include "qt/servicos_qt.h"
#include "qt/look_qt.h"
#include "qt/saved_files.h"
#include "qt/share_picture.h"
#include "qt/text_measure.h"
#include "qt/texto_rico.h"
#include "qt/instancia_qml.h"
#include "qt/vista_qt.h"

// The Promessas module's types, generated from the classes marked for QML.
void qml_register_types_Promessas();

namespace promessas {

namespace {
// The window's options: the shared ones (validated as every front end does), then its own.
struct WindowParser {
    QCommandLineParser parser;
    QCommandLineOption script{QStringLiteral("script"), QStringLiteral("run these driver commands, then exit"), QStringLiteral("FILE")};
    QCommandLineOption shots{QStringLiteral("screenshot-dir"), QStringLiteral("where the script's `shot NAME` writes NAME.png"),
                             QStringLiteral("DIR")};
    QCommandLineOption firstFrame{QStringLiteral("exit-after-first-frame"), QStringLiteral("exit once the first frame is shown")};
    QCommandLineOption menuShown{QStringLiteral("exit-when-menu-shown"), QStringLiteral("exit once the whole menu is shown")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("show the version")};
    std::vector<QCommandLineOption> shared;

    WindowParser() {
        parser.setApplicationDescription(QStringLiteral("Promessas: uma promessa bíblica para cada tema."));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const SharedOption& o : kSharedOptions)
            shared.emplace_back(QString::fromLatin1(o.name), QString::fromUtf8(o.help), QString::fromUtf8(o.valueName));
        for (auto& o : shared) parser.addOption(o);
        for (auto* o : {&script, &shots, &firstFrame, &menuShown, &help, &version}) parser.addOption(*o);
    }
};

// A window icon that is a file: each picture asked for is read from it then, at that size. A
// picture decoded beforehand (off the main thread) is handed out once, for the first request at
// its size, and then let go: the window system keeps its own copy of what it was given.
class FileIcon : public QIconEngine {
public:
    explicit FileIcon(QString file, QImage decoded = {}) : file_(std::move(file)), decoded_(std::move(decoded)) {}
    QIconEngine* clone() const override { return new FileIcon(file_); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {kSize}; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return fitted(size); }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (!decoded_.isNull() && decoded_.size() == fitted(size)) return QPixmap::fromImage(std::exchange(decoded_, QImage()));
        QImageReader reader(file_);
        if (fitted(size) != kSize) reader.setScaledSize(fitted(size));
        return QPixmap::fromImage(reader.read());
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The picture's own size (it is installed as the 256x256 icon); a smaller size asked for
    // gets it scaled down, a larger one gets it whole.
    static constexpr QSize kSize{256, 256};
    static QSize fitted(const QSize& size) { return kSize.scaled(size.boundedTo(kSize), Qt::KeepAspectRatio); }
    QString file_;
    QImage decoded_;
};
}  // namespace

QString windowHelpText() { return WindowParser().parser.helpText(); }

std::optional<WindowOptions> parseWindowOptions(const QStringList& args, QString& error, bool& help, bool* version) {
    WindowOptions o;
    help = false;
    if (version) *version = false;
    WindowParser p;
    if (!p.parser.parse(args)) {
        const QStringList unknown = p.parser.unknownOptionNames();
        error = unknown.isEmpty() ? p.parser.errorText() : "unknown argument --" + unknown.first();
        return std::nullopt;
    }
    if (!p.parser.positionalArguments().isEmpty())
        return error = "unknown argument " + p.parser.positionalArguments().first(), std::nullopt;
    if (p.parser.isSet(p.help)) return help = true, o;
    if (p.parser.isSet(p.version)) {
        if (version) *version = true;
        return o;
    }
    for (std::size_t i = 0; i < p.shared.size(); ++i) {
        if (!p.parser.isSet(p.shared[i])) continue;
        const std::string why = applySharedOption(o.headless, kSharedOptions[i].name, p.parser.value(p.shared[i]).toStdString());
        if (!why.empty()) return error = QString::fromStdString(why), std::nullopt;
        if (std::string_view(kSharedOptions[i].name) == "seed") o.seedGiven = true;
    }
    if (p.parser.isSet(p.script)) {
        if (p.parser.value(p.script).isEmpty()) return error = "--script needs a file", std::nullopt;
        o.script = p.parser.value(p.script).toStdString();
    }
    if (p.parser.isSet(p.shots)) {
        if (p.parser.value(p.shots).isEmpty()) return error = "--screenshot-dir needs a folder", std::nullopt;
        o.screenshotDir = p.parser.value(p.shots).toStdString();
    }
    o.exitAfterFirstFrame = p.parser.isSet(p.firstFrame);
    o.exitWhenMenuShown = p.parser.isSet(p.menuShown);
    return o;
}

QString AppInfo::version() const { return QStringLiteral(PROMESSAS_VERSION); }

QString AppInfo::credit() const {
    // The credit text of the imported Bible, copied beside the other content (build and install).
    QFile f(QString::fromStdString(contentFolder()) + "/creditos.txt");
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = QString::fromUtf8(f.readAll()).trimmed();
        if (!text.isEmpty()) return text;
    }
    return QStringLiteral("Textos bíblicos: Bíblia Livre, licença CC BY 3.0 BR.");
}

QString AppInfo::creditLinks() const {
    // Only plain http(s) addresses become links; the rest of the text stays characters.
    static const QRegularExpression kAddress(QStringLiteral("https?://[A-Za-z0-9./_~%-]+"));
    QStringList lines;
    for (const QString& line : credit().split(QLatin1Char('\n'))) {
        QString out;
        qsizetype at = 0;
        for (auto it = kAddress.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            out += QString::fromStdString(textoParaExibir(line.mid(at, m.capturedStart() - at).toStdString(), false));
            QString shown = m.captured();
            shown.remove(QRegularExpression(QStringLiteral("^https?://")));
            if (shown.endsWith(QLatin1Char('/'))) shown.chop(1);
            out += QStringLiteral("<a href=\"%1\">%2</a>").arg(m.captured(), shown);
            at = m.capturedEnd();
        }
        out += QString::fromStdString(textoParaExibir(line.mid(at).toStdString(), false));
        lines << out;
    }
    return lines.join(QStringLiteral("<br><br>"));
}

QUrl AppInfo::icon() const {
    const QString path = QString::fromStdString(contentFolder()) + "/icone.png";
    return QFile::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}

AppWindow::AppWindow(WindowOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    screen_ = std::make_shared<QtScreen>();
    capture_ = std::make_shared<QtCapture>();
    share_ = std::make_shared<QtShareSheet>();
    platform_ = std::make_shared<QtPlatformBridge>();
    ads_ = std::make_shared<QtAds>();
    if (!options_.seedGiven) options_.headless.seed = std::random_device{}();
    driver_ = std::make_unique<Driver>([this] { return makeServices(); }, std::cout, std::cerr);
    bridge_ = new SceneBridge([this] { return driver_->scene(); }, this);
    info_ = new AppInfo(this);
    fitter_ = new TextFitter(this);
    look_ = new LookAdapter(this);
    files_ = new SavedFiles([this] { return driver_->scene(); }, [this] { return driver_->view(); }, this);
    vista_ = new ViewAdapter([this] { return driver_->view(); }, this);
    driver_->onSceneBuilt = [this] {
        bridge_->rebuilt();
        vista_->rebuilt();
    };
    // Scene reads that are not in the view yet follow the revision; the view refreshes with it.
    connect(bridge_, &SceneBridge::revisionChanged, vista_, &ViewAdapter::sync);
    connect(vista_, &ViewAdapter::inputHandled, bridge_, &SceneBridge::touched);
    connect(files_, &SavedFiles::listChanged, bridge_, &SceneBridge::touched);
    share_->closeRequested = [this] {
        if (ViewModel* v = driver_->view()) v->closeShareSheet();
    };

    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(16);
    connect(&frameTimer_, &QTimer::timeout, this, &AppWindow::tick);
    capture_->render = [this] { return renderSharePicture(shareLook()); };
    // The invitation always says what happened: its text is on the clipboard, and the mail
    // client opened when there is one.
    platform_->delivered = [this](bool mailOpened) {
        if (ViewModel* v = driver_->view())
            v->notify(mailOpened ? "Convite copiado; o e-mail foi aberto" : "Convite copiado");
    };
    connect(ads_.get(), &QtAds::sceneTouched, this, [this] { runFrames(0); bridge_->touched(); });
    // A share whose picture could not be written or read back opens no sheet: without a word the
    // user would only see the card come back. Said after the share card has gone, as the notice
    // never shows over it.
    capture_->loadFailed = [this] {
        shareFailed_ = true;
        if (vista_->base() != QLatin1String("composing")) tellShareFailed();
    };
    connect(vista_, &ViewAdapter::screenChanged, this, [this] {
        if (shareFailed_ && vista_->base() != QLatin1String("composing")) tellShareFailed();
    });
}

void AppWindow::tellShareFailed() {
    shareFailed_ = false;
    if (vista_->screen() == QLatin1String("sheet")) return;  // a later share did open its sheet
    QTimer::singleShot(0, this, [this] {
        if (ViewModel* v = driver_->view()) v->notify("Não foi possível preparar a imagem para compartilhar. Tente de novo.");
        bridge_->touched();
    });
}

AppWindow::~AppWindow() {
    frameTimer_.stop();
    // The scene goes first: its components still talk to the services while they unload.
    driver_->Stop();
    engine_.reset();
}

Services AppWindow::makeServices() {
    Services s = makeHeadlessServices(options_.headless);
    screen_->reset(s.events);
    capture_->reset(s.events, s.storage->DataPath());
    share_->reset(s.events);
    platform_->reset(s.events);
    ads_->reset(s.events);
    s.screen = screen_;
    s.capture = capture_;
    s.share = share_;
    s.bridge = platform_;
    s.ads = ads_;
    s.frameListeners = {capture_, ads_};
    s.failCapture = [cap = capture_](bool on) { cap->setFailLoads(on); };
    return s;
}

bool AppWindow::open() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    const bool scripted = !options_.script.empty();
    if (scripted) {
        std::ifstream in(options_.script);
        if (!in) {
            std::cerr << "promessas: cannot read the script " << options_.script << '\n';
            return false;
        }
        std::string why;
        for (std::string line; Driver::ReadLine(in, line, &why);) lines_.push_back(line);
        if (!lines_.empty()) Driver::DropByteOrderMark(lines_.front());
        if (in.bad()) {
            std::cerr << "promessas: cannot read the script " << options_.script << (why.empty() ? "" : ": " + why) << '\n';
            return false;
        }
        if (options_.screenshotDir.empty()) options_.screenshotDir = ".";
        driver_->waitHook = [this](std::int64_t frames) {
            // Real time: the window keeps drawing while the scene's clock runs the wait.
            budget_ = frames;
            ticksRun_ = 0;
            elapsed_.restart();
            frameTimer_.start();
            QEventLoop loop;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &loop, [&] {
                if (budget_ <= 0) loop.quit();
            });
            poll.start(4);
            if (budget_ > 0) loop.exec();
            frameTimer_.stop();
            budget_ = 0;
        };
        driver_->extraCommand = [this](const std::string& command, const std::string& argument, std::string& error) {
            if (command == "shot") {
                shot(argument, error);
                return true;
            }
            if (command == "folha") {
                // The share sheet's own choices, as a user would pick them.
                if (argument == "fechar") share_->close();
                else if (argument == "copiar") share_->copyImage();
                else if (argument == "salvar") share_->saveToPictures();
                else error = "'folha' takes 'copiar', 'salvar' or 'fechar'";
                return true;
            }
            if (command == "tamanho") {
                // The window's size for screenshots of other shapes: "tamanho 320x480".
                static const QRegularExpression kTamanho(QStringLiteral("^([0-9]{3,4})x([0-9]{3,4})$"));
                const auto m = kTamanho.match(QString::fromStdString(argument));
                if (!m.hasMatch() || !window_) {
                    error = "'tamanho' takes WIDTHxHEIGHT, for example 320x480";
                } else {
                    window_->resize(m.captured(1).toInt(), m.captured(2).toInt());
                    QCoreApplication::processEvents();
                }
                return true;
            }
            if (command == "nota") {
                // The saved list's note, read and dismissed as its button does.
                if (argument != "entendi") error = "'nota' takes 'entendi'";
                else vista_->dismissListNote();
                return true;
            }
            if (command == "sobre") {
                if (argument != "on" && argument != "off") error = "'sobre' takes 'on' or 'off'";
                else if (argument == "on") vista_->openAbout();
                else vista_->closeAbout();
                return true;
            }
            return false;
        };
    } else {
        driver_->Start();
    }

    static const bool registered = (qml_register_types_Promessas(), true);
    (void)registered;
    qmlInstance<SceneBridge> = bridge_;
    qmlInstance<ViewAdapter> = vista_;
    qmlInstance<QtShareSheet> = share_.get();
    qmlInstance<QtAds> = ads_.get();
    qmlInstance<AppInfo> = info_;
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // The window's own helpers for the screens: text fitting, the shared look rules, the list's files.
    qmlRegisterSingletonInstance("Promessas", 1, 0, "Ajuste", fitter_);
    qmlRegisterSingletonInstance("Promessas", 1, 0, "Aparencia", look_);
    qmlRegisterSingletonInstance("Promessas", 1, 0, "Arquivos", files_);
    engine_->addImageProvider(QStringLiteral("partilha"), new SharePreviewProvider(share_));
    engine_->addImageProvider(QStringLiteral("arredondado"), new RoundedPictureProvider);
    engine_->addImageProvider(QStringLiteral("cantos"), new CornerPictureProvider);
    engine_->load(QUrl(QStringLiteral("qrc:/Promessas/Main.qml")));
    if (engine_->rootObjects().isEmpty()) {
        std::cerr << "promessas: the window's screens could not be loaded\n";
        return false;
    }
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (!window_) {
        std::cerr << "promessas: the window's screens have no window\n";
        return false;
    }
    screen_->setWindow(window_);
    // Pictures drawn to order are drawn again for the pixel ratio of a screen the window moves to.
    look_->setDensidade(window_->devicePixelRatio());
    connect(window_, &QWindow::screenChanged, look_, [this] { look_->setDensidade(window_->devicePixelRatio()); });

    if (options_.exitWhenMenuShown) {
        connect(window_, &QQuickWindow::frameSwapped, this, [this] {
            // Loader.Ready is 1; the frame after it became ready shows the menu.
            auto* menu = window_->findChild<QObject*>(QStringLiteral("menuCarregado"));
            if (menu && menu->property("status").toInt() == 1 && menuWasReady_)
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            if (menu && menu->property("status").toInt() == 1) menuWasReady_ = true;
            window_->update();
        });
    }
    connect(window_, &QQuickWindow::frameSwapped, this, [this, scripted] {
        if (sawFirstFrame_) return;
        sawFirstFrame_ = true;
        if (options_.exitAfterFirstFrame) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            return;
        }
        window_->setProperty("primeiroQuadro", true);
        loadIcon();
        if (scripted)
            QTimer::singleShot(0, this, &AppWindow::runNextLine);
        else if (!options_.manualClock) {
            elapsed_.start();
            frameTimer_.start();
        }
    });
    window_->show();
    return true;
}

void AppWindow::loadIcon() {
    // Set once the first frame is shown, as a file read only when the window system asks for a
    // picture of it, so none keeps a decoded copy while the window lives. Where windows show
    // icons, the picture is decoded on a worker first and set when ready: the main thread neither
    // waits for it nor decodes it. The offscreen and minimal platforms show none, and never ask.
    const QUrl icon = info_->icon();
    if (icon.isEmpty()) return;
    const QString file = icon.toLocalFile();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        window_->setIcon(QIcon(new FileIcon(file)));
        return;
    }
    QThreadPool::globalInstance()->start([file, w = QPointer<QQuickWindow>(window_)] {
        QImage image(file);
        QMetaObject::invokeMethod(qApp, [w, file, image = std::move(image)]() mutable {
            if (w) w->setIcon(QIcon(new FileIcon(file, std::move(image))));
        }, Qt::QueuedConnection);
    });
}

void AppWindow::tick() {
    const std::int64_t target = elapsed_.nsecsElapsed() * 60 / 1'000'000'000;
    std::int64_t n = target - ticksRun_;
    if (budget_ >= 0) n = std::min(n, budget_);
    if (n <= 0) return;
    ticksRun_ += n;
    if (budget_ >= 0) budget_ -= n;
    runFrames(n);
}

void AppWindow::runFrames(std::int64_t ticks) { bridge_->frame(ticks); }

void AppWindow::runNextLine() {
    if (nextLine_ >= lines_.size()) {
        exitCode_ = badLines_ > 0 ? 2 : 0;
        std::cout.flush();
        QCoreApplication::exit(exitCode_);
        return;
    }
    const std::size_t i = nextLine_++;
    if (!driver_->Execute(lines_[i], static_cast<int>(i + 1))) ++badLines_;
    bridge_->touched();
    // Let the window draw what the line changed before the next one.
    QTimer::singleShot(0, this, &AppWindow::runNextLine);
}

SharePictureLook AppWindow::shareLook() {
    // The share card the view shows while composing; the window's fallback colour while it has
    // no look of its own.
    SharePictureLook look;
    ViewModel* vm = driver_->view();
    if (!vm) return look;
    const CardView& c = vm->view().share.color.empty() ? vm->view().card : vm->view().share;
    auto qc = [](const Color& k) { return QColor(k.r, k.g, k.b, k.a); };
    look.passage = QString::fromStdString(c.passage);
    look.reference = QString::fromStdString(c.reference);
    look.family = QString::fromStdString(c.font);
    look.passageColor = qc(c.passageColor);
    look.referenceColor = qc(c.referenceColor);
    look.picture = QString::fromStdString(c.background.path);
    static const std::pair<const char*, const char*> kGroup[5] = {
        {"Vermelho", "#a8161b"}, {"Laranja", "#a33f00"}, {"Verde", "#1e6b3c"}, {"Roxo", "#5e2a8c"}, {"Azul", "#184a8c"}};
    QColor fallback(QStringLiteral("#3a3f58"));
    for (const auto& [key, colour] : kGroup)
        if (c.color == key) fallback = QColor(QString::fromLatin1(colour)).darker(125);
    const QColor background = qc(c.background.color);
    look.background = background.alpha() > 0 ? background : fallback;
    look.theme = QString::fromStdString(c.theme);
    return look;
}

bool AppWindow::shot(const std::string& name, std::string& error) {
    // The name becomes a file name in the screenshot folder and nothing else.
    static const QRegularExpression kNome(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$"));
    const QString n = QString::fromStdString(name);
    if (!kNome.match(n).hasMatch() || n.contains(QStringLiteral(".."))) {
        error = "'shot' needs a plain name (letters, digits, '-', '_', '.'), not '" + name + "'";
        return false;
    }
    if (!window_) return error = "'shot': no window", false;
    QDir().mkpath(QString::fromStdString(options_.screenshotDir));
    const QString file = QDir(QString::fromStdString(options_.screenshotDir)).filePath(n + ".png");
    // A screen or row still being built in the background would be missing from the picture;
    // wait for it (the scene's clock does not move meanwhile, so the shot shows the same moment).
    auto loading = [this] {
        if (QQmlIncubationController* c = engine_->incubationController(); c && c->incubatingObjectCount() > 0)
            return true;
        for (QObject* o : window_->contentItem()->findChildren<QObject*>()) {
            const char* type = o->metaObject()->className();
            if ((qstrcmp(type, "QQuickLoader") == 0 || qstrcmp(type, "QQuickImage") == 0) &&
                o->property("status").toInt() == 2)  // Loading
                return true;
        }
        return false;
    };
    auto pump = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    QElapsedTimer waited;
    waited.start();
    while (loading() && waited.elapsed() < 30000) pump(20);
    // What just loaded fades in over a few frames of wall time: the picture is taken once two
    // grabs a moment apart agree, so a fade caught half-way is not what lands in the file. A
    // screen that never holds still (the box's idle sway) is taken after the longest fade.
    QImage image = window_->grabWindow();
    for (waited.restart(); waited.elapsed() < 800;) {
        pump(40);
        QImage next = window_->grabWindow();
        const bool steady = next == image;
        image = std::move(next);
        if (steady) break;
    }
    if (image.isNull() || !image.save(file, "PNG")) {
        error = "'shot': could not write " + file.toStdString();
        return false;
    }
    return true;
}

}  // namespace promessas
