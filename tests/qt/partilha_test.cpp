// The share picture drawn off-screen, its capture and its preview.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "look/fonts.h"
#include "qt/servicos_qt.h"
#include "qt/share_picture.h"
#include "qt/text_measure.h"

using namespace promessas;

Json only(EventLog& log);  // servicos_test.cpp

namespace {

// The widest family of the font list (the most advance per character), and the default one.
const char* kWidestFont = "Solide Mirage";
const char* kDefaultFont = "Open Sans";

// The longest passage of every theme, from the imported texts; empty when they were not built.
std::vector<QString> longestPassages() {
    QFile f(QStringLiteral(PROMESSAS_PASSAGENS_FILE));
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::vector<QString> out;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QString longest;
        for (const auto& v : it.value().toArray())
            if (v.toString().size() > longest.size()) longest = v.toString();
        out.push_back(longest);
    }
    return out;
}

bool near(QColor a, QColor b, int tol = 6) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol && std::abs(a.blue() - b.blue()) <= tol;
}

// Pixels in the rectangle that differ from `background`.
int inked(const QImage& img, QRect r, QColor background) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (!near(img.pixelColor(x, y), background, 24)) ++n;
    return n;
}

}  // namespace

TEST(ImagemDePartilha, FixedSizeTheCardsBackgroundAndTheTextInsideItsMargins) {
    QTemporaryDir dir;
    const QString picture = dir.path() + "/fundo.png";
    QImage pic(320, 180, QImage::Format_RGB32);
    pic.fill(QColor(30, 90, 60));
    ASSERT_TRUE(pic.save(picture));
    const QString longPassage = QString::fromUtf8(
        "Porque Deus amou o mundo de tal maneira que deu o seu Filho unigênito, para que todo aquele que nele crê "
        "não pereça, mas tenha a vida eterna. \nPorque Deus enviou o seu Filho ao mundo, não para que condenasse o "
        "mundo, mas para que o mundo fosse salvo por ele. \nQuem crê nele não é condenado; mas quem não crê já está "
        "condenado, porquanto não crê no nome do unigênito Filho de Deus. <b>SENHOR</b>");
    struct Case {
        const char* what;
        QString picture;
        QColor background, expectedCorner;
        const char* family;
    };
    const Case cases[] = {
        {"solid colour", {}, QColor(120, 20, 30), QColor(120, 20, 30), kDefaultFont},
        {"picture", picture, QColor(120, 20, 30), QColor(30, 90, 60), kDefaultFont},
        {"missing picture falls back to the colour", dir.path() + "/nada.png", QColor(20, 40, 120), QColor(20, 40, 120),
         kDefaultFont},
        {"widest font", {}, QColor(120, 20, 30), QColor(120, 20, 30), kWidestFont},
    };
    for (const auto& c : cases) {
        SharePictureLook look;
        look.passage = longPassage;
        look.reference = QStringLiteral("(João 3:16-18)");
        look.family = QString::fromLatin1(c.family);
        look.passageColor = QColor(255, 248, 232);
        look.referenceColor = QColor(255, 224, 138);
        look.picture = c.picture;
        look.background = c.background;
        look.theme = QStringLiteral("Vida Eterna");
        const QImage img = renderSharePicture(look);
        ASSERT_EQ(img.size(), QSize(1920, 1080)) << c.what;
        EXPECT_TRUE(near(img.pixelColor(2, 2), c.expectedCorner)) << c.what;
        // Text in the middle, nothing in the side margins (the box leaves 8% each side).
        EXPECT_GT(inked(img, QRect(300, 200, 1320, 600), c.expectedCorner), 500) << c.what;
        EXPECT_EQ(inked(img, QRect(0, 0, 130, 1079), c.expectedCorner), 0) << c.what;
        EXPECT_EQ(inked(img, QRect(1790, 0, 129, 1079), c.expectedCorner), 0) << c.what;
        // The theme line at the top.
        EXPECT_GT(inked(img, QRect(700, 40, 520, 40), c.expectedCorner), 20) << c.what;
    }
}

// A passage's own markup: a doubled bold pair draws like a single one, bold draws unlike plain
// text, and a line feed starts a new line (the text takes more height than without it).
TEST(ImagemDePartilha, DoubledBoldDrawsLikeSingleAndALineFeedStartsALine) {
    auto draw = [](const char* passage) {
        SharePictureLook look;
        look.passage = QString::fromUtf8(passage);
        look.reference = QStringLiteral("(Salmo 23:1)");
        look.family = QString::fromLatin1(kDefaultFont);
        look.background = QColor(120, 20, 30);
        return renderSharePicture(look);
    };
    const QImage single = draw("O <b>SENHOR</b> é o meu pastor, nada me faltará.");
    EXPECT_EQ(draw("O <b><b>SENHOR</b></b> é o meu pastor, nada me faltará."), single);
    EXPECT_NE(draw("O SENHOR é o meu pastor, nada me faltará."), single);

    const QString family = QString::fromLatin1(kDefaultFont);
    const double oneLine = cardTextHeight(QStringLiteral("O SENHOR é o meu pastor"), {}, family, 40, 1600);
    const double twoLines = cardTextHeight(QStringLiteral("O SENHOR é \no meu pastor"), {}, family, 40, 1600);
    EXPECT_GT(twoLines, oneLine * 1.6);
    EXPECT_LT(twoLines, oneLine * 2.4);
}

TEST(ImagemDePartilha, TheLongestPassageOfEveryThemeFitsWithItsReference) {
    const auto passages = longestPassages();
    if (passages.empty()) GTEST_SKIP() << "passage texts not imported";
    ASSERT_EQ(passages.size(), 71u);
    // The picture's text box (1920x1080 less its margins); it never needs to scroll.
    for (const char* family : {kDefaultFont, kWidestFont}) {
        int smallest = 1000;
        for (const QString& p : passages) {
            const CardTextFit fit = fitCardText(p, QStringLiteral("(II Coríntios 12:10-11)"), QString::fromLatin1(family), 1612.8,
                                                820.8, 80, 17);
            EXPECT_FALSE(fit.overflows) << family << ": " << p.left(40).toStdString();
            smallest = std::min(smallest, fit.size);
        }
        EXPECT_GE(smallest, 40) << family << ": the longest passages stay large on the picture";
    }
}

TEST(Captura, WritesTheDrawnPictureAndLoadsItBackASecondLater) {
    QTemporaryDir dir;
    auto events = std::make_shared<EventLog>();
    QtCapture cap;
    cap.reset(events, dir.path().toStdString());
    cap.render = [] {
        QImage img(kSharePictureSize, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 30));
        return img;
    };
    ImagePtr got;
    cap.CaptureScreenshot([&](ImagePtr img) { got = img; });
    events->take();
    cap.OnEndOfFrame();
    const QImage written(QString::fromStdString(cap.FullPath()));
    EXPECT_EQ(written.size(), QSize(1920, 1080));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cap.FullPath()) + ".tmp"));
    cap.OnFrame(60);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 1920);
    EXPECT_EQ(got->height, 1080);
    EXPECT_EQ(only(*events)["call"], "loaded");

    // A picture that cannot be drawn leaves the earlier file and reports the load-back failed.
    cap.render = [] { return QImage(); };
    got = std::make_shared<CapturedImage>();
    cap.CaptureScreenshot([&](ImagePtr img) { got = img; });
    cap.OnEndOfFrame();
    cap.OnFrame(120);
    EXPECT_FALSE(got);
    EXPECT_EQ(QImage(QString::fromStdString(cap.FullPath())).size(), QSize(1920, 1080));
}

TEST(FolhaDePartilha, ThePreviewIsAlwaysThePictureBeingSent) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Screenshot.png";
    auto sheet = std::make_shared<QtShareSheet>();
    sheet->reset(std::make_shared<EventLog>());
    SharePreviewProvider provider(sheet);
    QUrl seen;
    for (QColor colour : {QColor(0, 0, 200), QColor(200, 0, 0), QColor(0, 150, 0)}) {
        QImage img(96, 54, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(path));
        sheet->ShareImage(path.toStdString());
        const QUrl url = sheet->imageUrl();
        EXPECT_NE(url, seen) << "a new address for every share, so no cached picture stands in";
        seen = url;
        QSize size;
        const QImage preview = provider.requestImage(url.path().mid(1), &size, QSize());
        EXPECT_EQ(size, QSize(96, 54));
        EXPECT_EQ(preview.pixelColor(10, 10), colour);
    }
}

TEST(FundoArredondado, PicturesKeepTheCardsCornersAndOnlyLocalFilesAreRead) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/fundo.png";
    QImage pic(300, 100, QImage::Format_RGB32);
    pic.fill(QColor(20, 120, 60));
    ASSERT_TRUE(pic.save(file));
    RoundedPictureProvider provider;
    QSize size;
    const QString id = QStringLiteral("12/") + QString::fromLatin1(QUrl::toPercentEncoding(QUrl::fromLocalFile(file).toString()));
    const QImage out = provider.requestImage(id, &size, QSize(120, 200));
    ASSERT_EQ(size, QSize(120, 200));  // cropped to fill the card, whatever the picture's shape
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(119, 199)), 0);
    EXPECT_EQ(out.pixelColor(60, 100).rgb(), QColor(20, 120, 60).rgb());
    for (const char* other : {"12/http%3A%2F%2Fexample.invalid%2Fx.png", "12/", "x"}) {
        EXPECT_TRUE(provider.requestImage(QString::fromLatin1(other), &size, QSize(10, 10)).isNull()) << other;
    }
}

// The menu's shared corner pictures: the colour's circle split at the corners, a solid cross
// between them, and nothing for an id that is not a colour and a radius.
TEST(CantosArredondados, ThePictureIsTheColoursCornersAroundASolidCross) {
    CornerPictureProvider provider;
    QSize size;
    const QImage out = provider.requestImage(QStringLiteral("a8161b/14"), &size, QSize());
    ASSERT_EQ(size, QSize(29, 29));
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(28, 28)), 0);
    for (const QPoint p : {QPoint(14, 0), QPoint(0, 14), QPoint(14, 14), QPoint(28, 14), QPoint(5, 5)})
        EXPECT_EQ(out.pixelColor(p).rgba(), QColor(0xa8, 0x16, 0x1b).rgba()) << p.x() << "," << p.y();
    const QImage veil = provider.requestImage(QStringLiteral("40000000/11"), &size, QSize());
    ASSERT_EQ(size, QSize(23, 23));
    EXPECT_EQ(veil.pixelColor(11, 11).alpha(), 0x40);
    for (const char* other : {"", "a8161b", "a8161b/0", "a8161b/x", "verde/14", "a8161b/9999", "a8161b/14/0",
                              "a8161b/14/x", "a8161b/14/-2", "a8161b/14/1000"})
        EXPECT_TRUE(provider.requestImage(QString::fromLatin1(other), &size, QSize()).isNull()) << other;
}

// For a denser screen the corners are drawn in its pixels (rounded up to whole ones) and the
// picture says how many it has to a unit, so a BorderImage's borders of R units span them.
TEST(CantosArredondados, ADenserScreenGetsTheCornersInItsPixels) {
    CornerPictureProvider provider;
    const struct { const char* id; int lado; double razao; } casos[] = {
        {"a8161b/14/1", 29, 1.0}, {"a8161b/14/2", 57, 2.0}, {"a8161b/14/1.5", 43, 1.5}, {"40000000/11/1.5", 35, 17.0 / 11}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        QSize size;
        const QImage out = provider.requestImage(QString::fromLatin1(c.id), &size, QSize());
        ASSERT_EQ(size, QSize(c.lado, c.lado));
        EXPECT_DOUBLE_EQ(out.devicePixelRatio(), c.razao);
        const int meio = c.lado / 2;
        EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(out.pixel(c.lado - 1, c.lado - 1)), 0);
        // The middle row and column are the colour, and so is the curve's inside next to them.
        for (const QPoint p : {QPoint(meio, 0), QPoint(0, meio), QPoint(meio, meio), QPoint(meio - 2, 2)})
            EXPECT_EQ(out.pixelColor(p).alpha(), out.pixelColor(meio, meio).alpha()) << p.x() << "," << p.y();
    }
    // At a ratio of 1 the picture is the plain screen's, pixel for pixel.
    QSize size;
    EXPECT_EQ(provider.requestImage(QStringLiteral("a8161b/14/1"), &size, QSize()),
              provider.requestImage(QStringLiteral("a8161b/14"), &size, QSize()));
}
