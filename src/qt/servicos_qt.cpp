#include "qt/servicos_qt.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>
#include <filesystem>

namespace promessas {

// ---- screen ----

void QtScreen::reset(std::shared_ptr<EventLog> events) {
    events_ = std::move(events);
    if (o_ != Orientation::Portrait) SetOrientation(Orientation::Portrait);
    o_ = Orientation::Portrait;
}

void QtScreen::SetOrientation(Orientation o) {
    if (events_) events_->record(Json{{"service", "screen"}, {"call", "orientation"}, {"value", orientationName(o)}});
    if (o == o_) return;
    o_ = o;
    if (window_) {
        // Turn the window as a phone turns: the long side becomes the width.
        const int w = window_->width(), h = window_->height();
        const bool wantWide = o == Orientation::LandscapeLeft;
        if ((w > h) != wantWide) window_->resize(h, w);
    }
    emit orientationChanged();
}

int QtScreen::Width() const {
    if (!window_) return landscape() ? 720 : 405;
    return static_cast<int>(window_->width() * window_->devicePixelRatio());
}

int QtScreen::Height() const {
    if (!window_) return landscape() ? 405 : 720;
    return static_cast<int>(window_->height() * window_->devicePixelRatio());
}

// ---- capture ----

void QtCapture::reset(std::shared_ptr<EventLog> events, std::string dataPath) {
    Reset(std::move(events), std::make_shared<FolderStorage>(std::move(dataPath)), nullptr);
}

bool QtCapture::WritePicture(const std::string& fullPath) {
    if (!window_) return false;
    const QImage shot = window_->grabWindow();
    const QString path = QString::fromStdString(fullPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Committed whole or not at all: the earlier picture stays until the new one replaces it.
    QSaveFile file(path);
    const bool ok = !shot.isNull() && file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG") && file.commit();
    if (!ok) diagnostic("could not write the share image " + fullPath);
    return ok;
}

// ---- share sheet ----

void QtShareSheet::reset(std::shared_ptr<EventLog> events) {
    ResetEvents(std::move(events));
    image_ = {};
    path_.clear();
    message_.clear();
    emit changed();
}

void QtShareSheet::ShareImage(const std::string& path) {
    // The picture is read before the sheet opens, so the sheet shows and sends this one.
    path_ = QString::fromStdString(path);
    image_ = QImage(path_);
    if (image_.isNull()) diagnostic("the share image " + path + " cannot be read");
    message_.clear();
    HeadlessShareSheet::ShareImage(path);  // records the call; the presentation layer opens the sheet
    emit changed();
}

void QtShareSheet::ShareText(const std::string& text) {
    HeadlessShareSheet::ShareText(text);
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(text));
}

QUrl QtShareSheet::imageUrl() const { return path_.isEmpty() ? QUrl() : QUrl::fromLocalFile(path_); }

void QtShareSheet::copyImage() {
    if (auto* cb = QGuiApplication::clipboard(); cb && !image_.isNull()) {
        cb->setImage(image_);
        message_ = QStringLiteral("Imagem copiada.");
    } else {
        message_ = QStringLiteral("Não foi possível copiar a imagem.");
    }
    emit changed();
}

void QtShareSheet::openImage() {
    // A copy of its own, so the viewer keeps the picture even after the next share replaces it.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString copy = dir + "/promessa-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + ".png";
    if (!image_.isNull() && image_.save(copy, "PNG") && QDesktopServices::openUrl(QUrl::fromLocalFile(copy)))
        message_ = QStringLiteral("Imagem aberta no visualizador.");
    else
        message_ = QStringLiteral("Não foi possível abrir a imagem.");
    emit changed();
}

void QtShareSheet::saveToPictures() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/Pictures";
    dir += "/Promessas";
    QDir().mkpath(dir);
    const QString stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss");
    QString file = dir + "/promessa-" + stamp + ".png";
    for (int n = 2; QFile::exists(file); ++n) file = dir + "/promessa-" + stamp + "-" + QString::number(n) + ".png";
    if (!image_.isNull() && image_.save(file, "PNG")) {
        message_ = QStringLiteral("Salva em %1").arg(QDir::toNativeSeparators(file));
    } else {
        diagnostic("could not save the picture into " + dir.toStdString());
        message_ = QStringLiteral("Não foi possível salvar a imagem.");
    }
    emit changed();
}

void QtShareSheet::close() {
    message_.clear();
    if (closeRequested) closeRequested();
    emit changed();
}

// ---- intent bridge ----

namespace {
// What the bridge hands out: classes, intents and the activity, recorded as plain data.
struct Objeto {
    std::string kind;   // "class", "object", "activity"
    std::string klass;  // class name
    std::string action, type;
    std::vector<std::pair<std::string, std::string>> extras;
};
// BridgeObject stays opaque to the app; ours is reached back through the aliasing pointer.
BridgeRef embrulhar(std::shared_ptr<Objeto> o) {
    auto* raw = reinterpret_cast<BridgeObject*>(o.get());
    return BridgeRef(std::move(o), raw);
}
Objeto* abrir(const BridgeRef& r) { return reinterpret_cast<Objeto*>(r.get()); }
std::string comoTexto(const BridgeArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}
}  // namespace

BridgeRef QtPlatformBridge::FindClass(const std::string& name) {
    auto o = std::make_shared<Objeto>();
    o->kind = "class";
    o->klass = name;
    return embrulhar(o);
}

std::string QtPlatformBridge::GetStaticString(const BridgeRef& cls, const std::string& field) {
    Objeto* c = abrir(cls);
    if (!c || c->klass != "android.content.Intent") return {};
    static const std::map<std::string, std::string> kCampos = {
        {"ACTION_SEND", "android.intent.action.SEND"},
        {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
        {"EXTRA_TEXT", "android.intent.extra.TEXT"},
    };
    auto it = kCampos.find(field);
    return it == kCampos.end() ? std::string() : it->second;
}

BridgeRef QtPlatformBridge::NewObject(const BridgeRef& cls) {
    auto o = std::make_shared<Objeto>();
    o->kind = "object";
    if (Objeto* c = abrir(cls)) o->klass = c->klass;
    return embrulhar(o);
}

BridgeRef QtPlatformBridge::CurrentActivity() {
    auto o = std::make_shared<Objeto>();
    o->kind = "activity";
    o->klass = "activity";
    return embrulhar(o);
}

QUrl mailtoLink(const std::string& subject, const std::string& body) {
    // Built by hand: QUrlQuery leaves '&', '=' and '+' alone, which a mail client would misread.
    auto enc = [](const std::string& s) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(s))); };
    return QUrl(QStringLiteral("mailto:?subject=") + enc(subject) + QStringLiteral("&body=") + enc(body), QUrl::StrictMode);
}

void QtPlatformBridge::Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) {
    Objeto* t = abrir(target);
    if (!t) return;
    if (method == "setAction" && !args.empty()) {
        t->action = comoTexto(args[0]);
    } else if (method == "setType" && !args.empty()) {
        t->type = comoTexto(args[0]);
    } else if (method == "putExtra" && args.size() >= 2) {
        t->extras.emplace_back(comoTexto(args[0]), comoTexto(args[1]));
    } else if (method == "startActivity" && t->kind == "activity" && !args.empty()) {
        auto* ref = std::get_if<BridgeRef>(&args[0]);
        Objeto* intent = ref ? abrir(*ref) : nullptr;
        if (!intent) return;
        Json extras = Json::array();
        for (auto& [k, v] : intent->extras) extras.push_back(Json::array({k, v}));
        if (events_)
            events_->record(Json{{"service", "intent"},
                                 {"call", "startActivity"},
                                 {"action", intent->action},
                                 {"type", intent->type},
                                 {"extras", extras}});
        if (intent->action != "android.intent.action.SEND" || intent->type != "text/plain") return;
        std::string subject, text;
        for (auto& [k, v] : intent->extras) {
            if (k == "android.intent.extra.SUBJECT") subject = v;
            if (k == "android.intent.extra.TEXT") text = v;
        }
        const QUrl link = mailtoLink(subject, text);
        const QString all = QString::fromStdString(subject.empty() ? text : subject + "\n\n" + text);
        if (deliver) {
            deliver(link, all);
        } else {
            if (auto* cb = QGuiApplication::clipboard()) cb->setText(all);
            if (!QDesktopServices::openUrl(link)) diagnostic("no mail client opened the invitation; its text is on the clipboard");
        }
    }
}

// ---- simulated adverts ----

void QtAds::HideBanner(AdHandle banner) {
    HeadlessAds::HideBanner(banner);
    emit changed();
}

void QtAds::ShowBanner(AdHandle banner) {
    HeadlessAds::ShowBanner(banner);
    emit changed();
}

void QtAds::DestroyBanner(AdHandle banner) {
    HeadlessAds::DestroyBanner(banner);
    emit changed();
}

void QtAds::ShowInterstitial(AdHandle interstitial) {
    HeadlessAds::ShowInterstitial(interstitial);
    emit changed();
}

void QtAds::OnFrame(std::int64_t ticks) {
    const bool before = bannerVisible();
    HeadlessAds::OnFrame(ticks);
    if (bannerVisible() != before) emit changed();
}

bool QtAds::CloseInterstitial() {
    const bool closed = HeadlessAds::CloseInterstitial();
    emit changed();
    if (closed) emit sceneTouched();
    return closed;
}

void QtAds::closeInterstitial() { CloseInterstitial(); }

}  // namespace promessas
