// The window by keyboard alone: Tab reaches the controls, Enter presses them, Escape goes back.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <set>
#include <memory>

#include "draw/controller.h"
#include "headless/driver.h"
#include "platform/scene.h"
#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/saved_files.h"
#include "qt/servicos_qt.h"
#include "qt/vista_qt.h"

using namespace promessas;

namespace {

void pump(int ms = 30) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void key(QQuickWindow* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QGuiApplication::sendEvent(w, &press);
    QGuiApplication::sendEvent(w, &release);
    pump();
}

}  // namespace

// A window on a fresh data folder, on its clock of its own, with the menu built.
struct Teclado : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<AppWindow> app;
    QQuickWindow* w = nullptr;

    void SetUp() override {
        WindowOptions o;
        o.headless.dataDir = dir.path().toStdString();
        o.seedGiven = true;
        o.manualClock = true;
        app = std::make_unique<AppWindow>(o);
        ASSERT_TRUE(app->open());
        w = app->window();
        w->requestActivate();
        // The menu is built just after the first frame.
        for (int i = 0; i < 1000 && !w->findChild<QObject*>("menuCarregado"); ++i) pump();
        QObject* menu = w->findChild<QObject*>("menuCarregado");
        ASSERT_TRUE(menu);
        for (int i = 0; i < 1000 && menu->property("status").toInt() != 1; ++i) pump();
        ASSERT_EQ(menu->property("status").toInt(), 1);
        pump(100);
    }

    // Pumps events until done() holds, for 30 s at the most.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000) pump(20);
        return done();
    }
    // The name of the control with the keys.
    std::string focusedName() const {
        return w->activeFocusItem() ? w->activeFocusItem()->property("nome").toString().toStdString() : std::string();
    }
    // The focus ring shown on a control: a loaded child that reaches past its edges.
    static QQuickItem* ringOf(QQuickItem* f) {
        if (!f) return nullptr;
        for (QQuickItem* c : f->childItems())
            if (c->inherits("QQuickLoader") && c->property("status").toInt() == 1 && c->width() > f->width()) return c;
        return nullptr;
    }
    // The list or grid an item lies in, if any.
    static QQuickItem* viewOf(QQuickItem* i) {
        for (; i; i = i->parentItem())
            if (i->inherits("QQuickItemView")) return i;
        return nullptr;
    }
    // The focused control lies wholly inside the visible part of its list, if it is in one.
    static bool inSight(QQuickItem* f) {
        QQuickItem* view = viewOf(f);
        if (!view || view == f) return true;
        const QRectF r = f->mapRectToItem(view, QRectF(0, 0, f->width(), f->height()));
        return r.top() >= -1 && r.bottom() <= view->height() + 1 && r.left() >= -1 && r.right() <= view->width() + 1;
    }
    // A saved list of n rows imported, in two alternating groups.
    bool importRows(int n) {
        QTemporaryDir fora;
        QString cols[4];
        for (int i = 0; i < n; ++i) {
            const QString sep = i ? QStringLiteral(",\n        ") : QStringLiteral("\n        ");
            cols[0] += sep + "\"Promessa " + QString::number(i) + "\"";
            cols[1] += sep + "\"(Salmos " + QString::number(i + 1) + ":1)\"";
            cols[2] += sep + (i % 2 ? "\"Azul\"" : "\"Verde\"");
            cols[3] += sep + "\"05/03/2024 - 14:07\"";
        }
        QFile f(fora.path() + "/lista.txt");
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QStringLiteral("{\n    \"passagem\": [%1\n    ],\n    \"versiculo\": [%2\n    ],\n    \"cor\": [%3\n    ],\n    \"data\": [%4\n    ]\n}\n")
                    .arg(cols[0], cols[1], cols[2], cols[3]).toUtf8());
        f.close();
        return app->savedFiles().importar(QUrl::fromLocalFile(f.fileName()));
    }
    // n rows imported, the list opened from a card, and Tab on until the keys are on the rows:
    // their list view, or null if Tab never got there.
    QQuickItem* keysOnSavedRows(int n) {
        ViewAdapter& v = app->vista();
        if (!importRows(n) || !v.press("tema_amorDeus") || !v.tap()) return nullptr;
        app->bridge().frame(90);
        if (!v.press("btnLista")) return nullptr;
        if (!waitFor([&] { return v.rows()->count() == n && w->activeFocusItem() && w->activeFocusItem()->isVisible(); })) return nullptr;
        pump(200);
        for (int i = 0; i < 12 && !viewOf(w->activeFocusItem()); ++i) key(w, Qt::Key_Tab);
        return viewOf(w->activeFocusItem());
    }
    // A keyboard user (Tab pressed once) with a theme's card out of its box.
    void keyboardUserWithACard() {
        key(w, Qt::Key_Tab);
        ASSERT_TRUE(app->vista().press("tema_amorDeus"));
        ASSERT_TRUE(app->vista().tap());
        app->bridge().frame(90);
        pump(300);
    }
};

TEST_F(Teclado, TabEnterAndEscapeWalkTheApp) {
    AppWindow& app = *this->app;

    // Shown as the scene has it: active in the hierarchy.
    auto shown = [&app](const char* name) {
        const SceneObject* o = app.driver().scene()->Find(name);
        return o && o->activeInHierarchy();
    };
    ASSERT_TRUE(shown("painelMenu"));
    // The first stop of Tab is the random theme; Enter selects it.
    key(w, Qt::Key_Tab);
    ASSERT_TRUE(w->activeFocusItem());
    key(w, Qt::Key_Return);
    EXPECT_TRUE(shown("painelPromessas"));
    EXPECT_FALSE(shown("painelMenu"));
    pump(100);

    // The box takes the focus with the panel; Enter opens it.
    Controller* controller = app.driver().scene()->FindComponent<Controller>();
    ASSERT_TRUE(controller);
    const ColorBindings* cb = bindingsForColor(controller->cor);
    ASSERT_TRUE(cb);
    for (int i = 0; i < 30 && !(w->activeFocusItem() && w->activeFocusItem()->objectName() == "caixa"); ++i) key(w, Qt::Key_Tab);
    ASSERT_TRUE(w->activeFocusItem());
    EXPECT_EQ(w->activeFocusItem()->objectName().toStdString(), "caixa") << "Tab never reached the box";
    key(w, Qt::Key_Return);
    EXPECT_EQ((controller->*cb->animacao)->TriggerCount("saindo"), 1) << "Tab and Enter never reached the box";

    // Escape goes back to the menu.
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(shown("painelMenu"));
    EXPECT_FALSE(shown("painelPromessas"));
}

// The theme buttons share one focus ring: it moves onto each one Tab reaches, and Enter on a
// theme draws that theme.
TEST_F(Teclado, TabReachesTheThemesWithTheirRingAndEnterDrawsOne) {
    AppWindow& app = *this->app;
    // The ring of the focused control: a loaded child that reaches past its edges.
    auto ringOn = [](QQuickItem* button) -> QQuickItem* {
        for (QQuickItem* c : button->childItems())
            if (c->inherits("QQuickLoader") && c->property("status").toInt() == 1 &&
                c->width() > button->width() && c->height() > button->height())
                return c;
        return nullptr;
    };
    key(w, Qt::Key_Tab);  // the random theme
    key(w, Qt::Key_Tab);  // the first theme of the first group
    QQuickItem* first = w->activeFocusItem();
    ASSERT_TRUE(first);
    const QString firstName = first->property("nome").toString();
    EXPECT_FALSE(firstName.isEmpty());
    EXPECT_TRUE(ringOn(first)) << "no focus ring on " << firstName.toStdString();
    key(w, Qt::Key_Tab);
    QQuickItem* second = w->activeFocusItem();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(ringOn(second)) << "the ring did not follow the focus";
    EXPECT_FALSE(ringOn(first)) << "the ring stayed behind";
    const std::string theme = second->property("nome").toString().toStdString();
    key(w, Qt::Key_Return);
    const SceneObject* panel = app.driver().scene()->Find("painelPromessas");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->activeInHierarchy());
    pump(100);
    EXPECT_EQ(app.vista().property("theme").toString().toStdString(), theme);
}

// Off the menu only the sections in view are kept: back on it, those are there at once and the
// rest (down to Sobre at the foot) is made again.
TEST_F(Teclado, BackOnTheMenuShowsWhatWasInViewAtOnceAndTheRestAgain) {
    auto find = [this](const QString& nome) -> QQuickItem* {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* i) {
            if (i->property("nome").toString() == nome) found = i;
            for (QQuickItem* c : i->childItems()) look(c);
        };
        look(w->contentItem());
        return found;
    };
    auto waitFor = [&](const QString& nome, bool there) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && (find(nome) != nullptr) != there) pump(20);
        return (find(nome) != nullptr) == there;
    };
    ASSERT_TRUE(waitFor(QStringLiteral("Sobre"), true)) << "the whole menu was never made";
    ASSERT_TRUE(app->vista().press("tema_amorDeus"));
    EXPECT_TRUE(waitFor(QStringLiteral("Sobre"), false)) << "the sections out of view are kept while the box is up";
    key(w, Qt::Key_Escape);
    QQuickItem* first = find(QStringLiteral("Aflição"));
    ASSERT_TRUE(first) << "the menu came back without the section that was in view";
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(waitFor(QStringLiteral("Sobre"), true)) << "the rest of the menu was not made again";
}

// At rest a theme button's colour is a shared picture; the pointer gives it a rectangle of its
// own that fades to the hover colour and comes back when the pointer leaves.
using MenuComPonteiro = Teclado;
TEST_F(MenuComPonteiro, AThemeButtonFadesToItsHoverColourAndBack) {
    QQuickItem* button = nullptr;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* i) {
        if (i->property("nome").toString() == QStringLiteral("Aflição")) button = i;
        for (QQuickItem* c : i->childItems()) find(c);
    };
    find(w->contentItem());
    ASSERT_TRUE(button);
    // Its own rectangle: one of the button's size, somewhere inside it.
    auto live = [button]() -> QQuickItem* {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* i) {
            if (i != button && i->inherits("QQuickRectangle") && i->width() == button->width()) found = i;
            for (QQuickItem* c : i->childItems()) look(c);
        };
        look(button);
        return found;
    };
    EXPECT_FALSE(live()) << "a resting button has no rectangle of its own";
    auto move = [this](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(w, &e);
    };
    const QColor rest = QColor(QStringLiteral("#a8161b"));
    move(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)));
    QQuickItem* r = live();
    ASSERT_TRUE(r);
    EXPECT_NE(r->property("color").value<QColor>(), rest.lighter(112)) << "the first hover jumped instead of fading";
    pump(300);
    EXPECT_EQ(r->property("color").value<QColor>(), rest.lighter(112));
    move(QPointF(2, 2));
    pump(300);
    EXPECT_EQ(r->property("color").value<QColor>(), rest);
}

// Closing a dialog, a sheet or Sobre by keyboard leaves the keys on a control of the screen
// below, never on the window's root (from where Tab would start over at the top); each overlay
// opens on its own control, and Enter of the keypad works as Return.
TEST_F(Teclado, AfterEachOverlayTheKeysGoOnInTheScreenBelow) {
    ViewAdapter& v = app->vista();
    auto wait = [this](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000) pump(20);
        return done();
    };
    auto onA = [this](const char* nome) {
        QQuickItem* f = w->activeFocusItem();
        return f && f->isVisible() && f->property("nome").toString() == QString::fromUtf8(nome);
    };
    auto onAControl = [this] {
        QQuickItem* f = w->activeFocusItem();
        return f && f->isVisible() && f->isEnabled() && f->activeFocusOnTab();
    };
    key(w, Qt::Key_Tab);  // a keyboard user
    ASSERT_TRUE(v.press("tema_amorDeus"));
    ASSERT_TRUE(v.tap());
    app->bridge().frame(90);
    pump(100);
    ASSERT_TRUE(v.press("btnSalvar"));
    ASSERT_TRUE(v.press("btnLista"));
    ASSERT_TRUE(wait([&] { return onA("Voltar"); })) << "the list did not take the focus";

    struct Passo {
        const char* tela;
        std::function<void()> abrir;
        const char* primeiro;  // the overlay's own first control, or "" for any
        int tecla;             // how it is closed
        const char* depois;
    };
    const Passo passos[] = {
        {"remove", [&] { v.pressRow(0, false); }, "Cancelar", Qt::Key_Escape, "list"},
        {"fonts", [&] { v.press("btnVoltarListaSalvar"); pump(100); v.press("btnPersonalizarFontes"); }, "Fechar", Qt::Key_Escape, "card"},
        {"backgrounds", [&] { v.press("btnPersonalizarFundos"); }, "Fechar", Qt::Key_Escape, "card"},
        {"about", [&] { v.openAbout(); }, "", Qt::Key_Enter, "card"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.tela);
        p.abrir();
        ASSERT_TRUE(wait([&] { return v.screen() == p.tela; }));
        if (*p.primeiro) {
            EXPECT_TRUE(wait([&] { return onA(p.primeiro); })) << "opened without its own control focused";
        } else {
            pump(300);
        }
        key(w, p.tecla);
        app->bridge().frame(1);
        ASSERT_TRUE(wait([&] { return v.screen() == p.depois; })) << v.screen().toStdString();
        EXPECT_TRUE(wait([&] { return onAControl(); }))
            << "the keys were left on " << (w->activeFocusItem() ? w->activeFocusItem()->metaObject()->className() : "nothing");
    }
}

// Each sheet and dialog over the card or the list opens with the keys on its own control, and
// that control shows the focus ring (dark outside, light inside) a keyboard user looks for.
TEST_F(Teclado, EachOverlayOpensOnAControlWithItsRing) {
    ViewAdapter& v = app->vista();
    keyboardUserWithACard();
    const struct {
        const char* tela;
        std::function<void()> abrir;
        const char* controle;
    } casos[] = {
        {"backgrounds", [&] { v.press("btnPersonalizarFundos"); }, "Fechar"},
        {"fonts", [&] { v.press("btnPersonalizarFontes"); }, "Fechar"},
        {"sheet", [&] { v.press("btnCompartilhar"); app->bridge().frame(250); }, "Copiar imagem"},
        {"remove", [&] { v.press("btnSalvar"); v.press("btnLista"); pump(500); v.pressRow(0, false); }, "Cancelar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tela);
        c.abrir();
        ASSERT_TRUE(waitFor([&] { return v.screen() == c.tela && focusedName() == c.controle; }));
        QQuickItem* f = w->activeFocusItem();
        QQuickItem* r = ringOf(f);
        ASSERT_TRUE(r) << "no ring on " << c.controle;
        const QRectF a = r->mapRectToItem(f, QRectF(0, 0, r->width(), r->height()));
        EXPECT_TRUE(a.contains(QRectF(0, 0, f->width(), f->height()))) << "the ring does not go round " << c.controle;
        key(w, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return v.screen() != c.tela; }));
        pump(200);
    }
}

// A passage too long for its card (a small window) is read to its end by keyboard too: the
// text that scrolls is a stop of Tab with its ring, and Down, Page Down, End and Home move it.
// A text that fits is no stop.
TEST_F(Teclado, APassageThatScrollsIsReadByKeyboard) {
    keyboardUserWithACard();
    pump(600);  // the card's slide
    auto leitura = [this]() -> QQuickItem* {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* i) {
            if (i->isVisible() && i->objectName() == "leituraDoCartao") found = i;
            for (QQuickItem* c : i->childItems()) look(c);
        };
        look(w->contentItem());
        return found;
    };
    QQuickItem* texto = leitura();
    ASSERT_TRUE(texto);
    QQuickItem* bloco = texto->parentItem();
    auto tabAte = [&](QQuickItem* alvo) {
        for (int i = 0; i < 12; ++i) {
            key(w, Qt::Key_Tab);
            if (w->activeFocusItem() == alvo) return true;
        }
        return false;
    };
    EXPECT_FALSE(tabAte(texto)) << "a text that fits took a stop of Tab";

    w->resize(300, 480);
    QString longo;
    for (int i = 0; i < 12; ++i) longo += QStringLiteral("Porque Deus amou o mundo de tal maneira que deu o seu Filho. ");
    bloco->setProperty("passagem", longo);
    pump(300);
    ASSERT_TRUE(texto->property("interactive").toBool()) << "the long text fits: no scrolling to try";
    ASSERT_TRUE(tabAte(texto)) << "Tab never reached the text that scrolls";
    bool anel = false;
    for (QQuickItem* c : bloco->childItems())
        if (c->inherits("QQuickLoader") && c->property("status").toInt() == 1 && c->width() > texto->width()) anel = true;
    EXPECT_TRUE(anel) << "no ring round the text";
    const struct { int tecla; const char* onde; } passos[] = {
        {Qt::Key_Down, "moved"}, {Qt::Key_End, "end"}, {Qt::Key_Home, "top"}, {Qt::Key_PageDown, "moved"}, {Qt::Key_Up, "moved"}};
    for (const auto& p : passos) {
        SCOPED_TRACE(p.tecla);
        const qreal antes = texto->property("contentY").toReal();
        key(w, p.tecla);
        const qreal y = texto->property("contentY").toReal();
        if (std::string_view(p.onde) == "end") {
            EXPECT_TRUE(texto->property("atYEnd").toBool());
        } else if (std::string_view(p.onde) == "top") {
            EXPECT_EQ(y, 0);
        } else {
            EXPECT_NE(y, antes);
        }
        EXPECT_GE(y, 0);
        EXPECT_LE(y, texto->property("contentHeight").toReal() - texto->height() + 0.5);
    }
    EXPECT_EQ(w->activeFocusItem(), texto) << "the keys left the text";
}

// The import dialog opened by keyboard keeps the keys: Tab walks its own controls, and the
// window does not pull the focus back onto the list under it.
TEST_F(Teclado, TheImportDialogKeepsTheKeys) {
    ViewAdapter& v = app->vista();
    keyboardUserWithACard();
    ASSERT_TRUE(v.press("btnSalvar"));
    ASSERT_TRUE(v.press("btnLista"));
    ASSERT_TRUE(waitFor([&] { return v.screen() == "list" && focusedName() == "Voltar"; }));
    for (int i = 0; i < 12 && focusedName() != "Importar…"; ++i) key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Importar…");
    auto naLista = [this] {
        for (QQuickItem* i = w->activeFocusItem(); i; i = i->parentItem())
            if (QString::fromLatin1(i->metaObject()->className()).startsWith("ListaSalvas")) return true;
        return false;
    };
    key(w, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w->activeFocusItem() && !naLista(); })) << "the dialog never took the keys";
    for (int i = 0; i < 4; ++i) {
        pump(200);
        EXPECT_FALSE(naLista()) << "the keys went back to the list under the dialog, on " << focusedName();
        key(w, Qt::Key_Tab);
    }
    key(w, Qt::Key_Escape);
}

// Tab and the arrows walk long lists (thirty saved rows, the fonts, the pictures) with the
// focused control always in sight: the list follows the focus.
TEST_F(Teclado, LongListsKeepTheKeyboardFocusInView) {
    ViewAdapter& v = app->vista();
    auto wait = [](const std::function<bool()>& done) { return waitFor(done); };
    QQuickItem* list = keysOnSavedRows(30);
    ASSERT_TRUE(list) << "Tab never reached the saved rows";
    for (int i = 0; i < 12; ++i) key(w, Qt::Key_Down);
    pump(400);
    key(w, Qt::Key_Tab);
    QQuickItem* share = w->activeFocusItem();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->property("nome").toString(), QStringLiteral("Compartilhar"));
    EXPECT_EQ(list->property("currentIndex").toInt(), 12);
    EXPECT_TRUE(inSight(share)) << "the current row's button is out of sight";

    ASSERT_TRUE(v.press("btnVoltarListaSalvar"));
    pump(200);
    for (const char* sheet : {"btnPersonalizarFontes", "btnPersonalizarFundos"}) {
        SCOPED_TRACE(sheet);
        if (v.screen() != "card") key(w, Qt::Key_Escape);
        ASSERT_TRUE(wait([&] { return v.screen() == "card"; }));
        ASSERT_TRUE(v.press(sheet));
        ASSERT_TRUE(wait([&] { return w->activeFocusItem() && w->activeFocusItem()->property("nome").toString() == "Fechar"; }));
        pump(300);
        int inLists = 0;
        for (int i = 0; i < 30; ++i) {
            key(w, Qt::Key_Tab);
            pump(60);
            QQuickItem* f = w->activeFocusItem();
            ASSERT_TRUE(f);
            if (viewOf(f)) ++inLists;
            EXPECT_TRUE(inSight(f)) << "Tab " << i + 1 << " left the focus out of sight: "
                                    << f->mapRectToItem(viewOf(f), QRectF(0, 0, f->width(), f->height())).top() << " in "
                                    << (viewOf(f) ? viewOf(f)->height() : 0.0) << ", " << f->property("nome").toString().toStdString();
        }
        EXPECT_GT(inLists, 20);
    }
}

// A notice makes room for itself at the foot of the menu or the saved list; the control a
// keyboard user is on stays in sight with its ring: Convidar, at the menu's end, pressed by
// Enter, and the button of a saved row at the list's lower edge.
TEST_F(Teclado, ANoticeLeavesTheFocusedControlInSight) {
    QQuickItem* aviso = nullptr;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* i) {
        if (i->objectName() == QStringLiteral("aviso")) aviso = i;
        for (QQuickItem* c : i->childItems()) find(c);
    };
    find(w->contentItem());
    ASSERT_TRUE(aviso);
    auto clear = [&](QQuickItem* f) {
        ASSERT_TRUE(f);
        ASSERT_TRUE(waitFor([&] { return aviso->isVisible() && aviso->opacity() == 1; }));
        pump(100);
        EXPECT_TRUE(inSight(f)) << f->property("nome").toString().toStdString() << " out of sight at "
                                << f->mapRectToItem(viewOf(f), QRectF(0, 0, f->width(), f->height())).bottom() << " in "
                                << viewOf(f)->height();
        EXPECT_TRUE(ringOf(f)) << "no focus ring";
        const QRectF a = aviso->mapRectToScene(QRectF(0, 0, aviso->width(), aviso->height()));
        EXPECT_FALSE(f->mapRectToScene(QRectF(0, 0, f->width(), f->height())).intersects(a));
    };
    for (int i = 0; i < 300 && focusedName() != "Convidar amigos"; ++i) key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Convidar amigos");
    key(w, Qt::Key_Return);
    clear(w->activeFocusItem());
    pump(1600);

    QQuickItem* list = keysOnSavedRows(8);
    ASSERT_TRUE(list) << "Tab never reached the saved rows";
    // Down until the list scrolls and the current row sits on its lower edge, then onto its Compartilhar.
    for (int i = 0; i < 8; ++i) {
        key(w, Qt::Key_Down);
        pump(100);
        QQuickItem* row = list->property("currentItem").value<QQuickItem*>();
        if (row && row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height())).bottom() > list->height() - 2) break;
    }
    key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Compartilhar");
    app->driver().view()->notify("Promessa salva");
    app->bridge().touched();
    clear(w->activeFocusItem());
}

// Records the addresses the app asks the desktop to open, instead of opening them.
struct Abertos : QObject {
    Q_OBJECT
public:
    QStringList urls;
    Abertos() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "abrir");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abrir");
    }
    ~Abertos() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
public slots:
    void abrir(const QUrl& url) { urls << url.toString(); }
};

// Sobre by keyboard alone: its Sobre button opens it, Tab reaches each link of the credit with
// its ring and in view, Enter or Space opens it, and closing leaves the keys on Sobre again.
TEST_F(Teclado, SobreByKeyboardOpensItsLinksAndGivesTheFocusBackToItsButton) {
    ViewAdapter& v = app->vista();
    Abertos abertos;
    auto wait = [this](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000) pump(20);
        return done();
    };
    auto focused = [this] { return w->activeFocusItem() ? w->activeFocusItem()->property("nome").toString() : QString(); };
    auto onVoltar = [this] { return w->activeFocusItem() && w->activeFocusItem()->objectName() == "caminhoDeVolta"; };
    // A loaded ring that reaches past the link's stop (a wrapped link has one a line).
    auto ringOn = [](QQuickItem* f) {
        for (QQuickItem* c : f->childItems())
            if (c->inherits("QQuickLoader") && c->property("status").toInt() == 1 && (c->x() < 0 || c->y() < 0)) return true;
        return false;
    };
    for (int i = 0; i < 200 && focused() != "Sobre"; ++i) key(w, Qt::Key_Backtab);  // the menu's last control
    ASSERT_EQ(focused().toStdString(), "Sobre") << "Tab never reached Sobre";
    QQuickItem* sobre = w->activeFocusItem();
    for (const int fechar : {int(Qt::Key_Escape), int(Qt::Key_Space)}) {
        SCOPED_TRACE(fechar);
        key(w, Qt::Key_Return);
        ASSERT_TRUE(wait([&] { return v.screen() == "about" && onVoltar(); }));
        pump(200);
        abertos.urls.clear();
        const struct { QString nome, url; } elos[] = {
            {"sites.google.com/site/biblialivre", "http://sites.google.com/site/biblialivre"},
            {"creativecommons.org/licenses/by/3.0/br", "https://creativecommons.org/licenses/by/3.0/br/"},
        };
        for (const auto& elo : elos) {
            key(w, Qt::Key_Tab);
            QQuickItem* f = w->activeFocusItem();
            ASSERT_TRUE(f);
            EXPECT_EQ(focused().toStdString(), elo.nome.toStdString());
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->role(), QAccessible::Link);
            EXPECT_TRUE(ringOn(f)) << "no ring on " << elo.nome.toStdString();
            const QRectF r = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
            EXPECT_GT(r.width(), 40);
            EXPECT_GE(r.top(), 62);  // below the header, in sight
            EXPECT_LE(r.bottom(), w->height());
            key(w, fechar == Qt::Key_Space ? Qt::Key_Space : Qt::Key_Return);
        }
        EXPECT_EQ(abertos.urls, QStringList({elos[0].url, elos[1].url}));
        key(w, Qt::Key_Tab);
        EXPECT_TRUE(onVoltar()) << "Tab goes round Sobre's own controls";
        if (fechar == Qt::Key_Space) key(w, Qt::Key_Space);
        else key(w, fechar);
        ASSERT_TRUE(wait([&] { return v.screen() == "menu"; }));
        EXPECT_TRUE(wait([&] { return w->activeFocusItem() == sobre; })) << "the keys were left on " << focused().toStdString();
    }
}

// A link of Sobre's credit that wraps (a narrow window) shows its focus ring round every line
// of its words, not only the first: each point of the text that is the link lies in a ring.
TEST_F(Teclado, ALinkThatWrapsHasItsRingRoundEachOfItsLines) {
    key(w, Qt::Key_Tab);  // a keyboard user
    app->vista().openAbout();
    ASSERT_TRUE(waitFor([&] { return w->activeFocusItem() && w->activeFocusItem()->objectName() == "caminhoDeVolta"; }));
    int quebrados = 0;
    for (const int largura : {405, 300}) {
        SCOPED_TRACE(largura);
        w->resize(largura, 720);
        pump(300);
        for (int elo = 0; elo < 2; ++elo) {
            key(w, Qt::Key_Tab);
            pump(100);
            QQuickItem* f = w->activeFocusItem();
            ASSERT_TRUE(f);
            QQuickItem* texto = f->parentItem();
            ASSERT_TRUE(texto && texto->inherits("QQuickText"));
            const QString url = f->property("nome").toString();
            std::vector<QRectF> aneis;
            for (QQuickItem* c : f->childItems())
                if (c->inherits("QQuickLoader") && c->property("status").toInt() == 1)
                    aneis.push_back(c->mapRectToItem(texto, QRectF(0, 0, c->width(), c->height())));
            ASSERT_FALSE(aneis.empty()) << "no ring on " << url.toStdString();
            std::set<int> linhas;
            for (qreal y = 1; y < texto->height(); y += 3)
                for (qreal x = 1; x < texto->width(); x += 3) {
                    QString aqui;
                    QMetaObject::invokeMethod(texto, "linkAt", Q_RETURN_ARG(QString, aqui), Q_ARG(qreal, x), Q_ARG(qreal, y));
                    if (!aqui.contains(url)) continue;
                    linhas.insert(int(y / (texto->height() / texto->property("lineCount").toInt())));
                    EXPECT_TRUE(std::any_of(aneis.begin(), aneis.end(), [&](const QRectF& r) { return r.contains(x, y); }))
                        << url.toStdString() << " at " << x << "," << y << " is outside its ring";
                }
            EXPECT_EQ(aneis.size(), linhas.size()) << url.toStdString() << ": one ring a line";
            if (linhas.size() > 1) ++quebrados;
        }
        key(w, Qt::Key_Tab);  // round to Voltar
    }
    EXPECT_GE(quebrados, 1) << "no link wrapped at the narrowest width";
}

// The share sheet by keyboard alone: it opens on its first option with the ring, Tab and
// Shift+Tab go round its four options only, Enter presses one (and says what it did), Escape
// or Fechar closes it, and the keys go back to the Compartilhar that opened it (the card's or a
// saved row's).
TEST_F(Teclado, TheShareSheetIsWalkedPressedAndLeftByKeyboard) {
    ViewAdapter& v = app->vista();
    keyboardUserWithACard();
    for (int i = 0; i < 20 && focusedName() != "Compartilhar"; ++i) key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Compartilhar");
    QQuickItem* compartilhar = w->activeFocusItem();
    key(w, Qt::Key_Return);
    ASSERT_EQ(v.screen().toStdString(), "composing");
    app->bridge().frame(250);
    ASSERT_TRUE(waitFor([&] { return v.screen() == "sheet" && focusedName() == "Copiar imagem"; })) << "the sheet opened on " << focusedName();
    EXPECT_TRUE(ringOf(w->activeFocusItem())) << "no ring on the sheet's first option";

    const std::string ordem[] = {"Copiar imagem", "Abrir no visualizador", "Salvar em Imagens", "Fechar"};
    for (int i = 1; i <= 8; ++i) {
        key(w, Qt::Key_Tab);
        EXPECT_EQ(focusedName(), ordem[i % 4]) << "Tab " << i;
        ASSERT_TRUE(w->activeFocusItem());
        EXPECT_TRUE(ringOf(w->activeFocusItem())) << focusedName();
    }
    key(w, Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), ordem[3]) << "Shift+Tab goes round the other way";
    key(w, Qt::Key_Tab);
    key(w, Qt::Key_Enter);
    EXPECT_EQ(app->shareSheet().property("message").toString().toStdString(), "Imagem copiada.");
    EXPECT_EQ(focusedName(), "Copiar imagem") << "a press keeps the keys where they were";

    key(w, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return v.screen() == "card"; }));
    EXPECT_TRUE(waitFor([&] { return w->activeFocusItem() == compartilhar; })) << "the keys were left on " << focusedName();

    // The same from a saved row's Compartilhar: Fechar leaves the keys on that row's button.
    ASSERT_TRUE(v.press("btnSalvar"));
    ASSERT_TRUE(v.press("btnLista"));
    ASSERT_TRUE(waitFor([&] { return v.screen() == "list" && focusedName() == "Voltar"; }));
    pump(200);
    for (int i = 0; i < 12 && focusedName() != "Compartilhar"; ++i) key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Compartilhar") << "Tab never reached the row's Compartilhar";
    QQuickItem* daLinha = w->activeFocusItem();
    key(w, Qt::Key_Space);
    app->bridge().frame(250);
    ASSERT_TRUE(waitFor([&] { return v.screen() == "sheet" && focusedName() == "Copiar imagem"; })) << "the sheet opened on " << focusedName();
    for (int i = 0; i < 3; ++i) key(w, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Fechar");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return v.screen() == "list"; }));
    EXPECT_TRUE(waitFor([&] { return w->activeFocusItem() == daLinha; })) << "the keys were left on " << focusedName();
}

TEST(Argumentos, BadArgumentsAreRefusedWithAReason) {
    struct Caso {
        QStringList args;
        bool ok;
        const char* motivo;
    };
    const Caso casos[] = {
        {{"promessas"}, true, ""},
        {{"promessas", "--seed", "12", "--now", "2024-03-05 14:07", "--script", "s.txt", "--screenshot-dir", "x"}, true, ""},
        {{"promessas", "--seed", "doze"}, false, "--seed"},
        {{"promessas", "--seed"}, false, "--seed"},
        {{"promessas", "--now", "amanhã"}, false, "--now"},
        {{"promessas", "--data-dir", ""}, false, "--data-dir"},
        {{"promessas", "--script"}, false, "--script"},
        {{"promessas", "--cor"}, false, "--cor"},
    };
    for (const Caso& c : casos) {
        QString error;
        bool help = false;
        auto o = parseWindowOptions(c.args, error, help);
        EXPECT_EQ(o.has_value(), c.ok) << c.args.join(' ').toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.contains(c.motivo)) << error.toStdString();
        }
    }
    // --help and --version are answered before anything else is read.
    for (const char* flag : {"--help", "--version"}) {
        QString error;
        bool help = false, version = false;
        auto o = parseWindowOptions({"promessas", "--seed", "doze", flag}, error, help, &version);
        EXPECT_TRUE(o.has_value()) << flag;
        EXPECT_EQ(help, std::string_view(flag) == "--help");
        EXPECT_EQ(version, std::string_view(flag) == "--version");
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "teclado_test.moc"
