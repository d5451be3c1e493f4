// The web app's one WebAssembly module: the headless driver's scene on browser services, the
// presentation layer over it, and the calls the page makes (plain C exports, see the end). The
// page lays out what the view says and sends the user's input back; no app logic lives on the
// page.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "headless/driver.h"
#include "look/row_look.h"
#include "platform/headless.h"
#include "platform/headless_share.h"
#include "presentation/view_model.h"
#include "saved/export_import.h"
#include "saved/lista_salva.h"
#include "web/assinatura_menu.h"
#include "web/servicos_web.h"

using namespace promessas;
namespace {

constexpr const char* kDataDir = "/dados";
constexpr const char* kProgram = "/promessas/bin/promessas-web";
constexpr const char* kContentDir = "/promessas/share/promessas";

// The file system is laid out as a desktop install, so the core finds its content folder as on
// desktop (beside the program named by /proc/self/exe): the program in /promessas/bin, the
// content folder (where the pictures' paths point) in /promessas/share/promessas, the data
// folder in /dados. Done once per module instance; a second App finds it there. Plain calls, one
// per folder: each goes through the toolchain's file system in JavaScript, at start, where a call
// that fails (a folder already there) costs a thrown error: /proc/self, which the toolchain makes,
// is only checked, and the link is made without asking first (an existing one is kept).
void montarArquivos() {
    for (const char* d : {kDataDir, "/promessas", "/promessas/bin", "/promessas/share", kContentDir})
        ::mkdir(d, 0777);  // an existing one is fine
    struct stat st {};
    for (const char* d : {"/proc", "/proc/self"})
        if (::stat(d, &st) != 0) ::mkdir(d, 0777);
    const int fd = ::open(kProgram, O_WRONLY | O_CREAT, 0755);
    if (fd >= 0) ::close(fd);
    ::symlink(kProgram, "/proc/self/exe");
}

// The page's side of the share picture and the invitation (app.js's window.promessasPagina).
EM_JS(void, paginaDesenharPartilha, (const char* path), {
    promessasPagina.desenharPartilha(UTF8ToString(path));
});
EM_JS(void, paginaConvidar, (const char* subject, const char* text), {
    promessasPagina.convidar(UTF8ToString(subject), UTF8ToString(text));
});

Json cor(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
Json cor(const look::Rgb& c) { return Json::array({c.r, c.g, c.b, 255}); }

// A saved row drawn as the window draws it: the group's muted colours, every text at 4.5:1 or
// better (the scene's own row colours are data, some of them unreadable on their background).
Json aparencia(const std::string& colourKey) {
    const look::RowLook a = look::rowLook(colourKey);
    return Json{{"fill", cor(a.fill)}, {"edge", cor(a.edge)}, {"passage", cor(a.passage)},
                {"reference", cor(a.reference)}, {"date", cor(a.date)}};
}

Json fundo(const Background& b) {
    const char* kinds[] = {"material", "picture", "solid"};
    return Json{{"kind", kinds[static_cast<int>(b.kind)]}, {"name", b.name}, {"path", b.path},
                {"color", cor(b.color)}, {"choice", b.choice}};
}

Json cartao(const CardView& c) {
    if (c.color.empty()) return nullptr;
    return Json{{"color", c.color}, {"object", c.object}, {"passage", c.passage}, {"reference", c.reference},
                {"font", c.font}, {"fontIndex", c.fontIndex}, {"passageColor", cor(c.passageColor)},
                {"referenceColor", cor(c.referenceColor)}, {"background", fundo(c.background)}, {"theme", c.theme}};
}

Json escolhas(const std::vector<ChoiceView>& list) {
    Json a = Json::array();
    for (auto& c : list)
        a.push_back(Json{{"index", c.index}, {"label", c.label}, {"picture", c.picture}, {"color", cor(c.color)},
                         {"font", c.font}, {"current", c.current}});
    return a;
}

// Rows [first, first + count) of the list on screen (clipped to it), as the page builds them.
Json linhasParaPagina(const View& v, std::size_t first, std::size_t count) {
    Json rows = Json::array();
    for (std::size_t i = first; i < v.rows.size() && i - first < count; ++i) {
        const RowView& r = v.rows[i];
        rows.push_back(Json{{"index", r.index}, {"passage", r.passage}, {"reference", r.reference},
                            {"date", r.date}, {"look", aparencia(r.color)}});
    }
    return rows;
}

// The groups of the view the page asked for (change flags), as one JSON object.
Json vistaParaPagina(const View& v, Changes groups) {
    Json j = Json::object();
    if (groups & (kChangeScreen | kChangeControls)) {
        j["screen"] = std::string(screenName(v.screen));
        j["base"] = std::string(screenName(v.base));
        j["controls"] = v.controls;
    }
    if (groups & kChangeCard) j["card"] = cartao(v.card);
    if (groups & kChangeTheme) j["theme"] = v.theme;
    // The rows themselves are read a few at a time (linhasParaPagina): a long list is never
    // copied whole for the page, which builds only the rows in view.
    if (groups & kChangeRows) j["rowCount"] = v.rows.size();
    if (groups & kChangeCounter) {
        j["counter"] = v.counter;
        j["newestFirst"] = v.newestFirst;
    }
    if (groups & kChangeChoices) {
        j["backgrounds"] = escolhas(v.backgrounds);
        j["fonts"] = escolhas(v.fonts);
        j["currentBackground"] = v.currentBackground;
        j["currentFont"] = v.currentFont;
    }
    if (groups & kChangeBanner) j["banner"] = Json{{"shown", v.banner.shown}, {"interstitial", v.banner.interstitial}};
    if (groups & kChangeNotice) j["notice"] = Json{{"text", v.notice.text}, {"serial", v.notice.serial}};
    if (groups & kChangeShare) j["share"] = cartao(v.share);
    if (groups & kChangeSheet) j["sheet"] = v.sheetPicture;
    if (groups & kChangeBackdrop) j["backdrop"] = v.backdrop;
    if (groups & kChangeListNote) j["listNote"] = v.listNote;
    if (groups & kChangeThemes) {
        Json t = Json::array();
        for (auto& th : v.themes)
            t.push_back(Json{{"object", th.object}, {"title", th.title}, {"color", th.color}, {"count", th.count},
                             {"group", th.color.empty() ? std::string() : groupTitle(th.color)}});
        j["themes"] = t;
    }
    return j;
}

class App {
public:
    App()
        : driver_([this] { return servicos(); }, DriverOutput{[this](std::string_view s) { out_ += s; }, {}},
                  DriverOutput{[this](std::string_view s) { err_ += s; }, {}}) {
        // The toolchain's file system starts with a umask of 0777, which would make every file
        // the core creates unreadable to itself; a desktop's usual mask instead.
        ::umask(022);
        montarArquivos();
        // The driver's own view, so that its `vista` and the page see one state.
        driver_.onSceneBuilt = [this] {
            view_ = driver_.view();
            view_->onChanged = [this](Changes c) {
                pendentes_ |= c;
                if (c & kChangeRows) juntarLinhas(view_->rowsChange());
            };
            pendentes_ = kChangeAll;
            linhasMudadas_.reset();  // a new scene: the page's rows are all to be made again
        };
    }

    void iniciar(double seed) {
        seed_ = static_cast<std::uint64_t>(seed);
        driver_.Start();
    }

    // The page's clock: runs the frames that real time asks for.
    void avancar(int ticks) {
        if (view_) view_->frame(ticks);
    }
    // The groups that changed since the last call (every action and frame refreshes the view).
    Changes mudancas() { return std::exchange(pendentes_, 0); }

    // The saved list as the file a user keeps, and a kept file merged back into it.
    std::string exportar() {
        auto* lista = driver_.scene() ? driver_.scene()->FindComponent<ListaSalva>() : nullptr;
        return lista ? exportSaved(lista->saveLoad) : std::string();
    }
    std::string importar(const std::string& bytes) {
        auto* lista = driver_.scene() ? driver_.scene()->FindComponent<ListaSalva>() : nullptr;
        Json r = Json::object();
        if (!lista) {
            r["status"] = "refused";
            r["message"] = "A lista não está pronta; tente de novo.";
            return r.dump();
        }
        ImportResult res = importIntoList(*lista, bytes);
        if (view_) view_->refresh();
        const char* status = res.status == ImportResult::Status::Imported ? "imported"
                             : res.status == ImportResult::Status::NotSaved ? "not-saved" : "refused";
        r["status"] = status;
        r["added"] = res.added;
        r["alreadyThere"] = res.alreadyThere;
        r["message"] = res.message;
        return r.dump();
    }
    // The rows' change given is the one since the page last read the rows.
    std::string vista(Changes groups) {
        if (!view_) return "{}";
        Json j = vistaParaPagina(view_->view(), groups);
        if (groups & kChangeRows) {
            if (linhasMudadas_)
                j["rowsChange"] = Json{{"first", linhasMudadas_->first}, {"removed", linhasMudadas_->removed},
                                       {"inserted", linhasMudadas_->inserted}};
            linhasMudadas_ = RowsChange{};
        }
        return j.dump();
    }
    std::string linhas(int first, int count) const {
        if (!view_ || first < 0 || count <= 0) return "[]";
        return linhasParaPagina(view_->view(), static_cast<std::size_t>(first), static_cast<std::size_t>(count)).dump();
    }
    // The signature of the menu's themes (web/assinatura_menu.h), to check the page's own menu by.
    std::string assinaturaMenu() const { return view_ ? menuSignature(view_->view().themes) : std::string(); }

    // Input; each returns what it did ("" when done, else why not).
    std::string pressionar(const std::string& name) { return resultado(view_->press(name)); }
    std::string tocar(const std::string& name) { return resultado(view_->tap(name)); }
    std::string linha(int index, bool remover) {
        return resultado(view_->pressRow(index, remover ? RowAction::Remove : RowAction::Share));
    }
    std::string escolher(bool fonte, int index) {
        return resultado(view_->choose(fonte ? ChoiceKind::Font : ChoiceKind::Background, index));
    }
    std::string voltar() {
        switch (view_->back()) {
            case BackResult::Moved: return "moved";
            case BackResult::Busy: return "busy";
            case BackResult::AtRoot: return "root";
        }
        return "root";
    }
    void sobre(bool open) { open ? view_->openAbout() : view_->closeAbout(); }
    void fecharFolha() { view_->closeShareSheet(); }
    void dispensarNota() { view_->dismissListNote(); }
    void avisar(const std::string& text) { view_->notify(text); }

    // The page finished drawing the share picture into the data folder.
    void capturaDesenhada(bool ok) {
        if (capture_) capture_->Drawn(ok);
    }

    // One read-only driver command on the live scene: {"ok":true,"out":LINE} or {"ok":false,"error":MESSAGE}.
    std::string comando(std::string line) {
        // A line may come with its end of line, as a script holds it; the driver reads it without.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        const std::string command = Driver::Uncommented(line);
        const std::string first = command.substr(0, command.find_first_of(" \t"));
        Json r = Json::object();
        // Over the driver's length cap the line is refused as a script's would be, blank or not.
        const bool tooLong = line.size() > Driver::kMaxLineBytes;
        if (first.empty() && !tooLong) {
            // A blank or comment-only line, which a script skips: it prints nothing.
            r["ok"] = true;
            r["out"] = "";
        } else if (tooLong || first == "dump" || first == "fields" || first == "settings" || first == "events" ||
                   first == "vista") {
            out_.clear();
            err_.clear();
            const bool ok = driver_.Execute(line, 1);
            std::string out = std::move(out_), err = std::move(err_);
            while (!out.empty() && out.back() == '\n') out.pop_back();
            while (!err.empty() && err.back() == '\n') err.pop_back();
            if (ok) {
                r["ok"] = true;
                r["out"] = out;
            } else {
                r["ok"] = false;
                r["error"] = err;
            }
            if (view_) view_->refresh();
        } else {
            r["ok"] = false;
            r["error"] = "promessas-headless: line 1: '" + first +
                         "' is not one of the read-only commands (dump, fields, settings, events, vista)";
        }
        return r.dump();
    }

private:
    // Adds the refresh's change of the rows to the one the page has not read yet: together they
    // replaced one stretch of the rows the page last read (both given on the list before each).
    void juntarLinhas(const RowsChange& b) {
        if (!linhasMudadas_) return;  // the page makes all its rows anew anyway
        RowsChange& a = *linhasMudadas_;
        if (a.removed == 0 && a.inserted == 0) {
            a = b;
            return;
        }
        const int first = std::min(a.first, b.first);
        const int end = std::max(a.first + a.inserted, b.first + b.removed);  // on the list between
        a = RowsChange{first, end + a.removed - a.inserted - first, end + b.inserted - b.removed - first};
    }

    static std::string resultado(InputResult r) {
        switch (r) {
            case InputResult::Done: return "";
            case InputResult::NoObject: return "no such object";
            case InputResult::NotShown: return "not shown";
            case InputResult::NotButton: return "not a button";
            case InputResult::NoSuchRow: return "no such row";
        }
        return "refused";
    }

    Services servicos() {
        HeadlessOptions o;
        o.dataDir = kDataDir;
        o.seed = seed_;
        Services s = makeHeadlessServices(o);
        // The page draws the share picture and sends the invitation; the rest is the headless set.
        auto capture = std::make_shared<WebCapture>(s.events, s.storage);
        capture->draw = [](const std::string& path) { paginaDesenharPartilha(path.c_str()); };
        for (auto& l : s.frameListeners)
            if (l == std::dynamic_pointer_cast<FrameListener>(s.capture)) l = capture;
        s.capture = capture;
        std::weak_ptr<WebCapture> weak = capture;
        s.failCapture = [weak](bool fail) {
            if (auto c = weak.lock()) c->SetFailing(fail);
        };
        capture_ = capture.get();
        auto bridge = std::make_shared<WebBridge>(s.events);
        bridge->invite = [](const std::string& subject, const std::string& text) {
            paginaConvidar(subject.c_str(), text.c_str());
        };
        s.bridge = bridge;
        return s;
    }

    std::string out_, err_;  // what the driver wrote for the current command
    std::uint64_t seed_ = 1;
    WebCapture* capture_ = nullptr;
    Driver driver_;
    ViewModel* view_ = nullptr;
    Changes pendentes_ = 0;
    // The rows replaced since the page last read them; none while the page has no rows of this scene.
    std::optional<RowsChange> linhasMudadas_;
};

}  // namespace

// The page's calls. Plain exports rather than generated bindings: those are built in JavaScript
// when the module starts, which costs more than the scene. Strings come in as UTF-8 bytes with
// their length; a string result stays in the module until the next call that returns one, its
// length given by promessas_tamanho (app.js's App wraps all of this).
namespace {
std::string retorno;
const char* devolver(std::string s) {
    retorno = std::move(s);
    return retorno.c_str();
}
std::string texto(const char* bytes, std::size_t n) { return n ? std::string(bytes, n) : std::string(); }
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE App* promessas_nova() { return new App(); }
EMSCRIPTEN_KEEPALIVE std::size_t promessas_tamanho() { return retorno.size(); }
EMSCRIPTEN_KEEPALIVE void promessas_iniciar(App* a, double seed) { a->iniciar(seed); }
EMSCRIPTEN_KEEPALIVE void promessas_avancar(App* a, int ticks) { a->avancar(ticks); }
EMSCRIPTEN_KEEPALIVE Changes promessas_mudancas(App* a) { return a->mudancas(); }
EMSCRIPTEN_KEEPALIVE const char* promessas_vista(App* a, Changes groups) { return devolver(a->vista(groups)); }
EMSCRIPTEN_KEEPALIVE const char* promessas_linhas(App* a, int first, int count) { return devolver(a->linhas(first, count)); }
EMSCRIPTEN_KEEPALIVE const char* promessas_assinatura_menu(App* a) { return devolver(a->assinaturaMenu()); }
EMSCRIPTEN_KEEPALIVE const char* promessas_pressionar(App* a, const char* s, std::size_t n) {
    return devolver(a->pressionar(texto(s, n)));
}
EMSCRIPTEN_KEEPALIVE const char* promessas_tocar(App* a, const char* s, std::size_t n) { return devolver(a->tocar(texto(s, n))); }
EMSCRIPTEN_KEEPALIVE const char* promessas_linha(App* a, int index, int remover) { return devolver(a->linha(index, remover != 0)); }
EMSCRIPTEN_KEEPALIVE const char* promessas_escolher(App* a, int fonte, int index) { return devolver(a->escolher(fonte != 0, index)); }
EMSCRIPTEN_KEEPALIVE const char* promessas_voltar(App* a) { return devolver(a->voltar()); }
EMSCRIPTEN_KEEPALIVE void promessas_sobre(App* a, int open) { a->sobre(open != 0); }
EMSCRIPTEN_KEEPALIVE void promessas_fechar_folha(App* a) { a->fecharFolha(); }
EMSCRIPTEN_KEEPALIVE void promessas_dispensar_nota(App* a) { a->dispensarNota(); }
EMSCRIPTEN_KEEPALIVE void promessas_avisar(App* a, const char* s, std::size_t n) { a->avisar(texto(s, n)); }
EMSCRIPTEN_KEEPALIVE int promessas_tempo_aviso(const char* s, std::size_t n) {
    return noticeMillis(texto(s, n), kNoticeShortestPageMs);
}
EMSCRIPTEN_KEEPALIVE void promessas_captura_desenhada(App* a, int ok) { a->capturaDesenhada(ok != 0); }
EMSCRIPTEN_KEEPALIVE const char* promessas_comando(App* a, const char* s, std::size_t n) { return devolver(a->comando(texto(s, n))); }
EMSCRIPTEN_KEEPALIVE const char* promessas_exportar(App* a) { return devolver(a->exportar()); }
EMSCRIPTEN_KEEPALIVE const char* promessas_importar(App* a, const char* s, std::size_t n) { return devolver(a->importar(texto(s, n))); }
}
