#include "qt/servicos_qt.h"

#include "qt/share_picture.h"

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
    emit orientationChanged();
}

// The screen as the scene sees it: the window's, turned when the scene has turned the phone.
int QtScreen::Width() const {
    if (!window_) return landscape() ? 720 : 405;
    const int w = static_cast<int>(window_->width() * window_->devicePixelRatio());
    const int h = static_cast<int>(window_->height() * window_->devicePixelRatio());
    return landscape() ? std::max(w, h) : std::min(w, h);
}

int QtScreen::Height() const {
    if (!window_) return landscape() ? 405 : 720;
    const int w = static_cast<int>(window_->width() * window_->devicePixelRatio());
    const int h = static_cast<int>(window_->height() * window_->devicePixelRatio());
    return landscape() ? std::min(w, h) : std::max(w, h);
}

// ---- capture ----

void QtCapture::reset(std::shared_ptr<EventLog> events, std::string dataPath) {
    Reset(std::move(events), std::make_shared<FolderStorage>(std::move(dataPath)), nullptr);
}

QtCapture::Write QtCapture::WritePicture(const std::string& fullPath) {
    // Drawn off-screen at a fixed size, whatever the window's; committed whole or not at all.
    const bool ok = render && writeSharePicture(render(), QString::fromStdString(fullPath));
    if (!ok) diagnostic("could not write the share image " + fullPath);
    return ok ? Write::Done : Write::Failed;
}

// ---- share sheet ----

void QtShareSheet::reset(std::shared_ptr<EventLog> events) {
    ResetEvents(std::move(events));
    {
        QMutexLocker lock(&mutex_);
        image_ = {};
    }
    path_.clear();
    message_.clear();
    emit changed();
}

void QtShareSheet::ShareImage(const std::string& path) {
    // The picture is read before the sheet opens, so the sheet shows and sends this one.
    path_ = QString::fromStdString(path);
    {
        QMutexLocker lock(&mutex_);
        image_ = QImage(path_);
        ++serial_;
    }
    if (image_.isNull()) diagnostic("the share image " + path + " cannot be read");
    message_.clear();
    HeadlessShareSheet::ShareImage(path);  // records the call; the presentation layer opens the sheet
    emit changed();
}

void QtShareSheet::ShareText(const std::string& text) {
    HeadlessShareSheet::ShareText(text);
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(text));
}

QUrl QtShareSheet::imageUrl() const {
    return path_.isEmpty() ? QUrl() : QUrl(QStringLiteral("image://partilha/") + QString::number(serial_));
}

QImage QtShareSheet::image() const {
    QMutexLocker lock(&mutex_);
    return image_;
}

QImage SharePreviewProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize) {
    QImage img = sheet_ ? sheet_->image() : QImage();
    if (!img.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        img = img.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = img.size();
    return img;
}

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
        bool mailOpened = false;
        if (deliver) {
            deliver(link, all);
        } else {
            if (auto* cb = QGuiApplication::clipboard()) cb->setText(all);
            mailOpened = QDesktopServices::openUrl(link);
            if (!mailOpened) diagnostic("no mail client opened the invitation; its text is on the clipboard");
        }
        if (delivered) delivered(mailOpened);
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
