// The window's services without a window: what they record, what they hand out and when.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "qt/servicos_qt.h"
#include "qt/vista_qt.h"

using namespace promessas;

// The one event a step recorded (shared with the share-picture tests).
Json only(EventLog& log) {
    Json all = log.take();
    EXPECT_EQ(all.size(), 1u) << all.dump();
    return all.empty() ? Json() : all[0];
}

TEST(Convite, MailtoLinkEncodesSubjectAndBodyWhole) {
    const std::string subject = "Promessas & paz = +fé?";
    const std::string body = "Linha 1\nLinha 2 #3 100% <b>SENHOR</b>";
    const QUrl link = mailtoLink(subject, body);
    const QString text = link.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(text.startsWith("mailto:?subject=")) << text.toStdString();
    // Nothing of the texts can end a field early or start a new one.
    const QString query = text.mid(text.indexOf('?') + 1);
    EXPECT_EQ(query.count('&'), 1) << text.toStdString();
    EXPECT_EQ(query.count('='), 2) << text.toStdString();
    EXPECT_FALSE(query.contains('#'));
    EXPECT_FALSE(query.contains('+'));
    EXPECT_FALSE(query.contains(' '));
    const QUrlQuery q(link.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded).toStdString(), subject);
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded).toStdString(), body);
}

TEST(Convite, TheSendIntentIsRecordedThenDeliveredAsMailAndClipboardText) {
    auto events = std::make_shared<EventLog>();
    QtPlatformBridge bridge;
    bridge.reset(events);
    std::vector<std::pair<QUrl, QString>> sent;
    bridge.deliver = [&](const QUrl& u, const QString& t) { sent.emplace_back(u, t); };

    for (int press = 0; press < 2; ++press) {
        BridgeRef cls = bridge.FindClass("android.content.Intent");
        BridgeRef intent = bridge.NewObject(cls);
        bridge.Call(intent, "setAction", {bridge.GetStaticString(cls, "ACTION_SEND")});
        bridge.Call(intent, "setType", {std::string("text/plain")});
        bridge.Call(intent, "putExtra", {bridge.GetStaticString(cls, "EXTRA_SUBJECT"), std::string("eg. subject")});
        bridge.Call(intent, "putExtra", {bridge.GetStaticString(cls, "EXTRA_TEXT"), std::string("eg. body text")});
        bridge.Call(bridge.CurrentActivity(), "startActivity", {intent});
    }
    Json all = events->take();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].dump(),
              R"({"service":"intent","call":"startActivity","action":"android.intent.action.SEND","type":"text/plain","extras":[["android.intent.extra.SUBJECT","eg. subject"],["android.intent.extra.TEXT","eg. body text"]]})");
    EXPECT_EQ(all[1], all[0]);  // two presses, two independent intents
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, mailtoLink("eg. subject", "eg. body text"));
    EXPECT_TRUE(sent[0].second.contains("eg. subject") && sent[0].second.contains("eg. body text"));

    // An intent that is not a plain-text send is recorded but opens nothing.
    BridgeRef cls = bridge.FindClass("android.content.Intent");
    BridgeRef other = bridge.NewObject(cls);
    bridge.Call(other, "setType", {std::string("image/png")});
    bridge.Call(bridge.CurrentActivity(), "startActivity", {other});
    EXPECT_EQ(events->take().size(), 1u);
    EXPECT_EQ(sent.size(), 2u);
}

TEST(AnunciosSimulados, BannerAppearsAfterItsLoadAndFollowsHideShowDestroy) {
    auto events = std::make_shared<EventLog>();
    QtAds ads;
    ads.reset(events);
    AdHandle b = ads.CreateBanner("ca-app-pub-0000000000000000/0000000000", ads.AnchoredAdaptiveFullWidth(Orientation::Portrait), AdPosition::Bottom);
    ads.LoadBanner(b, ads.BuildRequest());
    EXPECT_EQ(only(*events).dump(),
              R"({"service":"ads","call":"banner-load","unit":"ca-app-pub-0000000000000000/0000000000","size":"adaptive-full-width","position":"bottom"})");
    ads.OnFrame(QtAds::kLoadTicks - 1);
    EXPECT_FALSE(ads.bannerVisible());
    ads.OnFrame(QtAds::kLoadTicks);
    EXPECT_TRUE(ads.bannerVisible());
    ads.HideBanner(b);
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_EQ(only(*events)["call"], "banner-hide");
    ads.ShowBanner(b);
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(only(*events)["call"], "banner-show");
    ads.DestroyBanner(b);
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_EQ(only(*events)["call"], "banner-destroy");
    ads.ShowBanner(b);  // a destroyed banner never comes back
    EXPECT_FALSE(ads.bannerVisible());
}

TEST(AnunciosSimulados, InterstitialShowsOnlyWhenLoadedAndClosingRaisesTheEvent) {
    auto events = std::make_shared<EventLog>();
    QtAds ads;
    ads.reset(events);
    AdHandle i = ads.CreateInterstitial("ca-app-pub-0000000000000000/1111111111");
    int closed = 0;
    ads.OnInterstitialClosed(i, [&] { ++closed; });
    ads.LoadInterstitial(i, ads.BuildRequest());
    EXPECT_FALSE(ads.IsInterstitialLoaded(i));
    ads.ShowInterstitial(i);
    EXPECT_FALSE(ads.interstitialVisible());
    ads.OnFrame(QtAds::kLoadTicks);
    ASSERT_TRUE(ads.IsInterstitialLoaded(i));
    ads.ShowInterstitial(i);
    EXPECT_TRUE(ads.interstitialVisible());
    EXPECT_EQ(closed, 0);
    ads.closeInterstitial();
    EXPECT_FALSE(ads.interstitialVisible());
    EXPECT_EQ(closed, 1);
    ads.closeInterstitial();  // nothing shown: nothing raised
    EXPECT_EQ(closed, 1);
}

TEST(Captura, WithoutAPictureTheLoadBackFailsASecondLater) {
    QTemporaryDir dir;
    auto events = std::make_shared<EventLog>();
    QtCapture cap;
    cap.reset(events, dir.path().toStdString());
    int calls = 0;
    ImagePtr got = std::make_shared<CapturedImage>();
    cap.CaptureScreenshot([&](ImagePtr img) {
        ++calls;
        got = img;
    });
    EXPECT_EQ(only(*events)["call"], "request");
    cap.OnEndOfFrame();  // nothing draws the picture: nothing written, so no older file may stand in for it
    cap.OnFrame(59);
    EXPECT_EQ(calls, 0);
    cap.OnFrame(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    EXPECT_EQ(only(*events)["call"], "failed");
}

TEST(FolhaDePartilha, OpensOnShareAndSavesACopyOnlyWhenPicked) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    const QString picture = home.path() + "/Screenshot.png";
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(QColor(10, 120, 200));
    ASSERT_TRUE(img.save(picture));

    auto events = std::make_shared<EventLog>();
    QtShareSheet sheet;
    sheet.reset(events);
    // Open and closed are the presentation layer's: the sheet tells it.
    std::string opened;
    bool closed = false;
    sheet.onImageShared = [&](const std::string& p) { opened = p; };
    sheet.closeRequested = [&] { closed = true; };
    sheet.ShareImage(picture.toStdString());
    EXPECT_EQ(opened, picture.toStdString());
    // The preview is served from memory (see ThePreviewIsAlwaysThePictureBeingSent).
    EXPECT_TRUE(sheet.imageUrl().toString().startsWith("image://partilha/")) << sheet.imageUrl().toString().toStdString();
    EXPECT_EQ(only(*events).dump(), R"({"service":"share","call":"image","path":")" + picture.toStdString() + R"("})");
    const QDir pictures(home.path() + "/Pictures/Promessas");
    EXPECT_FALSE(pictures.exists());  // nothing happens until the user picks

    // The sheet keeps what was shared even if the file changes afterwards.
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(picture));
    sheet.saveToPictures();
    sheet.saveToPictures();
    const QStringList saved = pictures.entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(saved.size(), 2) << sheet.message().toStdString();  // never overwrites an earlier copy
    QImage back(pictures.filePath(saved[0]));
    EXPECT_EQ(back.size(), QSize(64, 36));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 120, 200));
    EXPECT_FALSE(closed);
    sheet.close();
    EXPECT_TRUE(closed);
}

// The list models tell views only what moved: a removed row is one removal, a moved mark a data
// change of the two choices involved, and a change range that does not fit the rows a reset.
TEST(ModelosDaVista, RowsAndChoicesReportOnlyWhatMoved) {
    auto row = [](int i) {
        RowView r;
        r.index = i;
        r.passage = "p" + std::to_string(i);
        return r;
    };
    std::vector<RowView> held = {row(2), row(1), row(0)};
    RowsModel rows([&] { return &held; });
    rows.reset();
    int removed = 0, inserted = 0, resets = 0, changed = 0;
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    held = {row(2), row(0)};
    rows.update(RowsChange{1, 1, 0});
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.data(rows.index(1), RowsModel::RowIndexRole).toInt(), 0);
    held = {row(5)};
    rows.update(RowsChange{0, 1, 1});  // does not fit two rows: start again
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(rows.data(rows.index(0), RowsModel::RowIndexRole).toInt(), 5);

    auto choice = [](int i, bool current) {
        ChoiceView c;
        c.index = i;
        c.current = current;
        return c;
    };
    ChoicesModel choices;
    choices.update({choice(0, true), choice(1, false), choice(2, false)});
    std::vector<int> touched;
    QObject::connect(&choices, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex&) { touched.push_back(a.row()); });
    QObject::connect(&choices, &QAbstractItemModel::modelReset, [&] { ++changed; });
    choices.update({choice(0, false), choice(1, false), choice(2, true)});
    EXPECT_EQ(touched, (std::vector<int>{0, 2}));
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(choices.data(choices.index(2), ChoicesModel::CurrentRole).toBool());
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
