// Text from files is never markup. Every field of the save file, every setting and the folder
// names carry tags and an image from a local address; the window must show them as characters,
// and nothing may connect to that address. A static scan keeps every QML Text stating its format.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/driver.h"
#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/servicos_qt.h"

namespace fs = std::filesystem;
using namespace promessas;

namespace {

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Screens are built in the background, and far slower under the sanitizers: wait for what the
// check needs to see, up to a bound that only a hang reaches.
template <class Pred>
bool pumpUntil(Pred pred, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        pump(20);
    }
    return true;
}

// A listening socket on the loopback address that must never see a connection.
class Armadilha {
public:
    Armadilha() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            port_ = 0;
        else
            port_ = ntohs(a.sin_port);
    }
    ~Armadilha() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    int conexoes() {
        int n = 0;
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++n) ::close(c);
        return n;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Markup of every kind a file could smuggle in: a remote image, a heading, a font, bold, an entity.
std::string marcacao(int port) {
    return "<img src=\"http://127.0.0.1:" + std::to_string(port) + "/x.png\"><h1>Título</h1>" +
           "<font color=red>vermelho</font><b>negrito</b> &amp; fim";
}

// A folder whose full path reads as markup: each '/' inside a tag becomes a folder boundary.
QString pastaComMarcacao(const QString& base) {
    const QString nome = "<h1>Pasta</h1><font color=red>x</font><b>y</b> &amp; <img src=\"x.png\">";
    const QString caminho = base + "/" + nome;
    QDir().mkpath(caminho);
    return caminho;
}

struct Texto {
    QString text;
    int format;
    bool visible;
};

void coletar(QQuickItem* item, std::vector<Texto>& out) {
    if (!item) return;
    if (item->inherits("QQuickText"))
        out.push_back({item->property("text").toString(), item->property("textFormat").toInt(), item->isVisible()});
    for (QQuickItem* c : item->childItems()) coletar(c, out);
}

// Text.PlainText and Text.StyledText; AutoText guesses, RichText and MarkdownText interpret.
constexpr int kPlain = 0, kStyled = 4;
const QRegularExpression kTagPerigosa("<\\s*(img|h1|font)", QRegularExpression::CaseInsensitiveOption);

// Every text item states a safe format, and a styled one (a passage label, through the
// sanitiser) carries no tag but bold and line breaks; only a passage keeps its bold.
void conferirTextos(QQuickWindow* w, const char* tela, int& vistosComMarcacao) {
    // A screen built in the background is in the tree before its properties are set: its texts
    // are read once nothing is being built.
    ASSERT_TRUE(pumpUntil([w] {
        QQmlEngine* e = qmlEngine(w);
        QQmlIncubationController* c = e ? e->incubationController() : nullptr;
        return !c || c->incubatingObjectCount() == 0;
    })) << tela << ": still being built";
    std::vector<Texto> textos;
    coletar(w->contentItem(), textos);
    ASSERT_FALSE(textos.empty()) << tela;
    std::set<QString> relatados;  // one report for each text, however many items show it
    for (const Texto& t : textos) {
        if (t.text.isEmpty()) continue;
        if (t.format != kPlain && t.format != kStyled && relatados.insert(t.text).second)
            ADD_FAILURE() << tela << ": a text shown with format " << t.format << ": " << t.text.toStdString();
        if (t.format == kStyled) {
            EXPECT_FALSE(t.text.contains(kTagPerigosa)) << tela << ": markup reached a styled label: " << t.text.toStdString();
            // bold is the passage's alone: any other field shows its tags as characters
            if (t.text.contains("{") && !t.text.contains("{passagem}")) {
                EXPECT_FALSE(t.text.contains("<b>")) << tela << ": bold rendered outside a passage: " << t.text.toStdString();
            }
        }
        if (t.visible && t.format == kPlain && t.text.contains("<h1>")) ++vistosComMarcacao;
    }
}

TEST(Marcacao, FieldsSettingsAndFolderNamesShowAsTextAndFetchNothing) {
    Armadilha armadilha;
    ASSERT_NE(armadilha.port(), 0) << "no loopback socket";
    const std::string m = marcacao(armadilha.port());

    QTemporaryDir tmp;
    const QString casa = pastaComMarcacao(tmp.path());
    qputenv("HOME", casa.toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    const QString dados = pastaComMarcacao(casa);

    // Each field names itself, so a label can be traced back to the field it shows.
    auto campo = [&](const std::string& nome) { return nlohmann::json{m + " {" + nome + "}", m + " {" + nome + "}"}; };
    const nlohmann::json salva = {{"passagem", campo("passagem")}, {"versiculo", campo("versiculo")},
                                  {"cor", campo("cor")},           {"data", campo("data")},
                                  {"path", m + " {path}"}};
    std::ofstream(fs::path(dados.toStdString()) / "Promessas.txt") << salva.dump();
    const nlohmann::json config = {{"Ordenar", m}, {"TotalPromessas", m}, {m, m}};
    std::ofstream(fs::path(dados.toStdString()) / "configuracoes.json") << config.dump();

    WindowOptions o;
    o.headless.dataDir = dados.toStdString();
    o.seedGiven = true;
    o.manualClock = true;
    AppWindow app(o);
    ASSERT_TRUE(app.open());
    QQuickWindow* w = app.window();
    ASSERT_TRUE(pumpUntil([w] {
        QObject* menu = w->findChild<QObject*>("menuCarregado");
        return menu && menu->property("status").toInt() == 1;  // Loader.Ready
    })) << "the menu was never built";
    pump(200);
    int comMarcacao = 0;
    conferirTextos(w, "menu", comMarcacao);

    // The saved list: passage, reference and date of each row.
    int n = 0;
    for (const char* linha : {"click tema_amorDeus", "tap caixinha", "wait 1", "click btnLista"})
    {
        ASSERT_TRUE(app.driver().Execute(linha, ++n)) << linha;
        app.bridge().touched();  // as a script line does: the window redraws what changed
        pump(50);
    }
    // Wait until a row shows the saved passage (its field names itself).
    pumpUntil([w] {
        std::vector<Texto> textos;
        coletar(w->contentItem(), textos);
        for (const Texto& t : textos)
            if (t.visible && t.text.contains("{passagem}")) return true;
        return false;
    });
    pump(200);
    conferirTextos(w, "saved list", comMarcacao);
    EXPECT_GT(comMarcacao, 0) << "the saved list never showed the file's markup as text";

    // Sharing the row's picture, then "Salvar em Imagens": the sheet names the folder it saved in.
    const QString figura = casa + "/figura.png";
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(figura));
    app.shareSheet().ShareImage(figura.toStdString());
    app.shareSheet().saveToPictures();
    ASSERT_TRUE(app.shareSheet().message().contains("<h1>Pasta</h1>")) << app.shareSheet().message().toStdString();
    pumpUntil([w] {
        std::vector<Texto> textos;
        coletar(w->contentItem(), textos);
        for (const Texto& t : textos)
            if (t.visible && t.format == kPlain && t.text.contains("<h1>Pasta</h1>")) return true;
        return false;
    });
    comMarcacao = 0;
    conferirTextos(w, "share sheet", comMarcacao);
    EXPECT_GT(comMarcacao, 0) << "the share sheet's line did not show the folder's name";

    pump(300);
    EXPECT_EQ(armadilha.conexoes(), 0) << "the window fetched the image named in a file";
}

// Each Text and Label element in the screens states its textFormat, so none guesses rich text.
TEST(Marcacao, EveryQmlTextStatesItsFormat) {
    const QDir dir(QStringLiteral(PROMESSAS_QML_DIR));
    const QStringList arquivos = dir.entryList({"*.qml"}, QDir::Files);
    ASSERT_FALSE(arquivos.isEmpty()) << PROMESSAS_QML_DIR;
    const QRegularExpression elemento("(?<![\\w.])(Text|Label|TextEdit|TextArea)\\s*\\{");
    const QRegularExpression formato("(^|[\\s;{])textFormat\\s*:");
    for (const QString& nome : arquivos) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString s = QString::fromUtf8(f.readAll());
        for (auto it = elemento.globalMatch(s); it.hasNext();) {
            const auto m = it.next();
            // the element's own properties: what lies at its first brace level
            QString proprias;
            int nivel = 0;
            qsizetype i = m.capturedEnd() - 1;
            for (; i < s.size(); ++i) {
                const QChar c = s[i];
                if (c == '{') {
                    if (++nivel == 1) continue;
                } else if (c == '}') {
                    if (--nivel == 0) break;
                }
                if (nivel == 1) proprias += c;
            }
            const int linha = s.left(m.capturedStart()).count('\n') + 1;
            EXPECT_TRUE(proprias.contains(formato))
                << nome.toStdString() << ":" << linha << ": " << m.captured(1).toStdString()
                << " without textFormat (Text.PlainText, or Text.StyledText for a sanitised passage)";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
