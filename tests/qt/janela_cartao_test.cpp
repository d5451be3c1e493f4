// The real window in-process: the card fits every theme's longest passage with its reference,
// and no screen is a dead end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <utility>
#include <iostream>

#include "ads/admob.h"
#include "headless/driver.h"
#include "platform/content_folder.h"
#include "platform/scene.h"
#include "presentation/view_model.h"
#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/saved_files.h"
#include "qt/servicos_qt.h"
#include "qt/vista_qt.h"

using namespace promessas;

namespace {

void esperar(int ms = 30) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void tecla(QQuickWindow* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QGuiApplication::sendEvent(w, &press);
    QGuiApplication::sendEvent(w, &release);
    esperar();
}

// Items by object name, walking the visual tree (screens loaded later are not QObject children).
void porNome(QQuickItem* raiz, const QString& nome, std::vector<QQuickItem*>& out) {
    if (raiz->objectName() == nome) out.push_back(raiz);
    for (QQuickItem* c : raiz->childItems()) porNome(c, nome, out);
}
std::vector<QQuickItem*> porNome(QQuickWindow* w, const QString& nome) {
    std::vector<QQuickItem*> out;
    porNome(w->contentItem(), nome, out);
    return out;
}

// Every visible item of the window, parents before their children.
void cadaVisivel(QQuickItem* raiz, const std::function<void(QQuickItem*)>& f) {
    if (!raiz->isVisible()) return;
    f(raiz);
    for (QQuickItem* c : raiz->childItems()) cadaVisivel(c, f);
}

// The window on a fresh folder with its menu built.
struct Janela {
    QTemporaryDir dir;
    std::unique_ptr<AppWindow> app;
    QQuickWindow* w = nullptr;
    Janela() {
        WindowOptions o;
        o.headless.dataDir = dir.path().toStdString();
        o.headless.seed = 7;
        o.seedGiven = true;
        o.manualClock = true;
        app = std::make_unique<AppWindow>(o);
        if (!app->open()) return;
        w = app->window();
        w->requestActivate();
        for (int i = 0; i < 1000; ++i) {
            QObject* menu = w->findChild<QObject*>("menuCarregado");
            if (menu && menu->property("status").toInt() == 1) break;
            esperar();
        }
        esperar(100);
    }
    ViewAdapter* vista() { return app ? &app->vista() : nullptr; }
    void frames(int n) {
        app->bridge().frame(n);
        esperar(50);
    }
    // The card of a theme, out of its box.
    void cartao() {
        vista()->press("tema_amorDeus");
        vista()->tap();
        frames(90);
    }
    // That card with the pictures' sheet open.
    bool cartaoComFundos() {
        cartao();
        return vista()->press("btnPersonalizarFundos");
    }
    // That card saved, and the saved list open with its two ways back.
    void listaComOCartao() {
        cartao();
        vista()->press("btnSalvar");
        vista()->press("btnLista");
        for (int i = 0; i < 1000 && porNome(w, QStringLiteral("caminhoDeVolta")).size() < 2; ++i) esperar();
        esperar(300);
    }
    QQuickItem* cartaoVisivel() {
        for (QQuickItem* item : porNome(w, QStringLiteral("textoDoCartao")))
            if (item->isVisible()) return item;
        return nullptr;
    }
};

std::vector<std::pair<QString, QString>> longestPassages() {
    QFile f(QStringLiteral(PROMESSAS_PASSAGENS_FILE));
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::vector<std::pair<QString, QString>> out;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QString longest;
        for (const auto& v : it.value().toArray())
            if (v.toString().size() > longest.size()) longest = v.toString();
        out.emplace_back(it.key(), longest);
    }
    return out;
}

}  // namespace

// The font sheet's rows are made when it first opens: each must show its family's name in
// its own face from that first opening on, not blank rows.
TEST(CartaoNaJanela, FontRowsShowTheirNamesTheFirstTimeTheSheetOpens) {
    Janela j;
    ASSERT_TRUE(j.w);
    ASSERT_TRUE(j.vista()->press("tema_amorDeus"));
    ASSERT_TRUE(j.vista()->tap());
    j.frames(120);
    esperar(300);
    ASSERT_TRUE(j.vista()->press("btnPersonalizarFontes"));
    j.frames(40);
    esperar(300);
    ASSERT_EQ(j.vista()->screen().toStdString(), "fonts");
    int shown = 0;
    for (QQuickItem* nome : porNome(j.w, QStringLiteral("nomeDaFonte"))) {
        if (!nome->isVisible()) continue;
        ++shown;
        const QString text = nome->property("text").toString();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(nome->property("font").value<QFont>().family(), text);
    }
    EXPECT_GE(shown, 3);
}

TEST(CartaoNaJanela, TheLongestPassageOfEveryThemeFitsWithItsReference) {
    const auto passages = longestPassages();
    if (passages.empty()) GTEST_SKIP() << "passage texts not imported";
    Janela j;
    ASSERT_TRUE(j.w);
    ASSERT_TRUE(j.vista()->press("tema_reino"));
    ASSERT_TRUE(j.vista()->tap());
    j.frames(120);
    esperar(900);  // the card's slide out
    QQuickItem* bloco = j.cartaoVisivel();
    ASSERT_TRUE(bloco) << j.vista()->screen().toStdString();
    auto* passagem = bloco->property("textoPassagem").value<QQuickItem*>();
    auto* referencia = bloco->property("textoReferencia").value<QQuickItem*>();
    ASSERT_TRUE(passagem && referencia);
    // Default font (111) and the widest of the list (47).
    for (const char* familia : {"Open Sans", "Solide Mirage"}) {
        int menor = 1000;
        int doMaisLongo = 0;
        int maisLongo = 0;
        for (const auto& [tema, texto] : passages) {
            bloco->setProperty("passagem", texto);
            bloco->setProperty("referencia", QStringLiteral("(II Coríntios 12:10-11)"));
            bloco->setProperty("familia", QString::fromLatin1(familia));
            esperar(5);
            const QVariantMap ajuste = bloco->property("ajuste").toMap();
            const int tamanho = ajuste.value("size").toInt();
            const bool transborda = ajuste.value("overflows").toBool();
            menor = std::min(menor, tamanho);
            if (texto.size() > maisLongo) {
                maisLongo = static_cast<int>(texto.size());
                doMaisLongo = tamanho;
            }
            SCOPED_TRACE(std::string(familia) + ", " + tema.toStdString());
            EXPECT_GE(tamanho, 15);
            EXPECT_EQ(passagem->property("font").value<QFont>().pixelSize(), tamanho);
            // The reference keeps its place below the passage, with its text and a real size.
            EXPECT_FALSE(referencia->property("text").toString().isEmpty());
            EXPECT_GT(referencia->height(), 0);
            if (!transborda) {
                // Reference and passage inside the card's text box.
                const QPointF fim = referencia->mapToItem(bloco, QPointF(0, referencia->height()));
                EXPECT_LE(fim.y(), bloco->height() + 1);
                EXPECT_GE(passagem->mapToItem(bloco, QPointF(0, 0)).y(), -1);
            } else {
                // Past the floor the card scrolls: the text is there to reach.
                EXPECT_TRUE(bloco->property("leitura").value<QQuickItem*>()->property("interactive").toBool());
            }
        }
        std::cout << "[ fitted  ] " << familia << ": the longest passage (" << maisLongo << " characters) takes "
                  << doMaisLongo << " px, the smallest of every theme's longest " << menor << " px, in a "
                  << bloco->width() << "x" << bloco->height() << " box\n";
    }
}

namespace {

// Shown on screen: itself and every ancestor visible and not faded out, inside the window.
bool naTela(QQuickItem* item, QQuickWindow* w) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() < 0.5) return false;
    const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return p.x() >= 0 && p.y() >= 0 && p.x() < w->width() && p.y() < w->height();
}

int caminhosDeVolta(QQuickWindow* w) {
    int n = 0;
    for (QQuickItem* i : porNome(w, QStringLiteral("caminhoDeVolta")))
        if (naTela(i, w)) ++n;
    return n;
}

QString tela(Janela& j) { return j.vista()->screen(); }

}  // namespace

TEST(SemBecoSemSaida, EveryScreenShowsAWayBackAndEscapeLeadsSomewhere) {
    Janela j;
    ASSERT_TRUE(j.w);
    ViewAdapter* v = j.vista();
    ASSERT_TRUE(v);
    auto abrirCartao = [&] {
        v->press("tema_amorDeus");
        esperar(300);
        v->tap();
        j.frames(90);
        esperar(700);
    };
    // Each way into a screen, the screen it must be, and where Escape must lead from it.
    struct Passo {
        const char* nome;
        std::function<void()> chegar;
        const char* tela;
        const char* depoisDoEscape;
    };
    const Passo passos[] = {
        {"box", [&] { v->press("tema_amorDeus"); esperar(400); }, "box", "menu"},
        {"card", abrirCartao, "card", "menu"},
        {"list from the card", [&] { abrirCartao(); v->press("btnSalvar"); v->press("btnLista"); esperar(400); }, "list", "card"},
        {"card after Voltar à promessa",
         [&] { abrirCartao(); v->press("btnLista"); esperar(200); v->press("btnVoltarListaSalvar"); esperar(400); }, "card", "menu"},
        {"remove confirmation",
         [&] { abrirCartao(); v->press("btnSalvar"); v->press("btnLista"); esperar(200); v->pressRow(0, false); esperar(400); },
         "remove", "list"},
        {"backgrounds", [&] { abrirCartao(); v->press("btnPersonalizarFundos"); esperar(500); }, "backgrounds", "card"},
        {"fonts", [&] { abrirCartao(); v->press("btnPersonalizarFontes"); esperar(500); }, "fonts", "card"},
        {"share sheet", [&] { abrirCartao(); v->press("btnCompartilhar"); j.frames(250); esperar(500); }, "sheet", "card"},
        {"Sobre", [&] { v->openAbout(); esperar(400); }, "about", "menu"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.nome);
        // From the menu each time.
        for (int i = 0; i < 6 && tela(j) != "menu"; ++i) {
            v->back();
            j.frames(1);
            esperar(100);
        }
        ASSERT_EQ(tela(j), "menu");
        p.chegar();
        ASSERT_EQ(tela(j), p.tela);
        // Some screens are built in the background: wait for the way back, not for a time.
        QElapsedTimer espera;
        espera.start();
        while (caminhosDeVolta(j.w) < 1 && espera.elapsed() < 30000) esperar(20);
        EXPECT_GE(caminhosDeVolta(j.w), 1) << "no visible way back";
        tecla(j.w, Qt::Key_Escape);
        j.frames(1);
        esperar(100);
        EXPECT_EQ(tela(j), p.depoisDoEscape);
    }

    // While a share is composed, Escape and clicks change nothing; the routine restores the card.
    abrirCartao();
    v->press("btnCompartilhar");
    j.frames(30);
    ASSERT_EQ(tela(j), "composing");
    tecla(j.w, Qt::Key_Escape);
    EXPECT_EQ(tela(j), "composing");
    j.frames(240);
    esperar(200);
    EXPECT_EQ(tela(j), "sheet");
    QQuickItem* foco = j.w->activeFocusItem();
    tecla(j.w, Qt::Key_Escape);
    EXPECT_EQ(tela(j), "card") << (foco ? foco->metaObject()->className() : "no focus");
}

TEST(ArquivosDaLista, ExportWritesTheListAndImportMergesItIntoAnotherWithoutDuplicates) {
    QTemporaryDir fora;
    QString exportado;
    {
        Janela j;
        ASSERT_TRUE(j.w);
        ViewAdapter* v = j.vista();
        // An empty list makes no file, and says why.
        EXPECT_TRUE(j.app->savedFiles().exportar(fora.path()).isEmpty());
        EXPECT_EQ(v->notice(), QStringLiteral("Nenhuma promessa salva para exportar."));
        EXPECT_TRUE(QDir(fora.path()).isEmpty());
        j.cartao();
        v->press("btnSalvar");
        exportado = j.app->savedFiles().exportar(fora.path());
        ASSERT_FALSE(exportado.isEmpty());
        EXPECT_TRUE(v->notice().contains("Lista exportada")) << v->notice().toStdString();
        // A folder that cannot be made says why.
        QFile arquivo(fora.filePath(QStringLiteral("arquivo")));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.close();
        EXPECT_TRUE(j.app->savedFiles().exportar(arquivo.fileName() + QStringLiteral("/Promessas")).isEmpty());
        EXPECT_EQ(v->notice(), QStringLiteral("Não foi possível exportar a lista: o caminho da pasta passa por um arquivo."));
        arquivo.remove();
        QFile a(exportado), b(j.dir.path() + "/Promessas.txt");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());  // the save file's own bytes
    }
    Janela outra;
    ASSERT_TRUE(outra.w);
    ViewAdapter* v = outra.vista();
    v->press("tema_amorDeus");
    v->tap();
    outra.frames(90);
    v->press("btnLista");
    esperar(100);
    ASSERT_EQ(v->rows()->count(), 0);
    // The file dialog is made on the first "Importar…", not with the list.
    std::vector<QQuickItem*> escolha;
    for (int i = 0; i < 1000 && (escolha = porNome(outra.w, QStringLiteral("escolherArquivo"))).empty(); ++i) esperar();
    ASSERT_EQ(escolha.size(), 1u);
    EXPECT_FALSE(escolha[0]->property("active").toBool());
    ASSERT_TRUE(QMetaObject::invokeMethod(escolha[0], "abrir"));
    // Made at once, or, while the list is still being built in the background, a little later.
    QObject* dialogo = nullptr;
    for (int i = 0; i < 1000 && !(dialogo = escolha[0]->property("item").value<QObject*>()); ++i) esperar();
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(dialogo->property("title").toString(), QStringLiteral("Importar promessas"));
    EXPECT_TRUE(dialogo->property("visible").toBool());
    // It opens on a folder of the user's (where exports go, when there is one), not wherever the
    // app was started from, and Qt's own words in it are Portuguese where Qt's translations are.
    const QString pasta = dialogo->property("currentFolder").toUrl().toLocalFile();
    EXPECT_TRUE(QFileInfo(pasta).isDir()) << pasta.toStdString();
    EXPECT_NE(QDir(pasta).canonicalPath(), QDir::current().canonicalPath());
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_pt_BR.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }
    QMetaObject::invokeMethod(dialogo, "close");
    esperar(50);
    // The same list as a text editor may save it, UTF-16 with its byte order mark, imports whole
    // (accents included); the UTF-8 file then adds nothing.
    QString utf16 = fora.filePath(QStringLiteral("utf16.txt"));
    {
        QFile a(exportado), b(utf16);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::WriteOnly));
        const QString texto = QString::fromUtf8(a.readAll());
        QByteArray le("\xFF\xFE", 2);
        for (const QChar c : texto) le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        b.write(le);
    }
    EXPECT_TRUE(outra.app->savedFiles().importar(QUrl::fromLocalFile(utf16)));
    esperar(50);
    ASSERT_EQ(v->rows()->count(), 1);
    EXPECT_TRUE(outra.app->savedFiles().importar(QUrl::fromLocalFile(exportado)));
    esperar(50);
    EXPECT_EQ(v->rows()->count(), 1);
    // Twice: nothing is added the second time.
    EXPECT_TRUE(outra.app->savedFiles().importar(QUrl::fromLocalFile(exportado)));
    esperar(50);
    EXPECT_EQ(v->rows()->count(), 1);
    // Only files of this machine are read.
    EXPECT_FALSE(outra.app->savedFiles().importar(QUrl(QStringLiteral("http://example.invalid/lista.txt"))));
    EXPECT_EQ(v->rows()->count(), 1);
}

// What the import's file dialog may hand over that is no saved list at all: each is refused at
// once with its reason, and none can hold the window up (a FIFO waits for a writer, a device
// never ends) or be read into memory whole.
TEST(ArquivosDaLista, ImportOfSomethingOtherThanAFileIsRefusedAtOnceWithItsReason) {
    QTemporaryDir fora;
    const QString fifo = fora.filePath(QStringLiteral("fila")), grande = fora.filePath(QStringLiteral("grande.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile g(grande);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly) && g.resize(40 << 20));  // sparse: takes no room
    }
    struct Caso {
        QString arquivo;
        const char* motivo;
    };
    const Caso casos[] = {
        {fifo, "não é um arquivo comum"},
        {QStringLiteral("/dev/zero"), "não é um arquivo comum"},
        {fora.path(), "não é um arquivo comum"},
        {grande, "é grande demais para uma lista de promessas"},
        {fora.filePath(QStringLiteral("nada.txt")), "o arquivo não existe"},
    };
    Janela j;
    ASSERT_TRUE(j.w);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        EXPECT_FALSE(j.app->savedFiles().importar(QUrl::fromLocalFile(c.arquivo)));
        EXPECT_EQ(j.vista()->notice(), QStringLiteral("Não foi possível ler o arquivo escolhido: %1.").arg(QString::fromUtf8(c.motivo)));
    }
}

// A notice is read whole: a long one (a refused import, a failed save with its reason, the
// exported file's path) wraps inside the window, however narrow, and stays up longer; a short
// one keeps its single line.
TEST(Avisos, ALongNoticeWrapsInsideTheWindowAndStaysUpLongEnoughToRead) {
    Janela j;
    ASSERT_TRUE(j.w);
    const std::vector<QQuickItem*> avisos = porNome(j.w, QStringLiteral("aviso"));
    ASSERT_EQ(avisos.size(), 1u);
    QQuickItem* aviso = avisos[0];
    struct Caso {
        int largura;
        const char* texto;
        bool umaLinha;
    };
    const Caso casos[] = {
        {405, "Promessa salva", true},
        {405, "Não foi possível importar: o arquivo não é uma lista de promessas salvas ou está danificado. Nada foi alterado.", false},
        {320, "Não foi possível salvar a promessa: permissão negada.", false},
        {320, "Lista exportada: /home/usuario/Documentos/Promessas/promessas-2024-03-05-140700.txt", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        j.w->resize(c.largura, 720);
        j.app->driver().view()->notify(c.texto);
        j.app->bridge().touched();
        esperar(100);
        QQuickItem* texto = nullptr;
        for (QQuickItem* filho : aviso->findChildren<QQuickItem*>())
            if (filho->inherits("QQuickText")) texto = filho;
        ASSERT_TRUE(texto);
        ASSERT_EQ(texto->property("text").toString(), QString::fromUtf8(c.texto));
        const QRectF caixa = aviso->mapRectToScene(QRectF(0, 0, aviso->width(), aviso->height()));
        EXPECT_GE(caixa.left(), 0);
        EXPECT_LE(caixa.right(), c.largura);
        const QRectF linhas = texto->mapRectToItem(aviso, QRectF(0, 0, texto->width(), texto->height()));
        EXPECT_TRUE(QRectF(0, 0, aviso->width(), aviso->height()).contains(linhas)) << "the text runs out of its box";
        EXPECT_EQ(texto->property("lineCount").toInt() == 1, c.umaLinha);
        // A pill on one line, a box with small corners once it wraps.
        if (c.umaLinha) {
            EXPECT_EQ(aviso->height(), 40);
        }
        EXPECT_EQ(aviso->property("radius").toDouble(), c.umaLinha ? 20 : 12);
        QObject* apagar = nullptr;
        for (QObject* o : aviso->children())
            if (o->inherits("QQmlTimer")) apagar = o;
        ASSERT_TRUE(apagar);
        // The window's own shortest time for a short one, 65 ms a character for a long one.
        EXPECT_EQ(apagar->property("interval").toInt(), c.umaLinha ? 1400 : static_cast<int>(QString::fromUtf8(c.texto).size()) * 65);
    }
}

// What the user sees of an item: its box in the window, cut by every clipping parent; nothing
// when it or a parent is faded out.
QRectF aVista(QQuickItem* item) {
    QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    qreal opacidade = 1;
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        opacidade *= p->opacity();
        if (p != item && p->clip()) r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    }
    return opacidade > 0.01 ? r : QRectF();
}

// A notice never lies over a screen's title or a control: not over the card's title, nor, on
// the saved list opened right after a save, over the list's title and its Importar (where it
// used to sit), nor over the menu's random button or themes. It follows the user to the new
// screen's free place, a wrapped one too, at the default, the narrowest and a large window.
TEST(Avisos, ANoticeNeverCoversATitleOrAControl) {
    const QSize tamanhos[] = {{405, 720}, {300, 480}, {1280, 900}};
    const QString longo = QStringLiteral("Lista exportada: /home/usuario/Documentos/Promessas/promessas-2024-03-05-140700.txt");
    for (const QSize tamanho : tamanhos) {
        SCOPED_TRACE(testing::Message() << tamanho.width() << "x" << tamanho.height());
        Janela j;
        ASSERT_TRUE(j.w);
        j.w->resize(tamanho);
        esperar(100);
        ViewAdapter* v = j.vista();
        QQuickItem* aviso = porNome(j.w, QStringLiteral("aviso")).at(0);
        // The notice up on the screen now on top, and every visible title and Tab stop clear of it.
        // With no text, the save's own notice, shown again if a slow build has let it go by now.
        auto confere = [&](const char* onde, QString texto) {
            SCOPED_TRACE(onde);
            if (texto.isEmpty() && !aviso->isVisible()) texto = QStringLiteral("Promessa salva");
            if (!texto.isEmpty()) {
                j.app->driver().view()->notify(texto.toStdString());
                j.app->bridge().touched();
            }
            esperar(300);
            ASSERT_TRUE(aviso->isVisible());
            const QRectF caixa = aVista(aviso);
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(tamanho)).contains(caixa)) << caixa.y();
            int vistos = 0;
            cadaVisivel(j.w->contentItem(), [&](QQuickItem* item) {
                if (item == aviso || aviso->isAncestorOf(item)) return;
                const bool titulo = item->objectName() == QStringLiteral("tituloDaTela");
                if (!titulo && !item->activeFocusOnTab()) return;
                const QRectF r = aVista(item);
                if (r.isEmpty()) return;
                ++vistos;
                EXPECT_FALSE(r.intersects(caixa))
                    << (titulo ? "title " : "control ") << item->property("nome").toString().toStdString() << " at "
                    << r.y() << "-" << r.bottom() << ", notice at " << caixa.y() << "-" << caixa.bottom();
            });
            EXPECT_GE(vistos, 3) << "the screen's titles and controls were not found";
        };
        j.cartao();
        ASSERT_TRUE(v->press("btnSalvar"));
        confere("card, just saved", QString());
        ASSERT_TRUE(v->press("btnLista"));
        for (int i = 0; i < 1000 && porNome(j.w, QStringLiteral("caminhoDeVolta")).size() < 2; ++i) esperar();
        confere("saved list opened at once", QString());
        confere("saved list, a long notice", longo);
        ASSERT_TRUE(v->press("btnVoltarListaSalvar"));
        ASSERT_TRUE(v->press("btnPersonalizarFundos"));
        confere("pictures' sheet", QStringLiteral("Promessa salva"));
        v->back();
        v->back();
        for (int i = 0; i < 1000; ++i) {
            QObject* menu = j.w->findChild<QObject*>("menuCarregado");
            if (menu && menu->property("status").toInt() == 1) break;
            esperar();
        }
        ASSERT_EQ(v->screen(), QStringLiteral("menu"));
        confere("menu", QStringLiteral("Promessa salva"));
        confere("menu, a long notice", longo);
    }
}

// A share whose picture cannot be made opens no sheet; the user is told once the card is back,
// and a share that works says nothing of the kind.
TEST(Avisos, ASharePictureThatCannotBeMadeIsToldOnceTheCardIsBack) {
    for (const bool falha : {true, false}) {
        SCOPED_TRACE(falha ? "failing capture" : "working capture");
        Janela j;
        ASSERT_TRUE(j.w);
        ViewAdapter* v = j.vista();
        j.cartao();
        j.app->driver().Execute(falha ? "fail-capture on" : "fail-capture off", 1);
        ASSERT_TRUE(v->press("btnCompartilhar"));
        // Frame by frame, as the window's clock runs them, until the share has ended.
        for (int i = 0; i < 600 && (i < 30 || v->base() == "composing"); ++i) {
            j.app->bridge().frame(1);
            QCoreApplication::processEvents();
        }
        esperar(100);
        const bool told = v->notice().contains(QStringLiteral("Não foi possível preparar a imagem"));
        EXPECT_EQ(told, falha) << v->notice().toStdString();
        EXPECT_EQ(v->screen().toStdString(), falha ? "card" : "sheet");
    }
}

// The interstitial's texts stay whole inside the window, however narrow.
TEST(Avisos, TheInterstitialsTextsFitTheWindowAtEveryWidth) {
    Janela j;
    ASSERT_TRUE(j.w);
    AdMob* ad = j.app->driver().scene()->FindComponent<AdMob>();
    ASSERT_TRUE(ad);
    ad->RequestInterstitial();
    j.frames(200);
    ad->ShowInterstitial();
    j.frames(1);
    std::vector<QQuickItem*> blocos;
    for (int i = 0; i < 100 && (blocos = porNome(j.w, QStringLiteral("textoDoIntersticial"))).empty(); ++i) esperar();
    ASSERT_EQ(blocos.size(), 1u);
    for (const int largura : {405, 320, 300}) {
        SCOPED_TRACE(largura);
        j.w->resize(largura, 600);
        esperar(100);
        int textos = 0;
        for (QQuickItem* t : blocos[0]->childItems()) {
            if (!t->inherits("QQuickText")) continue;
            ++textos;
            const QRectF r = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
            EXPECT_GE(r.left(), 0) << t->property("text").toString().toStdString();
            EXPECT_LE(r.right(), largura) << t->property("text").toString().toStdString();
            EXPECT_LE(t->property("contentWidth").toReal(), t->width() + 0.5) << t->property("text").toString().toStdString();
        }
        EXPECT_EQ(textos, 2);
    }
}

// However short the window, the card never lies over the lower menu's buttons: it gets shorter
// and its text scrolls.
TEST(CartaoNaJanela, TheCardLeavesTheLowerMenuUncoveredInAShortWindow) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    esperar(900);
    for (const int altura : {720, 480, 400}) {
        SCOPED_TRACE(altura);
        j.w->resize(405, altura);
        esperar(300);
        std::vector<QQuickItem*> cartoes = porNome(j.w, QStringLiteral("cartaoAberto"));
        ASSERT_EQ(cartoes.size(), 1u);
        QQuickItem* cartao = cartoes[0];
        const QRectF c = cartao->mapRectToScene(QRectF(0, 0, cartao->width(), cartao->height()));
        int botoes = 0;
        cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
            const QString nome = i->property("nome").toString();
            if (nome == QStringLiteral("Salvar") || nome == QStringLiteral("Compartilhar")) {
                ++botoes;
                const QRectF b = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
                EXPECT_LE(c.bottom(), b.top()) << nome.toStdString() << " is under the card";
            }
        });
        EXPECT_EQ(botoes, 2);
    }
}

// At the window's narrowest the saved list's buttons all stay inside it, within its 12 px margins.
TEST(CartaoNaJanela, TheListsButtonsStayInsideTheWindowAtItsNarrowest) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.w->resize(300, 480);
    j.cartao();
    ViewAdapter* v = j.vista();
    v->press("btnSalvar");
    v->press("btnLista");
    std::vector<QQuickItem*> voltar;
    for (int i = 0; i < 1000 && (voltar = porNome(j.w, QStringLiteral("caminhoDeVolta"))).size() < 2; ++i) esperar();
    esperar(500);
    int botoes = 0;
    std::function<void(QQuickItem*)> olhar = [&](QQuickItem* i) {
        if (!i->isVisible()) return;
        if (!i->property("nome").toString().trimmed().isEmpty()) {
            ++botoes;
            const QRectF b = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            EXPECT_GE(b.left(), 12) << i->property("nome").toString().toStdString();
            EXPECT_LE(b.right(), 300 - 12) << i->property("nome").toString().toStdString();
        }
        for (QQuickItem* f : i->childItems()) olhar(f);
    };
    olhar(j.w->contentItem());
    EXPECT_GE(botoes, 7);  // two ways back, export, import, order, and a row's two
}

// The lower menu's three labels show whole at every width down to the window's narrowest,
// where they lose their icons and most of their margin instead of a cut "Compartil…".
TEST(CartaoNaJanela, TheLowerMenusLabelsShowWholeAtEveryWidth) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    esperar(900);
    for (const int largura : {300, 320, 363, 364, 405, 600}) {
        SCOPED_TRACE(largura);
        j.w->resize(largura, 720);
        esperar(300);
        int rotulos = 0;
        cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
            const QString texto = i->property("text").toString();
            if (i->inherits("QQuickText") && (texto == "Salvar" || texto == "Salvas" || texto == "Compartilhar")) {
                ++rotulos;
                EXPECT_FALSE(i->property("truncated").toBool()) << texto.toStdString() << " is cut";
            }
        });
        EXPECT_EQ(rotulos, 3);
    }
}

// On a large window the card grows to a cap, centred, with its type grown in step and still
// fitted; in a tall one it stops at half as tall again as wide, centred in the free height; the
// default and the narrowest windows keep their card.
TEST(CartaoNaJanela, TheCardGrowsToACapOnALargeWindowWithItsType) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    esperar(900);
    struct Caso {
        int largura, altura;
        qreal larguraCartao;  // expected
        bool maior;           // its type larger than the default window's
    };
    const Caso casos[] = {{405, 720, 373, false}, {300, 480, 268, false}, {1600, 1000, 600, true}, {700, 1400, 600, true}};
    qreal tamanhoPadrao = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.largura) + "x" + std::to_string(c.altura));
        j.w->resize(c.largura, c.altura);
        esperar(900);  // the card's slide
        std::vector<QQuickItem*> cartoes = porNome(j.w, QStringLiteral("cartaoAberto"));
        ASSERT_EQ(cartoes.size(), 1u);
        const QRectF r = cartoes[0]->mapRectToScene(QRectF(0, 0, cartoes[0]->width(), cartoes[0]->height()));
        EXPECT_DOUBLE_EQ(r.width(), c.larguraCartao);
        EXPECT_NEAR(r.center().x(), c.largura / 2.0, 0.5);
        EXPECT_LE(r.height(), r.width() * 1.5 + 0.5) << "a tower";
        QQuickItem* texto = j.cartaoVisivel();
        ASSERT_TRUE(texto);
        const QVariantMap ajuste = texto->property("ajuste").toMap();
        EXPECT_FALSE(ajuste.value("overflows").toBool());
        const qreal tamanho = ajuste.value("size").toReal();
        if (c.largura == 405) tamanhoPadrao = tamanho;
        if (c.maior) {
            EXPECT_GT(tamanho, tamanhoPadrao * 1.3);
        } else {
            EXPECT_LE(tamanho, 26);
        }
        // Centred in the room between the theme's title and the lower menu.
        QRectF titulo, salvar;
        cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
            const QRectF b = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            if (i->inherits("QQuickText") && i->property("text").toString() == j.vista()->property("theme").toString()) titulo = b;
            if (i->property("nome").toString() == QStringLiteral("Salvar")) salvar = b;
        });
        ASSERT_FALSE(titulo.isEmpty());
        ASSERT_FALSE(salvar.isEmpty());
        EXPECT_LE(r.bottom(), salvar.top());
        EXPECT_NEAR(r.top() - titulo.bottom(), salvar.top() - r.bottom(), 2) << "not centred in its room";
    }
}

// The pictures' grid puts four to a row at the default width and more on a wide window, so
// each stays the size of a thumbnail instead of a quarter of the window.
TEST(CartaoNaJanela, ThePicturesStayThumbnailsOnAWideWindow) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    ASSERT_TRUE(j.vista()->press("btnPersonalizarFundos"));
    const struct { int largura, porLinha; } casos[] = {{405, 4}, {300, 4}, {1600, 13}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.largura);
        j.w->resize(c.largura, 720);
        // The grid lays itself out again after a resize, in more than one pass on a slow build
        // (the sanitizers): the rows are read once two readings a moment apart agree.
        std::map<int, int> linhas, antes;  // row's top: pictures in it
        qreal maior = 0;
        for (int volta = 0; volta < 50; ++volta) {
            esperar(volta == 0 ? 500 : 100);
            antes = std::exchange(linhas, {});
            maior = 0;
            cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
                if (!i->inherits("QQuickImage") || !i->property("source").toString().contains("/fundos/") || !naTela(i, j.w)) return;
                ++linhas[int(std::lround(i->mapToScene(QPointF(0, 0)).y()))];
                maior = std::max(maior, i->width());
            });
            if (!linhas.empty() && linhas == antes) break;
        }
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.begin()->second, c.porLinha);
        EXPECT_LE(maior, 130) << "thumbnails as wide as " << maior;
    }
}

// Sobre's title stays clear of its Voltar at every width, centred where there is room.
TEST(CartaoNaJanela, SobresTitleStaysClearOfVoltar) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.vista()->openAbout();
    esperar(400);
    for (const int largura : {300, 320, 405, 800}) {
        SCOPED_TRACE(largura);
        j.w->resize(largura, 720);
        esperar(200);
        std::vector<QQuickItem*> titulos = porNome(j.w, QStringLiteral("tituloSobre"));
        ASSERT_EQ(titulos.size(), 1u);
        QQuickItem* voltar = nullptr;
        for (QQuickItem* i : porNome(j.w, QStringLiteral("caminhoDeVolta")))
            if (naTela(i, j.w)) voltar = i;
        ASSERT_TRUE(voltar);
        const QRectF t = titulos[0]->mapRectToScene(QRectF(0, 0, titulos[0]->width(), titulos[0]->height()));
        const QRectF v = voltar->mapRectToScene(QRectF(0, 0, voltar->width(), voltar->height()));
        EXPECT_GE(t.left(), v.right() + 8) << "the title runs into Voltar";
        EXPECT_LE(t.right(), largura - 8);
        if (largura >= 405) {
            EXPECT_NEAR(t.center().x(), largura / 2.0, 1);
        }
    }
}

// On a wide window the saved list keeps to one centred column of at most 720 px: a row's
// buttons stay beside its text instead of at the window's far edge.
TEST(CartaoNaJanela, TheSavedListKeepsToAColumnOnAWideWindow) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.listaComOCartao();
    for (const int largura : {405, 1600}) {
        SCOPED_TRACE(largura);
        j.w->resize(largura, 900);
        esperar(300);
        const qreal coluna = std::min(largura - 24, 720);
        const qreal esquerda = (largura - coluna) / 2;
        int botoes = 0;
        qreal direita = 0;
        cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
            if (i->property("nome").toString().trimmed().isEmpty() || !naTela(i, j.w)) return;
            ++botoes;
            const QRectF b = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            EXPECT_GE(b.left(), esquerda - 0.5) << i->property("nome").toString().toStdString();
            EXPECT_LE(b.right(), esquerda + coluna + 0.5) << i->property("nome").toString().toStdString();
            direita = std::max(direita, b.right());
        });
        EXPECT_GE(botoes, 7);
        EXPECT_GT(direita, esquerda + coluna - 30) << "the column is not used to its edge";
    }
}

// The remove confirmation keeps a dialog's width on a wide window, centred, with its two
// buttons inside it; in the default and narrowest windows it keeps its 24 px margins.
TEST(CartaoNaJanela, TheRemoveDialogKeepsADialogsWidthOnAWideWindow) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.listaComOCartao();
    j.vista()->pressRow(0, false);
    esperar(400);
    ASSERT_EQ(tela(j), "remove");
    const struct { int largura; qreal dialogo; } casos[] = {{405, 357}, {300, 252}, {1600, 440}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.largura);
        j.w->resize(c.largura, 720);
        esperar(300);
        std::vector<QQuickItem*> d = porNome(j.w, QStringLiteral("dialogoRemover"));
        ASSERT_EQ(d.size(), 1u);
        const QRectF r = d[0]->mapRectToScene(QRectF(0, 0, d[0]->width(), d[0]->height()));
        EXPECT_DOUBLE_EQ(r.width(), c.dialogo);
        EXPECT_NEAR(r.center().x(), c.largura / 2.0, 0.5);
        int botoes = 0;
        cadaVisivel(d[0], [&](QQuickItem* i) {
            if (i->property("nome").toString().isEmpty()) return;
            ++botoes;
            EXPECT_TRUE(r.contains(i->mapRectToScene(QRectF(0, 0, i->width(), i->height()))));
        });
        EXPECT_EQ(botoes, 2);
    }
}

// No screen shows a usual English word (the banner's badge read "AD"): every text in sight, on
// every screen a user meets, is Portuguese.
TEST(CartaoNaJanela, NoScreenShowsAnEnglishWord) {
    Janela j;
    ASSERT_TRUE(j.w);
    ViewAdapter* v = j.vista();
    const QRegularExpression ingles(
        QStringLiteral("\\b(AD|Ads?|Advert|Share|Save|Saved|Close|Back|Cancel|Open|Copy|Remove|Delete|Loading|Error|"
                       "Fonts?|Backgrounds?|Settings|About|Done|Sort|Newest|Oldest|List|Filter|File)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const struct {
        const char* tela;
        std::function<void()> chegar;
    } passos[] = {
        {"menu", [] {}},
        {"card", [&] { j.cartao(); esperar(700); }},
        {"backgrounds", [&] { v->press("btnPersonalizarFundos"); esperar(500); }},
        {"fonts", [&] { v->press("btnPersonalizarFontes"); esperar(500); }},
        {"sheet", [&] { v->back(); esperar(300); v->press("btnCompartilhar"); j.frames(250); esperar(500); }},
        {"list", [&] { v->back(); esperar(300); v->press("btnSalvar"); v->press("btnLista"); esperar(800); }},
        {"remove", [&] { v->pressRow(0, false); esperar(400); }},
        // Qt's own file dialog, its words from Qt's translations and the few they lack.
        {"list", [&] {
             v->back();
             esperar(300);
             QQuickItem* escolha = porNome(j.w, QStringLiteral("escolherArquivo")).at(0);
             QMetaObject::invokeMethod(escolha, "abrir");
             for (int i = 0; i < 1000 && !escolha->property("item").value<QObject*>(); ++i) esperar();
             esperar(500);
         }},
        {"about", [&] {
             QMetaObject::invokeMethod(porNome(j.w, QStringLiteral("escolherArquivo")).at(0)->property("item").value<QObject*>(), "close");
             esperar(300);
             v->openAbout();
             esperar(400);
         }},
    };
    int textos = 0;
    for (const auto& p : passos) {
        SCOPED_TRACE(p.tela);
        p.chegar();
        ASSERT_EQ(tela(j).toStdString(), p.tela);
        cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
            if (!i->inherits("QQuickText") || !naTela(i, j.w)) return;
            const QString texto = i->property("text").toString().remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            ++textos;
            EXPECT_FALSE(ingles.match(texto).hasMatch()) << texto.toStdString();
        });
    }
    EXPECT_GT(textos, 40);
}

// The share sheet lies whole between the window's top and the banner at every size, with and
// without the line that tells what the last option did: in a short window its preview gives up
// the height, never the title or an option.
TEST(CartaoNaJanela, TheShareSheetFitsAboveTheBannerAtEverySize) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    j.vista()->press("btnCompartilhar");
    j.frames(250);
    esperar(300);
    ASSERT_EQ(tela(j), "sheet");
    const struct { int largura, altura; } tamanhos[] = {{405, 720}, {300, 480}, {1600, 1000}};
    for (const bool comMensagem : {false, true}) {
        if (comMensagem) j.app->shareSheet().copyImage();
        for (const auto& t : tamanhos) {
            SCOPED_TRACE(std::to_string(t.largura) + "x" + std::to_string(t.altura) + (comMensagem ? " with its message" : ""));
            j.w->resize(t.largura, t.altura);
            esperar(600);  // the sheet's slide
            std::vector<QQuickItem*> folhas = porNome(j.w, QStringLiteral("folhaDePartilha"));
            ASSERT_EQ(folhas.size(), 1u);
            const QRectF f = folhas[0]->mapRectToScene(QRectF(0, 0, folhas[0]->width(), folhas[0]->height()));
            EXPECT_GE(f.top(), 0);
            EXPECT_LE(f.bottom(), t.altura - 50) << "over the banner";
            int opcoes = 0;
            cadaVisivel(folhas[0], [&](QQuickItem* i) {
                if (i->property("nome").toString().isEmpty()) return;
                ++opcoes;
                const QRectF b = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
                EXPECT_TRUE(f.contains(b)) << i->property("nome").toString().toStdString();
            });
            EXPECT_EQ(opcoes, 4);
        }
    }
}

// The pictures' grid decodes each thumbnail it builds at least at the size it is shown in the
// screen's pixels (the pictures are cropped to their cell), so a large window or a dense screen
// shows them sharp, and never much larger nor past 480 px. Run on a doubled screen too.
TEST(CartaoNaJanela, BackgroundThumbnailsAreDecodedAtTheSizeTheyAreShown) {
    Janela j;
    ASSERT_TRUE(j.w);
    ASSERT_TRUE(j.cartaoComFundos());
    for (const QSize tamanho : {QSize(405, 720), QSize(1200, 900)}) {
        SCOPED_TRACE(tamanho.width());
        j.w->resize(tamanho);
        std::vector<QQuickItem*> miniaturas;
        auto prontas = [&] {
            miniaturas.clear();
            int carregando = 0;
            cadaVisivel(j.w->contentItem(), [&](QQuickItem* i) {
                if (i->inherits("QQuickImage") && i->property("source").toString().contains("/fundos/")) {
                    miniaturas.push_back(i);
                    if (i->property("status").toInt() != 1) ++carregando;
                }
            });
            return !miniaturas.empty() && carregando == 0;
        };
        // Ready and still ready a moment later: a resize lays the grid out anew and its cells
        // decode again at their new size, which a slow build (the sanitizers) is still doing.
        auto assentadas = [&] {
            if (!prontas()) return false;
            esperar(300);
            return prontas();
        };
        for (int i = 0; i < 100 && !assentadas(); ++i) esperar(20);
        ASSERT_TRUE(prontas());
        for (QQuickItem* m : miniaturas) {
            const qreal dpr = j.w->devicePixelRatio();
            // The decoded pixels: Qt Quick gives an image's implicit size in the window's units.
            const qreal largura = m->implicitWidth() * dpr, altura = m->implicitHeight() * dpr;
            ASSERT_GT(altura, 0);
            // The decoded picture, scaled to cover the shown box, needs no enlarging...
            const qreal cobrir = std::max(m->width() * dpr, m->height() * dpr * 16 / 9);
            const qreal escala = std::max(m->width() * dpr / largura, m->height() * dpr / altura);
            EXPECT_LE(escala, 1.0) << "decoded " << largura << "x" << altura << " for " << m->width() << "x" << m->height();
            // ...and is no more than a step of 80 pixels larger than it needs to be.
            EXPECT_LE(largura, std::max(160.0, cobrir + 80)) << "for " << m->width() << "x" << m->height() << " at " << dpr;
            EXPECT_LE(largura, 480);
        }
    }
}

namespace {
// The first visible item that passes `f`, in the window's walk order.
QQuickItem* primeiroVisivel(QQuickWindow* w, const std::function<bool(QQuickItem*)>& f) {
    QQuickItem* achado = nullptr;
    cadaVisivel(w->contentItem(), [&](QQuickItem* i) {
        if (!achado && f(i)) achado = i;
    });
    return achado;
}

// The colour distance between two pixels of a grab.
int distancia(const QImage& img, QPoint a, QPoint b) {
    const QColor x = img.pixelColor(a), y = img.pixelColor(b);
    return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
}
}  // namespace

// On a doubled screen a button's rounded corners are drawn in the screen's pixels: their edge
// steps one pixel at a time, not in 2x2 blocks of a picture drawn for a plain screen and enlarged.
TEST(Densidade, ButtonCornersAreDrawnInTheScreensPixels) {
    Janela j;
    ASSERT_TRUE(j.w);
    const qreal dpr = j.w->devicePixelRatio();
    if (dpr < 2) GTEST_SKIP() << "run on a doubled screen (QT_SCALE_FACTOR=2)";
    QQuickItem* fundo = primeiroVisivel(j.w, [](QQuickItem* i) {
        return i->inherits("QQuickBorderImage") && i->property("source").toString().startsWith("image://cantos/") &&
               i->width() > 60 && i->height() > 40;
    });
    ASSERT_TRUE(fundo);
    const QImage tela = j.w->grabWindow();
    ASSERT_EQ(tela.width(), qRound(j.w->width() * dpr));
    const QPoint o = (fundo->mapToScene(QPointF(0, 0)) * dpr).toPoint();
    // The top left corner's 28x28 pixels: blocks of 2x2 pixels that are not all of one colour,
    // however the blocks are laid (the button may start between two pixels).
    int mistos = 1 << 30;
    for (const QPoint deslocado : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        int n = 0;
        for (int by = 0; by < 14; ++by)
            for (int bx = 0; bx < 14; ++bx) {
                const QPoint p = o - deslocado + QPoint(2 * bx, 2 * by);
                if (distancia(tela, p, p + QPoint(1, 0)) + distancia(tela, p, p + QPoint(0, 1)) +
                        distancia(tela, p, p + QPoint(1, 1)) > 0)
                    ++n;
            }
        mistos = std::min(mistos, n);
    }
    // A 14 pixel corner enlarged leaves five or so (where its colours round apart); drawn for
    // the screen, its curve crosses some thirty.
    EXPECT_GE(mistos, 15) << "the corner's edge moves in steps of two pixels";
}

// A picture background keeps the card's rounded corners on a dense screen: the picture's own
// rounding is in the screen's pixels, so it does not show in the corner past the card's edge.
TEST(Densidade, ThePictureBackgroundKeepsTheCardsCorners) {
    Janela j;
    ASSERT_TRUE(j.w);
    ASSERT_TRUE(j.cartaoComFundos());
    ViewAdapter* v = j.vista();
    esperar(300);
    ASSERT_TRUE(v->choose(true, 12));
    ASSERT_TRUE(v->back());
    j.frames(60);
    esperar(300);
    QQuickItem* figura = primeiroVisivel(j.w, [](QQuickItem* i) {
        return i->inherits("QQuickImage") && i->property("source").toString().startsWith("image://arredondado/") &&
               i->property("status").toInt() == 1;
    });
    ASSERT_TRUE(figura);
    const qreal dpr = j.w->devicePixelRatio();
    // Decoded at the card's size in the screen's pixels.
    EXPECT_NEAR(figura->implicitWidth() * dpr, std::ceil(figura->width()) * dpr, 1.0);
    if (dpr < 2) return;  // the pixel below is inside the corner's curve on a plainer screen
    const QImage tela = j.w->grabWindow();
    const QPoint o = (figura->mapToScene(QPointF(0, 0)) * dpr).toPoint();
    // Three pixels in from the corner of the card's box, the window's background shows, as it
    // does just outside the box; a picture rounded to 8 pixels instead of 16 covers that pixel.
    const int d = 3;
    EXPECT_LE(distancia(tela, o + QPoint(d, d), o + QPoint(-d, d)), 40) << "the picture shows past the card's corner";
    EXPECT_GT(distancia(tela, o + QPoint(d, d), o + QPoint(qRound(40 * dpr), qRound(40 * dpr))), 40)
        << "the point inside the card is the picture's colour";
}

// The share sheet's preview is decoded at the size it is shown in the screen's pixels, not kept
// as the whole 1920x1080 picture; the picture itself stays 1920x1080 whatever the screen.
TEST(Densidade, TheSharePreviewIsDecodedAtItsShownSize) {
    Janela j;
    ASSERT_TRUE(j.w);
    j.cartao();
    j.vista()->press("btnCompartilhar");
    j.frames(250);
    esperar(600);
    ASSERT_EQ(tela(j), "sheet");
    EXPECT_EQ(j.app->shareSheet().image().size(), QSize(1920, 1080));
    QQuickItem* previa = primeiroVisivel(j.w, [](QQuickItem* i) {
        return i->inherits("QQuickImage") && i->property("source").toString().startsWith("image://partilha/");
    });
    ASSERT_TRUE(previa);
    for (int i = 0; i < 100 && previa->property("status").toInt() != 1; ++i) esperar(20);
    const qreal dpr = j.w->devicePixelRatio();
    const QSizeF pixels = QSizeF(previa->implicitWidth(), previa->implicitHeight()) * dpr;
    const QSizeF caixa = QSizeF(previa->width(), previa->height()) * dpr;
    // Fitted: as wide as its box or as tall, and within it (a pixel either way for rounding).
    EXPECT_TRUE(std::abs(pixels.width() - caixa.width()) <= 2 || std::abs(pixels.height() - caixa.height()) <= 2)
        << pixels.width() << "x" << pixels.height() << " for a box of " << caixa.width() << "x" << caixa.height();
    EXPECT_LE(pixels.width(), caixa.width() + 2);
    EXPECT_LE(pixels.height(), caixa.height() + 2);
}

// The window's icon is the app's picture: whole at its own size, and scaled to a smaller size
// the window system asks for, with its colours (not a blank or default picture).
TEST(IconeDaJanela, IsTheAppsPictureAtEverySizeAsked) {
    Janela j;
    ASSERT_TRUE(j.w);
    const QImage picture(QString::fromStdString(contentFolder()) + "/icone.png");
    if (picture.isNull()) GTEST_SKIP() << "no icon in this build's content";
    const QIcon icon = j.w->icon();
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    EXPECT_EQ(icon.availableSizes().first(), picture.size());
    const QImage whole = icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(whole, picture.convertToFormat(QImage::Format_ARGB32));
    const QImage small = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(small.size(), QSize(32, 32));
    const QImage reference = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const QColor a = small.pixelColor(16, 16), b = reference.pixelColor(16, 16);
    EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
        << a.name().toStdString() << " against " << b.name().toStdString();
}
