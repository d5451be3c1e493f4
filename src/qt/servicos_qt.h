#pragma once
// The window's services: real capture, share sheet, invitation, screen turn and a simulated
// advertising SDK. Each also records its calls in the run's event log, in the same shapes as
// the headless set, so a scripted run of the window prints the same `events`.
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>

#include "platform/headless.h"
#include "platform/headless_share.h"
#include "platform/services.h"


namespace promessas {

// Turning the phone: recorded as the scene asks, while the desktop window keeps its size and
// shape (the share picture is drawn off-screen in landscape instead).
class QtScreen : public QObject, public Screen {
    Q_OBJECT
    Q_PROPERTY(bool landscape READ landscape NOTIFY orientationChanged)
public:
    void reset(std::shared_ptr<EventLog> events);
    void setWindow(QQuickWindow* w) { window_ = w; }
    void SetOrientation(Orientation o) override;
    Orientation GetOrientation() const override { return o_; }
    int Width() const override;
    int Height() const override;
    bool landscape() const { return o_ == Orientation::LandscapeLeft; }
signals:
    void orientationChanged();

private:
    std::shared_ptr<EventLog> events_;
    QPointer<QQuickWindow> window_;
    Orientation o_ = Orientation::Portrait;
};

// The simulated capture with a real picture: the share card drawn off-screen into
// "Screenshot.png" when the frame that asked ends; the load-back is the simulated one.
class QtCapture : public QObject, public HeadlessCapture {
    Q_OBJECT
public:
    QtCapture() : HeadlessCapture(nullptr, nullptr, nullptr) {}
    void reset(std::shared_ptr<EventLog> events, std::string dataPath);
    void setFailLoads(bool fail) { SetFailing(fail); }
    // Draws the picture; without one nothing is written and the load-back fails.
    std::function<QImage()> render;
    // Told when a load-back fails, so the window can say the share did not happen.
    std::function<void()> loadFailed;

protected:
    Write WritePicture(const std::string& path) override;
    void LoadFailed() override {
        if (loadFailed) loadFailed();
    }
};

// The desktop's share sheet: the simulated one (which records the call and has the
// presentation layer open its sheet), plus the picture and what the user may do with it; each
// action runs only when the user picks it.
class QtShareSheet : public QObject, public HeadlessShareSheet {
    Q_OBJECT
    QML_ANONYMOUS  // its properties, for tools; QML reaches it as a singleton
    // The picture in memory, under a new address for every share, so the preview is always the
    // picture being sent and never a cached earlier one.
    Q_PROPERTY(QUrl imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    void reset(std::shared_ptr<EventLog> events);
    void ShareImage(const std::string& path) override;
    void ShareText(const std::string& text) override;
    QUrl imageUrl() const;
    QString message() const { return message_; }
    Q_INVOKABLE void copyImage();
    Q_INVOKABLE void openImage();
    Q_INVOKABLE void saveToPictures();
    Q_INVOKABLE void close();
    // What the preview's image provider serves.
    QImage image() const;
    // The sheet's open state is the presentation layer's: closing goes through it.
    std::function<void()> closeRequested;
signals:
    void changed();

private:
    QString path_;
    QImage image_;  // what was shared, kept so a later share cannot change it under the sheet
    QString message_;
    int serial_ = 0;
    mutable QMutex mutex_;  // the preview loads on a worker thread
};

// "image://partilha/N": the share sheet's current picture.
class SharePreviewProvider : public QQuickImageProvider {
public:
    explicit SharePreviewProvider(std::shared_ptr<QtShareSheet> sheet)
        : QQuickImageProvider(QQuickImageProvider::Image), sheet_(std::move(sheet)) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::shared_ptr<QtShareSheet> sheet_;
};

// The invitation: the intent is recorded, then sent as a mailto: link and put on the clipboard.
class QtPlatformBridge : public PlatformBridge {
public:
    void reset(std::shared_ptr<EventLog> events) { events_ = std::move(events); }
    BridgeRef FindClass(const std::string& name) override;
    std::string GetStaticString(const BridgeRef& cls, const std::string& field) override;
    BridgeRef NewObject(const BridgeRef& cls) override;
    void Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) override;
    BridgeRef CurrentActivity() override;
    // Opens mail and fills the clipboard; tests replace it to keep the desktop untouched.
    std::function<void(const QUrl& mailto, const QString& text)> deliver;
    // Told after every invitation, so the window can confirm it whatever happened; `mailOpened`
    // says whether a mail client took the link.
    std::function<void(bool mailOpened)> delivered;

private:
    std::shared_ptr<EventLog> events_;
};

// "mailto:?subject=…&body=…" with both parts percent-encoded.
QUrl mailtoLink(const std::string& subject, const std::string& body);

// The simulated SDK of the headless set, shown on screen: a labelled placeholder banner after a
// short load, and an interstitial overlay whose close button raises the closed event.
class QtAds : public QObject, public HeadlessAds {
    Q_OBJECT
    QML_ANONYMOUS  // its properties, for tools; QML reaches it as a singleton
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY changed)
    Q_PROPERTY(bool interstitialVisible READ interstitialVisible NOTIFY changed)
public:
    static constexpr std::int64_t kLoadTicks = kLoadDelayTicks;  // half a second

    void reset(std::shared_ptr<EventLog> events) {
        Reset(std::move(events));
        emit changed();
    }
    void HideBanner(AdHandle banner) override;
    void ShowBanner(AdHandle banner) override;
    void DestroyBanner(AdHandle banner) override;
    void ShowInterstitial(AdHandle interstitial) override;
    void OnFrame(std::int64_t ticks) override;

    bool bannerVisible() const { return visibleBanners() > 0; }
    bool interstitialVisible() const { return interstitialShowing(); }
    bool CloseInterstitial() override;
    Q_INVOKABLE void closeInterstitial();
signals:
    void changed();
    // Something the scene reacts to happened outside a frame (the interstitial closed).
    void sceneTouched();
};

}  // namespace promessas
