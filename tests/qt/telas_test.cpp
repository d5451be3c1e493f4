// The real window, run offscreen from scripts: each screen is rendered and its pixels checked
// against what the same script leaves in the scene (run headless beside it).
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sstream>

#include "catalogue/catalogo.h"
#include "look/row_look.h"
#include "headless/driver.h"
#include "platform/scene.h"

using namespace promessas;

namespace {

struct Execucao {
    int exitCode = -1;
    QString out, err;
    QString shots, data;
    QImage shot(const QString& name) const { return QImage(shots + "/" + name + ".png"); }
};

// Runs the window on a script in fresh folders (or on the data folder given).
// `from` is the folder it starts in (the test's own when empty).
Execucao runWindow(const QString& script, QTemporaryDir& tmp, const QString& data = QString(), const QString& from = QString()) {
    Execucao r;
    r.shots = tmp.path() + "/shots";
    r.data = data.isEmpty() ? tmp.path() + "/data" : data;
    QDir().mkpath(r.shots);
    const QString file = tmp.path() + "/script.txt";
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", tmp.path());
    p.setProcessEnvironment(env);
    if (!from.isEmpty()) p.setWorkingDirectory(from);
    p.start(PROMESSAS_BIN, {"--data-dir", r.data, "--seed", "1", "--now", "2024-03-05 14:07", "--script", file,
                            "--screenshot-dir", r.shots});
    EXPECT_TRUE(p.waitForFinished(90000)) << "the window did not finish the script";
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The same lines on the headless scene, for the state the window must show.
struct Headless {
    QTemporaryDir dir;
    std::ostringstream out, err;
    Driver driver;
    explicit Headless(const std::string& script)
        : driver(
              [this] {
                  HeadlessOptions o;
                  o.dataDir = dir.path().toStdString();
                  o.seed = 1;
                  o.now = LocalDateTime{2024, 3, 5, 14, 7, 0};
                  return makeHeadlessServices(o);
              },
              out, err) {
        std::istringstream in(script);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("shot", 0) != 0) driver.Execute(line, ++n);
    }
    SceneObject* find(const std::string& p) { return driver.scene()->Find(p); }
};

QColor qc(const Color& c) { return QColor(c.r, c.g, c.b); }

bool near(const QColor& a, const QColor& b, int tol = 4) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol && std::abs(a.blue() - b.blue()) <= tol;
}

std::string str(const QColor& c) {
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + ")";
}

// The first theme of each colour group.
std::string stemOfGroup(int g) {
    for (auto& t : temas())
        if (t.color == kCores[g] && t.index == 0) return t.stem;
    return {};
}

const char* kCards[5] = {"pVermelha", "pLaranja", "pVerde", "pRoxa", "pAzul"};


// A damaged save file at start: the list screen says which copy was kept, until "Entendi".
TEST(Janela, TheListTellsOfADamagedSaveFileUntilTheUserHasReadIt) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/data"));
    QFile damaged(tmp.path() + "/data/Promessas.txt");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ isto não é JSON");
    damaged.close();
    const std::string script = "start\nclick tema_" + stemOfGroup(1) +
                               "\ntap caixinha\nwait 1.2\nclick btnLista\nwait 3\nshot nota\nnota entendi\nwait 0.4\nshot lida\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(tmp.path() + "/data/Promessas.txt.corrompido"));
    // The note's own surface, counted over the top half of the list screen.
    auto noteArea = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height() / 2; ++y)
            for (int x = 0; x < img.width(); ++x) n += near(img.pixelColor(x, y), QColor(0x24, 0x32, 0x62), 2);
        return n;
    };
    const QImage before = r.shot("nota"), after = r.shot("lida");
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(noteArea(before), before.width() * 40) << "the note is drawn above the rows";
    EXPECT_EQ(noteArea(after), 0) << "dismissed, it is gone";
}

// A data folder that cannot be written to (here one that cannot even be made) still opens the
// window: the user sees the app and is told a save did not land, not that it is open already.
TEST(Janela, AFolderThatCannotBeWrittenOpensTheWindowAndTellsOfTheFailedSave) {
    QTemporaryDir tmp;
    const std::string script = "start\nclick tema_" + stemOfGroup(0) + "\ntap caixinha\nwait 1.2\nclick btnSalvar\nshot salvar\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp, QStringLiteral("/proc/promessas-sem-pasta/dados"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("já está aberto"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot write"))) << r.err.toStdString();
    EXPECT_FALSE(r.shot("salvar").isNull());
}

}  // namespace

TEST(Janela, TheCardComesOutInItsGroupColourAndTheBannerSitsAtTheBottom) {
    QTemporaryDir tmp;
    // The menu fills in over the first second or more (much more under sanitizers).
    std::string script = "start\nwait 3\nshot menu\n";
    for (int g = 0; g < 5; ++g)
        script += "click tema_" + stemOfGroup(g) + "\nwait 0.4\nshot caixa" + std::to_string(g) + "\ntap caixinha\nwait 1.5\nshot cartao" +
                  std::to_string(g) + "\nclick btnVoltar\nwait 0.3\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Headless h(script);

    QImage menu = r.shot("menu");
    ASSERT_FALSE(menu.isNull());
    EXPECT_GT(menu.height(), menu.width());  // portrait
    // The placeholder banner, loaded by now, across the bottom.
    EXPECT_TRUE(near(menu.pixelColor(menu.width() / 2 - 120, menu.height() - 10), QColor(0xf4, 0xf1, 0xe8), 6))
        << str(menu.pixelColor(menu.width() / 2 - 120, menu.height() - 10));
    // The run's main-screen picture is drawn, under the window's light veil (#26ffffff).
    ViewModel* view = h.driver.view();
    ASSERT_TRUE(view);
    view->refresh();
    const QImage picture(QString::fromStdString(view->view().backdrop));
    ASSERT_FALSE(picture.isNull()) << "no main-screen picture: '" << view->view().backdrop << "'";
    auto veiled = [](const QColor& c) {
        auto mix = [](int v) { return (v * 217 + 255 * 38 + 127) / 255; };
        return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
    };
    for (const QPoint p : {QPoint(3, 3), QPoint(menu.width() - 4, 3)})
        EXPECT_TRUE(near(menu.pixelColor(p), veiled(picture.pixelColor(p * picture.width() / menu.width())), 3))
            << p.x() << "," << p.y() << ": " << str(menu.pixelColor(p)) << ", the picture's " << str(picture.pixelColor(p));
    // The menu itself is drawn: the red group's theme buttons fill a good part of the screen.
    // (Under the sanitizers the menu fills in far more slowly than any fixed wait of a script.)
#if !defined(__SANITIZE_ADDRESS__)
    int red = 0;
    for (int y = 0; y < menu.height(); y += 4)
        for (int x = 0; x < menu.width(); x += 4) {
            const QColor c = menu.pixelColor(x, y);
            if (c.red() > 120 && c.green() < 60 && c.blue() < 60) ++red;
        }
    EXPECT_GT(red, (menu.width() / 4) * (menu.height() / 4) / 10) << "the menu's theme buttons are not on screen";
#endif

    for (int g = 0; g < 5; ++g) {
        SceneObject* card = h.find(kCards[g]);
        ASSERT_TRUE(card);
        const QColor want = qc(card->Get<Surface>()->material->color);
        QImage closed = r.shot("caixa" + QString::number(g));
        QImage open = r.shot("cartao" + QString::number(g));
        ASSERT_FALSE(open.isNull());
        const double k = open.width() / 405.0;  // device pixels per window pixel
        const QPoint inCard(int(24 * k), int(140 * k));  // in the card's margin, below the theme's title
        EXPECT_TRUE(near(open.pixelColor(inCard), want)) << kCards[g] << ": " << str(open.pixelColor(inCard)) << " want " << str(want);
        // Before the tap the card is still in the box.
        EXPECT_FALSE(near(closed.pixelColor(inCard), want)) << kCards[g];
    }
}

TEST(Janela, TheSharePictureIsDrawnOffScreenAndTheWindowKeepsItsShape) {
    QTemporaryDir tmp;
    const std::string script = "start\nwait 1\nclick tema_" + stemOfGroup(4) +
                               "\ntap caixinha\nwait 1.5\nclick btnCompartilhar\nwait 0.5\nshot compondo\nwait 2\nevents\nwait 2\nshot depois\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Headless h(script);
    // The share card's own look, or its card's while it has none.
    MaterialPtr m = h.find("comp_azul")->Get<Surface>()->material;
    if (!m) m = h.find("pAzul")->Get<Surface>()->material;
    ASSERT_TRUE(m);
    const QColor want = qc(m->color);

    EXPECT_TRUE(r.out.contains(R"("call":"orientation","value":"landscape-left")")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(R"("service":"capture","call":"loaded")")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(R"("service":"share","call":"image")")) << r.out.toStdString();

    QImage capture(r.data + "/Screenshot.png");
    ASSERT_FALSE(capture.isNull());
    EXPECT_EQ(capture.size(), QSize(1920, 1080));  // whatever the window's size
    const int w = capture.width(), hgt = capture.height();
    // Corners, edges and the bottom strip where the banner would be: all the share card.
    const QPoint points[] = {{3, 3}, {w - 4, 3}, {3, hgt - 4}, {w - 4, hgt - 4}, {w / 2, hgt - 8}, {w / 4, hgt - 25}, {w - 60, hgt - 30}};
    for (QPoint p : points) EXPECT_TRUE(near(capture.pixelColor(p), want)) << p.x() << "," << p.y() << ": " << str(capture.pixelColor(p));

    // While composing, the window is neither turned nor resized; the banner is hidden.
    QImage composing = r.shot("compondo");
    QImage after = r.shot("depois");
    ASSERT_FALSE(composing.isNull());
    EXPECT_EQ(composing.size(), after.size());
    EXPECT_GT(composing.height(), composing.width());
    EXPECT_TRUE(near(composing.pixelColor(composing.width() / 2 - 120, composing.height() - 10), want));
    // Four seconds after the press: the share sheet over the app, ending above the banner.
    EXPECT_TRUE(near(after.pixelColor(after.width() / 2, after.height() - 70), QColor(0xf7, 0xf4, 0xee), 8))
        << str(after.pixelColor(after.width() / 2, after.height() - 70));
}

TEST(Janela, SavedRowsShowTheirColoursNewestFirst) {
    QTemporaryDir tmp;
    const std::string script = "start\nclick tema_" + stemOfGroup(0) + "\ntap caixinha\nwait 1.2\nclick btnSalvar\nclick btnVoltar\nclick tema_" +
                               stemOfGroup(2) + "\ntap caixinha\nwait 1.2\nclick btnSalvar\nclick btnLista\nwait 0.6\nshot lista\nclick btnOrdem\nwait 0.4\nshot invertida\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Headless h(script);
    SceneObject* rows = h.find("listaAdicionada");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->childCount(), 2u);
    // Drawn in the app's tuned group colours, not the scene's table.
    auto tuned = [](const char* key) {
        const look::Rgb c = look::rowLook(key).fill;
        return QColor(c.r, c.g, c.b);
    };
    const QColor first = tuned("Vermelho");  // saved first
    const QColor second = tuned("Verde");    // saved second
    EXPECT_FALSE(near(first, qc(rows->child(0)->child(0)->Get<Image>()->color)));
    ASSERT_FALSE(near(first, second));
    const bool reversedAtEnd = rows->Get<ListLayout>()->reversed;

    // Walks down the left edge of the rows and notes each row colour in the order met.
    auto coloursDown = [&](const QImage& img) {
        std::vector<QColor> met;
        const int x = int(40 * img.width() / 405.0);
        for (int y = 0; y < img.height(); ++y) {
            QColor c = img.pixelColor(x, y);
            for (const QColor& want : {first, second})
                if (near(c, want) && (met.empty() || !near(met.back(), want))) met.push_back(want);
        }
        return met;
    };
    auto top = [&](const QImage& img) {
        auto met = coloursDown(img);
        EXPECT_EQ(met.size(), 2u) << "both rows in their colours";
        return met.empty() ? QColor() : met.front();
    };
    const QColor topAtEnd = top(r.shot("invertida"));
    const QColor topBefore = top(r.shot("lista"));
    EXPECT_FALSE(near(topAtEnd, topBefore)) << "the order toggle swaps the rows";
    EXPECT_TRUE(near(topAtEnd, reversedAtEnd ? second : first));
}

TEST(Janela, BadScriptLinesAreReportedAndTheRunEndsWithStatusTwo) {
    QTemporaryDir tmp;
    Execucao r = runWindow("start\nclick ninguem\nshot ../fora\nshot ok\n", tmp);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("line 2")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("line 3")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.path() + "/fora.png"));
    EXPECT_FALSE(r.shot("ok").isNull());
}

// A script an editor saved with a byte-order mark runs from its first line, and a relative data
// folder is taken against the folder the window starts in: the save file names itself by its
// absolute path.
TEST(Janela, AScriptWithAByteOrderMarkRunsAndARelativeDataFolderIsSavedByItsAbsolutePath) {
    QTemporaryDir tmp;
    const std::string script = "\xEF\xBB\xBFstart\nclick tema_" + stemOfGroup(2) + "\ntap caixinha\nwait 1.2\nclick btnSalvar\n";
    Execucao r = runWindow(QString::fromStdString(script), tmp, QStringLiteral("relativa/dados"), tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile saved(tmp.path() + "/relativa/dados/Promessas.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "no save file in the folder the window started in";
    const Json file = Json::parse(saved.readAll().toStdString());
    EXPECT_EQ(file["path"], (tmp.path() + "/relativa/dados/Promessas.txt").toStdString()) << file.dump();
}

// Two windows on one data folder would overwrite each other's saves: the second start says so,
// asks the first to come forward, and leaves without touching the files.
TEST(Janela, ASecondWindowOnTheSameFolderBringsTheFirstForwardAndLeaves) {
    QTemporaryDir tmp;
    const QString data = tmp.path() + "/data";
    const QString script = tmp.path() + "/espera.txt";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("start\nwait 120\n");
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", tmp.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(PROMESSAS_BIN, {"--data-dir", data, "--script", script});
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first window holds the folder's lock (a lock we cannot take), not for a time.
    const std::string lockFile = (data + "/promessas.lock").toStdString();
    auto heldByFirst = [&] {
        const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);  // also lets go of the lock if we took it
        return held;
    };
    QElapsedTimer clock;
    clock.start();
    while (!heldByFirst() && clock.elapsed() < 60000) QThread::msleep(20);
    ASSERT_TRUE(heldByFirst());

    QProcess second;
    second.setProcessEnvironment(env);
    int code = 0;
    QString err;
    // The first may still be building its window when the second asks; ask until it answers.
    clock.restart();
    while (clock.elapsed() < 60000) {
        second.start(PROMESSAS_BIN, {"--data-dir", data});
        ASSERT_TRUE(second.waitForFinished(30000));
        code = second.exitCode();
        err = QString::fromUtf8(second.readAllStandardError());
        if (err.contains("trazida para a frente")) break;
        QThread::msleep(100);
    }
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(err.contains("já está aberto")) << err.toStdString();
    EXPECT_TRUE(err.contains("trazida para a frente")) << err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first window answers once its event loop reads the request.
    QString firstErr;
    clock.restart();
    while (!firstErr.contains("comes forward") && clock.elapsed() < 30000) {
        first.waitForReadyRead(200);
        firstErr += QString::fromUtf8(first.readAllStandardError());
    }
    first.kill();
    first.waitForFinished();
    EXPECT_TRUE(firstErr.contains("comes forward")) << firstErr.toStdString();
}
