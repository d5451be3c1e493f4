#include "presentation/view_model.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "catalogue/catalogo.h"
#include "catalogue/menu.h"
#include "draw/controller.h"
#include "draw/fundos_compartilhar.h"
#include "platform/headless_share.h"
#include "platform/scene.h"
#include "saved/lista_salva.h"
#include "share/compartilhar.h"

namespace promessas {

namespace {

// The order here is the order of View::controls, and the constructor matches search results to
// these names by position. They are literals, so the string_views kept in the cache stay valid for
// the whole run.
const char* const kControlNames[] = {
    "tema_aleatorio", "btnConvidar", "caixinha", "btnVoltar", "btnSalvar", "btnLista", "btnCompartilhar",
    "btnPersonalizarFundos", "btnPersonalizarFontes", "btnVoltarLista", "btnVoltarListaSalvar", "btnOrdem",
    "btnRemoverConfirma", "btnCancelarRemover", "corSolida1000", "corSolida1001", "corSolida1002",
    "corSolida1003", "corSolida1004",
};

// Null counts as hidden, so callers can pass an unset scene pointer without testing it first.
bool shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// What a user can press: shown, and not drawn at zero size (the saved list shrinks to nothing
// while a row's share runs, its rows still active under it).
bool reachable(const SceneObject* o) {
    if (!shown(o)) return false;
    for (; o; o = o->parent())
        if (o->scale().x == 0 || o->scale().y == 0) return false;
    return true;
}

// Accepts a null object and gives null when the child or its label is absent, so lookups such as
// labelOf(sel, 0) need no test before the call.
const TextLabel* labelOf(const SceneObject* o, std::size_t child) {
    const SceneObject* c = o ? o->child(child) : nullptr;
    return c ? c->Get<TextLabel>() : nullptr;
}

// A press that keeps the personalisation sheet open: the openers and its own choices.
bool keepsPersonalisation(std::string_view name) {
    // Matches by prefix: "corSolida1003" is cut to its first 9 characters and equals "corSolida".
    // substr clamps the length, so a name shorter than the prefix compares unequal instead of
    // throwing.
    for (std::string_view p : {"btnPersonalizar", "corSolida", "localInstanciar"})
        if (name.substr(0, p.size()) == p) return true;
    return false;
}

Json colorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

std::string groupTitle(std::string_view color) {
    static constexpr std::pair<std::string_view, std::string_view> kTitles[] = {
        {"Vermelho", "Grupo vermelho"}, {"Laranja", "Grupo laranja"}, {"Verde", "Grupo verde"},
        {"Roxo", "Grupo roxo"},         {"Azul", "Grupo azul"},
    };
    for (const auto& [key, title] : kTitles)
        if (key == color) return std::string(title);
    return std::string(color);
}

std::string shareTheme(const CardView& shared, const CardView& drawn) {
    if (shared.color.empty()) return {};
    if (shared.color == drawn.color && shared.reference == drawn.reference) return drawn.theme;
    for (const Tema& t : temas())
        if (t.color == shared.color && std::find(t.references.begin(), t.references.end(), shared.reference) != t.references.end())
            return t.title;
    return {};
}

int noticeMillis(std::string_view text, int shortestMs) {
    // A UTF-16 unit for every character but those past U+FFFF (a four-byte sequence), which
    // take two; continuation bytes add nothing.
    std::int64_t units = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    const std::int64_t ms = std::max<std::int64_t>(shortestMs, units * 65);
    return static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max()));
}

std::string_view screenName(ScreenId s) {
    switch (s) {
        case ScreenId::Menu: return "menu";
        case ScreenId::Box: return "box";
        case ScreenId::CardOut: return "card";
        case ScreenId::List: return "list";
        case ScreenId::RemoveConfirm: return "remove";
        case ScreenId::Backgrounds: return "backgrounds";
        case ScreenId::Fonts: return "fonts";
        case ScreenId::ShareComposing: return "composing";
        case ScreenId::ShareSheet: return "sheet";
        case ScreenId::About: return "about";
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here. With no
    // default case, a compiler can warn when a new screen is added without a name.
    return "menu";
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<std::string_view>& ViewModel::kControls() {
    static const std::vector<std::string_view> v(std::begin(kControlNames), std::end(kControlNames));
    return v;
}

// Lookups that stay valid for the scene's life, and what is costly to read again.
struct ViewModel::Cache {
    Controller* controller = nullptr;
    ListaSalva* lista = nullptr;
    FundosCompartilhar* fComp = nullptr;
    Menu* menu = nullptr;
    std::vector<std::pair<std::string_view, SceneObject*>> controls;
    std::vector<SceneObject*> solids;  // corSolida1000…1004
    std::vector<ThemeView> themes;
    std::vector<std::pair<SceneObject*, SceneObject*>> themeButtons;  // button, count label
    // Rows are read again only when the row objects or their order change.
    std::vector<const SceneObject*> rowObjects;
    std::uint64_t rowRebuilds = 0;  // a rebuilt row may reuse a freed row's address
    bool rowsReversed = false;
    // The rows themselves live once, in the view: read() takes the view's rows over and
    // updates them in place (rowsInView: they are those of rowObjects).
    bool rowsInView = false;
    bool rowsChanged = false;  // the last read changed them (rowsChange_ says how)
    std::size_t backgroundCopies = 0, fontCopies = 0;
    // The card last seen out of the box: the drawn one. A share hides it from the panel while
    // the share card is composed, so the view's card is empty by then.
    CardView drawn;
};

// Does the name searches once, then takes pending notices before the first read() so that the
// initial view already carries them.
ViewModel::ViewModel(Scene& scene) : scene_(scene), cache_(std::make_unique<Cache>()) {
    Cache& c = *cache_;
    c.controller = scene.FindComponent<Controller>();
    c.lista = scene.FindComponent<ListaSalva>();
    c.fComp = scene.FindComponent<FundosCompartilhar>();
    c.menu = scene.FindComponent<Menu>();
    // Every name in one walk of the scene rather than a search each.
    std::vector<const Tema*> temas;
    for (int g = 0; g < 5; ++g)
        for (int i = 0; i < kTemasPorGrupo[g]; ++i)
            if (const Tema* t = temaPorIndice(g, i)) temas.push_back(t);
    // The names list below holds views into these strings, so the vector is complete before a view
    // is taken. Growing it afterwards could move the strings and leave those views dangling.
    std::vector<std::string> botoes;
    botoes.reserve(temas.size());
    for (const Tema* t : temas) botoes.push_back("tema_" + t->stem);
    std::vector<std::string_view> names(std::begin(kControlNames), std::end(kControlNames));
    // This name is also among the controls; the second entry gives the theme buttons a fixed
    // layout in the result. With 19 controls, found[0] to found[18] are the controls, found[19] is
    // the random button and found[20] is the first theme.
    names.push_back("tema_aleatorio");
    names.insert(names.end(), botoes.begin(), botoes.end());
    const std::vector<SceneObject*> found = scene.FindEach(names);
    const std::size_t nControls = std::size(kControlNames);
    for (std::size_t k = 0; k < nControls; ++k) {
        SceneObject* o = found[k];
        if (o) c.controls.emplace_back(kControlNames[k], o);
        // The solid colour buttons are listed twice: as controls, and here as the source for
        // backgroundOf() and the background choices.
        if (o && std::string_view(kControlNames[k]).substr(0, 9) == "corSolida") c.solids.push_back(o);
    }
    if (SceneObject* random = found[nControls]) c.themeButtons.emplace_back(random, random->FindChild("Aleatorio"));
    // A theme without a button in the scene is skipped, so positions in themeButtons need not
    // match those in temas. The count label may be null; read() allows for that.
    for (std::size_t k = 0; k < temas.size(); ++k)
        if (SceneObject* b = found[nControls + 1 + k]) c.themeButtons.emplace_back(b, b->FindChild(temas[k]->label));
    takeCoreNotices();  // what loading the saved list had to say
    // Calls read() directly rather than refresh(): there is no earlier view to compare with and no
    // listener yet.
    view_ = read();
}

ViewModel::~ViewModel() {
    // The callback set in attach() captures this, so it has to be cleared before the object goes.
    // The service is dereferenced here, so it must still exist, or have been detached with
    // attach() beforehand.
    if (sheetService_) sheetService_->onImageShared = nullptr;
}

void ViewModel::attach(HeadlessShareSheet* sheet, HeadlessAds* ads) {
    // The previous service is unhooked before the pointer is replaced, otherwise it would keep
    // calling into this object. Passing the same sheet again also works, because the callback is
    // set anew below.
    if (sheetService_) sheetService_->onImageShared = nullptr;
    sheetService_ = sheet;
    ads_ = ads;
    if (sheetService_) sheetService_->onImageShared = [this](const std::string& path) { openShareSheet(path); };
    refresh();
}

namespace {

// Tells the kinds of background apart by which material object the surface holds, not by name. The
// personalised material means Picture, a solid button's material means Solid, and anything else
// stays Material with choice -1.
Background backgroundOf(const Surface* s, const FundosCompartilhar* fComp, const std::vector<SceneObject*>& solids) {
    Background b;
    const Material* m = s ? s->material.get() : nullptr;
    if (!m) {
        b.color = Color{0, 0, 0, 0};  // no material: nothing of its own to draw
        return b;
    }
    b.name = m->name;
    b.color = m->color;
    if (m->mainPicture) b.path = m->mainPicture->path;
    // A single material serves all the picture backgrounds, so the material says only that a
    // picture was chosen. Which one it was comes from finding its picture in fundosCompartilhar,
    // where the position is the choice: the picture at position 7 gives choice 7.
    if (fComp && fComp->personalizado.get() == m) {
        b.kind = Background::Kind::Picture;
        if (m->mainPicture) {
            b.name = m->mainPicture->name;
            const auto& pics = fComp->fundosCompartilhar;
            for (std::size_t i = 0; i < pics.size(); ++i)
                if (pics[i] == m->mainPicture) b.choice = static_cast<int>(i);
        }
        return b;
    }
    // A solid choice takes the button's id, such as 1002, rather than a position, so it matches
    // the index that choose() accepts.
    for (SceneObject* o : solids)
        if (auto* f = o->Get<BtnFundos>(); f && f->corSolida.get() == m) {
            b.kind = Background::Kind::Solid;
            b.choice = f->id;
        }
    return b;
}

// Compares font pointers, not family names, and returns the first match. A null font, a missing
// component or a font outside the list gives -1.
int fontIndexOf(const FontPtr& f, const FundosCompartilhar* fComp) {
    if (!f || !fComp) return -1;
    for (std::size_t i = 0; i < fComp->fontes.size(); ++i)
        if (fComp->fontes[i] == f) return static_cast<int>(i);
    return -1;
}

// The card must not be null, as its name and surface are read without a test. Either label may be
// null, which leaves the matching fields at their defaults.
CardView cardOf(const SceneObject* card, std::string_view color, const TextLabel* passage, const TextLabel* reference,
                const FundosCompartilhar* fComp, const std::vector<SceneObject*>& solids) {
    CardView v;
    v.color = std::string(color);
    v.object = card->name();
    if (passage) {
        v.passage = passage->text;
        v.passageColor = passage->color;
        if (passage->font) v.font = passage->font->family;
        v.fontIndex = fontIndexOf(passage->font, fComp);
    }
    if (reference) {
        v.reference = reference->text;
        v.referenceColor = reference->color;
    }
    v.background = backgroundOf(card->Get<Surface>(), fComp, solids);
    return v;
}

}  // namespace

namespace {

// Relies on the fixed child order of a row: 0 background, 1 passage, 2 reference, 3 the buttons
// (share, then remove), 4 date. The index and colour key come from the share button, since the
// labels do not carry them. A part that is absent leaves its field at the default.
RowView rowOf(const SceneObject* row) {
    RowView r;
    const SceneObject* buttons = row->child(3);
    const SceneObject* share = buttons ? buttons->child(0) : nullptr;
    if (auto* bc = share ? share->Get<BtnCompartilhar>() : nullptr) {
        r.index = bc->posicao;
        r.color = bc->cor;
    }
    if (const SceneObject* bg = row->child(0))
        if (auto* img = bg->Get<Image>()) r.background = img->color;
    // The comma joins both assignments into one statement, so the if guards the colour as well as
    // the text. Splitting them without braces would dereference a null label.
    if (auto* t = labelOf(row, 1)) r.passage = t->text, r.passageColor = t->color;
    if (auto* t = labelOf(row, 2)) r.reference = t->text, r.referenceColor = t->color;
    if (auto* t = labelOf(row, 4)) r.date = t->text, r.dateColor = t->color;
    return r;
}

}  // namespace

// Rows that read the same as before stay as they are: the longest common run at the front,
// then at the back. Only the rows between are replaced, and the old ones among them are freed
// before the new ones are read, so a rebuilt list of many rows (reopening it) never holds two
// generations of rows.
void ViewModel::updateRows(std::vector<RowView>& rows, const std::vector<const SceneObject*>& objects) {
    // Example: old rows A B C D, new rows A C D. The front run stops at first = 1 with C pending,
    // the back run matches D and then C, so tail = 2. That gives removed = 4 - 1 - 2 = 1 and
    // inserted = 3 - 1 - 2 = 0: one row leaves at position 1.
    const std::size_t n = objects.size(), m = rows.size();
    std::size_t first = 0;
    std::optional<RowView> pending;  // the first row that differed, kept rather than read twice
    // An equal row still takes the new one's place: it holds the texts the scene holds now,
    // and the old texts go.
    while (first < n && first < m) {
        RowView r = rowOf(objects[first]);
        if (r != rows[first]) {
            pending = std::move(r);
            break;
        }
        rows[first] = std::move(r);
        ++first;
    }
    std::size_t tail = 0;
    // Both limits subtract the front run, so no row is counted at both ends. From A A to A, first
    // is 1 and n - first is 0, so the loop does not start and one removal is reported.
    while (tail < m - first && tail < n - first) {
        RowView& old = rows[m - 1 - tail];
        // The back run has reached the row where the front run stopped. That row was already read
        // into pending, so it is compared and moved from there.
        if (pending && n - 1 - tail == first) {
            if (*pending != old) break;
            old = std::move(*pending);
            pending.reset();
        } else {
            RowView r = rowOf(objects[n - 1 - tail]);
            if (r != old) break;
            old = std::move(r);
        }
        ++tail;
    }
    // What neither run covered is the changed middle. Either number may be zero: a plain append
    // has removed = 0 and a plain deletion has inserted = 0.
    const std::size_t removed = m - first - tail, inserted = n - first - tail;
    rowsChange_ = RowsChange{static_cast<int>(first), static_cast<int>(removed), static_cast<int>(inserted)};
    cache_->rowsChanged = removed > 0 || inserted > 0;
    // With nothing removed or inserted the rows already read the same, and the loops above have
    // swapped in the current texts.
    if (!cache_->rowsChanged) return;
    // The old rows in between go first, then the new ones are read into their place.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(first + removed));
    // Swapping with an empty vector releases the storage, which clear() or erase() would keep.
    if (rows.empty()) std::vector<RowView>().swap(rows);  // its array too, before a new one is made
    if (n == 0) return;
    std::vector<RowView> middle;
    middle.reserve(inserted);
    for (std::size_t k = first; k < first + inserted; ++k) {
        // If the back run used up pending, it also reached first, so inserted is 0 and this loop
        // does not run. Here pending therefore still holds the row for position first, whenever
        // there was one.
        if (pending && k == first)
            middle.push_back(std::move(*pending));
        else
            middle.push_back(rowOf(objects[k]));
    }
    if (rows.empty())
        rows.swap(middle);  // a list opened for the first time: no second array of rows
    else
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(middle.begin()),
                    std::make_move_iterator(middle.end()));
}

View ViewModel::read() {
    Cache& c = *cache_;
    View v;
    Controller* ctl = c.controller;

    for (auto& [name, o] : c.controls)
        if (shown(o)) v.controls.emplace_back(name);

    // Which card is out: the group whose card has left the box on the promise panel. It stays
    // out while the box view is hidden for a share or covered by the list.
    const ColorBindings* out = nullptr;
    if (ctl && shown(ctl->painelPromessas)) {
        for (const auto& b : kColorBindings) {
            const Animator* a = ctl->*b.animacao;
            if (a && a->state == "saindo" && (ctl->*b.card) && (ctl->*b.card)->active()) out = &b;
        }
    }
    if (ctl) {
        if (out) {
            SceneObject* card = ctl->*out->card;
            v.card = cardOf(card, out->key, labelOf(card, 0), labelOf(card, 1), c.fComp, c.solids);
        }
        // The drawn theme: a random draw keeps its group and theme index, a chosen one its key.
        const Tema* tema = nullptr;
        if (ctl->categoria == "Aleatorio")
            tema = temaPorIndice(ctl->random, ctl->random2);
        else if (!ctl->categoria.empty())
            tema = temaPorChave(ctl->cor, ctl->categoria);
        if (tema) v.theme = tema->title;
        if (out) {
            v.card.theme = v.theme;
            c.drawn = v.card;
        }
        if (ctl->fundo && ctl->fundo->picture) v.backdrop = ctl->fundo->picture->path;
    }

    // The share card on screen while a share is composed.
    const bool composing = ctl && ctl->anim_compartilhar && ctl->anim_compartilhar->GetBool("compartilhar") &&
                           shown(ctl->painelCompartilhar);
    if (composing)
        for (const auto& b : kColorBindings)
            if (SceneObject* comp = ctl->*b.comp; shown(comp)) {
                v.share = cardOf(comp, b.key, ctl->*b.compPassagem, ctl->*b.compReferencia, c.fComp, c.solids);
                // Not styled yet: the share card looks like its group's card.
                if (v.share.background.name.empty())
                    if (SceneObject* card = ctl->*b.card)
                        v.share.background = backgroundOf(card->Get<Surface>(), c.fComp, c.solids);
                v.share.theme = shareTheme(v.share, c.drawn);
                break;
            }

    // Saved rows, in screen order, updated in place in the rows last shown (see updateRows).
    v.rows = std::move(view_.rows);
    c.rowsChanged = false;
    if (ctl && ctl->listaAdicionada) {
        SceneObject* list = ctl->listaAdicionada;
        const auto* layout = list->Get<ListLayout>();
        const bool reversed = layout && layout->reversed;
        const std::uint64_t rebuilds = c.lista ? c.lista->rebuilds : 0;
        // Compared where they lie: a second array of a long list's rows only when they changed.
        const SceneObject::Children children = list->children();
        const bool sameObjects = std::equal(children.begin(), children.end(), c.rowObjects.begin(), c.rowObjects.end(),
                                            [](const std::unique_ptr<SceneObject>& a, const SceneObject* b) { return a.get() == b; });
        if (!sameObjects || reversed != c.rowsReversed || rebuilds != c.rowRebuilds || !c.rowsInView) {
            std::vector<const SceneObject*> objects;
            if (sameObjects) {
                objects.swap(c.rowObjects);
            } else {
                std::vector<const SceneObject*>().swap(c.rowObjects);  // the old array goes before the new one is made
                objects.reserve(children.size());
                for (auto& child : children) objects.push_back(child.get());
            }
            if (reversed) std::reverse(objects.begin(), objects.end());
            updateRows(v.rows, objects);
            if (reversed) std::reverse(objects.begin(), objects.end());
            c.rowObjects = std::move(objects);
            c.rowsReversed = reversed;
            c.rowRebuilds = rebuilds;
        }
        c.rowsInView = true;
        v.newestFirst = reversed;
    } else {
        c.rowsInView = false;
        if (!v.rows.empty()) {
            rowsChange_ = RowsChange{0, static_cast<int>(v.rows.size()), 0};
            c.rowsChanged = true;
            std::vector<RowView>().swap(v.rows);
        }
    }
    if (c.lista && c.lista->qtd_promessas) v.counter = c.lista->qtd_promessas->text;
    v.lastWriteFailed = c.lista && !c.lista->ultimaGravacao();

    // Personalisation choices: the solid colours, then the picture buttons made so far.
    if (c.fComp) {
        const SceneObject* sel = ctl ? ctl->selecionado : nullptr;
        const Background current = backgroundOf(sel ? sel->Get<Surface>() : nullptr, c.fComp, c.solids);
        const TextLabel* selPassage = labelOf(sel, 0);
        const int font = selPassage ? fontIndexOf(selPassage->font, c.fComp) : -1;
        auto add = [&](SceneObject* o) {
            auto* f = o->Get<BtnFundos>();
            if (!f) return;
            ChoiceView ch;
            ch.index = f->id;
            if (auto* b = o->Get<Button>()) ch.label = b->label();
            if (auto* img = o->Get<Image>()) {
                ch.color = img->color;
                if (img->picture) ch.picture = img->picture->path;
            }
            if (auto* t = labelOf(o, 0)) ch.sample = t->text;
            ch.current = current.choice == ch.index;
            v.backgrounds.push_back(std::move(ch));
        };
        for (SceneObject* o : c.solids) add(o);
        if (c.fComp->localInstanciarFundos)
            for (auto& o : c.fComp->localInstanciarFundos->children()) add(o.get());
        if (c.fComp->localInstanciarFontes)
            for (auto& o : c.fComp->localInstanciarFontes->children()) {
                auto* f = o->Get<BtnFontes>();
                if (!f) continue;
                ChoiceView ch;
                ch.index = f->id;
                if (auto* b = o->Get<Button>()) ch.label = b->label();
                if (auto* t = labelOf(o.get(), 0)) {
                    if (t->font) ch.font = t->font->family;
                    ch.sample = t->text;
                }
                ch.current = font >= 0 && ch.index == font;
                v.fonts.push_back(std::move(ch));
            }
        v.currentBackground = current.choice;
        v.currentFont = font;
    }

    for (auto& [button, count] : c.themeButtons) {
        ThemeView t;
        t.object = button->name();
        if (auto* b = button->Get<Button>()) {
            t.title = b->label();
            if (b->handlerName() != "Btn_SelecionarAleatorio") t.color = b->handlerName().substr(std::string_view("Btn_Selecionar").size());
        }
        if (auto* l = count ? count->Get<TextLabel>() : nullptr) t.count = l->text;
        v.themes.push_back(std::move(t));
    }

    if (ctl && ctl->menuInferior) v.lowerMenuOpen = ctl->menuInferior->GetBool("menu");
    if (ctl && ctl->versiculoDeletar) v.removing = ctl->versiculoDeletar->text;

    if (ads_) {
        v.banner.shown = ads_->visibleBanners() > 0;
        v.banner.interstitial = ads_->interstitialShowing();
    }
    v.notice = notice_;
    v.listNote = listNote_;
    v.sheetPicture = sheet_;

    // The screen, from the top of the stack down.
    const bool panel = ctl && shown(ctl->painelPromessas);
    const bool list = ctl && shown(ctl->promessasSalvas) && ctl->promessasSalvas->scale().x != 0;
    if (personalising_ && (!panel || list)) personalising_ = false;
    ScreenId base = ScreenId::Menu;
    if (composing)
        base = ScreenId::ShareComposing;
    else if (ctl && shown(ctl->painelRemover))
        base = ScreenId::RemoveConfirm;
    else if (list)
        base = ScreenId::List;
    else if (personalising_ && shown(ctl->perso_fundos))
        base = ScreenId::Backgrounds;
    else if (personalising_ && shown(ctl->perso_fontes))
        base = ScreenId::Fonts;
    else if (panel)
        base = out ? ScreenId::CardOut : ScreenId::Box;
    v.base = base;
    v.screen = about_ ? ScreenId::About : !sheet_.empty() ? ScreenId::ShareSheet : base;
    return v;
}

bool ViewModel::takeCoreNotices() {
    Notices* n = scene_.services().notices.get();
    // The revision number avoids emptying the queue when nothing has been posted since the last
    // call.
    if (!n || n->Revision() == noticesSeen_) return false;
    noticesSeen_ = n->Revision();
    const std::vector<UserNotice> pending = n->Take();
    // Notices about the saved list are kept apart from the choice below, so the lasting note is
    // set even when another notice is shown. The last one wins.
    for (const UserNotice& x : pending)
        if (x.savedList) listNote_ = x.text;
    if (pending.empty()) return false;
    // One at a time on screen: the latest failure if there is one, else the latest news.
    const UserNotice* pick = &pending.back();
    // Runs to the end on purpose, so the latest error wins. For error A, news B, error C the pick
    // is C; for error A, news B it is A.
    for (const UserNotice& x : pending)
        if (IsError(x.kind)) pick = &x;
    notice_.text = pick->text;
    notice_.kind = noticeKindName(pick->kind);
    notice_.error = IsError(pick->kind);
    ++notice_.serial;
    return true;
}

// Takes notices before reading, so a notice posted by the last action belongs to this view. A
// listener is called only when something differs.
Changes ViewModel::refresh() {
    takeCoreNotices();
    View next = read();
    const View& old = view_;
    Changes ch = kChangeNone;
    if (next.screen != old.screen || next.base != old.base) ch |= kChangeScreen;
    if (next.controls != old.controls || next.lowerMenuOpen != old.lowerMenuOpen) ch |= kChangeControls;
    if (next.removing != old.removing) ch |= kChangeScreen;
    if (next.card != old.card) ch |= kChangeCard;
    if (next.theme != old.theme) ch |= kChangeTheme;
    // The rows are not compared here, because read() has already moved them out of view_. The flag
    // and rowsChange_ stand in for the comparison.
    if (cache_->rowsChanged)
        ch |= kChangeRows;
    else
        rowsChange_ = {};
    if (next.counter != old.counter || next.newestFirst != old.newestFirst || next.lastWriteFailed != old.lastWriteFailed)
        ch |= kChangeCounter;
    if (next.backgrounds != old.backgrounds || next.fonts != old.fonts || next.currentBackground != old.currentBackground ||
        next.currentFont != old.currentFont)
        ch |= kChangeChoices;
    if (next.banner != old.banner) ch |= kChangeBanner;
    if (next.notice != old.notice) ch |= kChangeNotice;
    if (next.listNote != old.listNote) ch |= kChangeListNote;
    if (next.share != old.share) ch |= kChangeShare;
    if (next.sheetPicture != old.sheetPicture) ch |= kChangeSheet;
    if (next.backdrop != old.backdrop) ch |= kChangeBackdrop;
    if (next.themes != old.themes) ch |= kChangeThemes;
    view_ = std::move(next);
    // Called after view_ is replaced, so a listener that asks for view() or rowsChange() sees the
    // new state.
    if (ch && onChanged) onChanged(ch);
    return ch;
}

// Zero or negative ticks still run one frame of zero length, which lets pending scene work settle
// without time passing. Ten ticks are ten frames of one tick, not one long frame.
Changes ViewModel::frame(std::int64_t ticks) {
    if (ticks <= 0) scene_.Frame(0);
    for (std::int64_t i = 0; i < ticks; ++i) scene_.Frame(1);
    return refresh();
}

// Opens or closes the personalisation state according to what was pressed, then runs a frame of
// zero length. It does not refresh; callers do that afterwards.
void ViewModel::afterInput(std::string_view pressed) {
    if (pressed == "btnPersonalizarFundos" || pressed == "btnPersonalizarFontes")
        personalising_ = true;
    else if (!keepsPersonalisation(pressed))
        personalising_ = false;
    scene_.Frame(0);
}

InputResult ViewModel::press(std::string_view name) {
    SceneObject* o = scene_.Find(name);
    if (!o) return InputResult::NoObject;
    if (!reachable(o)) return InputResult::NotShown;
    auto* b = o->Get<Button>();
    if (!b) return InputResult::NotButton;
    // A press behind an overlay dismisses it first, as a tap outside a sheet does.
    about_ = false;
    sheet_.clear();
    b->Press();
    // Choices are reached by the button's own name or its place in a list: judge by the object.
    std::string key(o->name());
    if (SceneObject* p = o->parent(); p && (p->name() == "localInstanciarFundos" || p->name() == "localInstanciarFontes"))
        key = p->name();
    afterInput(key);
    // The core's word comes first: a save that could not be written is not confirmed.
    if (!takeCoreNotices()) {
        if (b->handlerName() == "Btn_Salvar") notify("Promessa salva");
        if ((b->handlerName() == "Btn_SetaFundo" || b->handlerName() == "Btn_Fontes") && cache_->controller &&
            shown(cache_->controller->fundosComp))
            if (auto* t = labelOf(cache_->controller->fundosComp, 0)) notify(t->text);
    }
    refresh();
    return InputResult::Done;
}

InputResult ViewModel::tap(std::string_view name) {
    SceneObject* o = scene_.Find(name);
    if (!o) return InputResult::NoObject;
    if (!reachable(o)) return InputResult::NotShown;
    auto* t = o->Get<TapArea>();
    if (!t) return InputResult::NotButton;
    about_ = false;
    sheet_.clear();
    t->Tap();
    afterInput(o->name());
    refresh();
    return InputResult::Done;
}

InputResult ViewModel::pressRow(int index, RowAction action) {
    ListaSalva* lista = cache_->lista;
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // value.
    if (!lista || index < 0 || static_cast<std::size_t>(index) >= lista->instanciados.size())
        return InputResult::NoSuchRow;
    SceneObject* row = lista->instanciados[static_cast<std::size_t>(index)];
    SceneObject* buttons = row ? row->child(3) : nullptr;
    SceneObject* button = buttons ? buttons->child(action == RowAction::Share ? 0 : 1) : nullptr;
    if (!button || row->parent() == nullptr) return InputResult::NoSuchRow;
    // The row's path by child index: copies share their template's names.
    std::size_t at = 0;
    for (auto& c : row->parent()->children()) {
        if (c.get() == row) break;
        ++at;
    }
    // The path counts children from 0: the share button of a third row is "/#2/#3/#0" under the
    // list, the remove button "/#2/#3/#1". Going through press() applies the same visibility
    // checks and follow-up as any other button.
    return press(row->parent()->name() + "/#" + std::to_string(at) + "/#3/#" + (action == RowAction::Share ? "0" : "1"));
}

InputResult ViewModel::choose(ChoiceKind kind, int index) {
    FundosCompartilhar* f = cache_->fComp;
    if (!f) return InputResult::NoSuchRow;
    // Solid colours are scene objects named after their id, so 1002 becomes "corSolida1002" and
    // needs no search.
    if (kind == ChoiceKind::Background && index >= 1000) return press("corSolida" + std::to_string(index));
    SceneObject* parent = kind == ChoiceKind::Background ? f->localInstanciarFundos : f->localInstanciarFontes;
    if (!parent) return InputResult::NoSuchRow;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        SceneObject* o = parent->child(i);
        const int id = kind == ChoiceKind::Background ? (o->Get<BtnFundos>() ? o->Get<BtnFundos>()->id : -1)
                                                      : (o->Get<BtnFontes>() ? o->Get<BtnFontes>()->id : -1);
        // The id is matched against the button's component, then the press uses the child's
        // position, as the two need not be equal.
        if (id == index) return press(parent->name() + "/#" + std::to_string(i));
    }
    return InputResult::NoSuchRow;
}

BackResult ViewModel::back() {
    auto done = [&] {
        refresh();
        return BackResult::Moved;
    };
    // An interstitial covers the whole window, so it is closed before the screen underneath is
    // considered. One call closes the advert and goes no further.
    if (ads_ && ads_->interstitialShowing()) {
        ads_->CloseInterstitial();
        scene_.Frame(0);
        return done();
    }
    // Brings view_ up to date first, so the switch below judges the present screen rather than the
    // one from the last refresh.
    refresh();
    Controller* ctl = cache_->controller;
    switch (view_.screen) {
        case ScreenId::About:
            about_ = false;
            return done();
        case ScreenId::ShareSheet:
            sheet_.clear();
            return done();
        case ScreenId::ShareComposing:
            // Nothing is changed here, and the caller learns that the step was not taken.
            return BackResult::Busy;
        case ScreenId::RemoveConfirm:
            press("btnCancelarRemover");
            return BackResult::Moved;
        case ScreenId::Backgrounds:
        case ScreenId::Fonts:
            // Dropping the flag is enough: the next read() no longer reports a personalisation
            // screen and falls back to the card or box.
            personalising_ = false;
            return done();
        case ScreenId::List:
            // The list has two possible back buttons. The second is tried only when the first was
            // refused, so a single call never takes two steps.
            if (press("btnVoltarLista") == InputResult::Done || press("btnVoltarListaSalvar") == InputResult::Done)
                return BackResult::Moved;
            break;
        case ScreenId::Box:
        case ScreenId::CardOut:
            if (press("btnVoltar") == InputResult::Done) return BackResult::Moved;
            break;
        case ScreenId::Menu:
            return BackResult::AtRoot;
    }
    // The scene left this screen without its way back (its own button hidden): take the step
    // its back button would have taken.
    if (ctl && (view_.screen == ScreenId::Box || view_.screen == ScreenId::CardOut)) {
        // A refused press returns before refreshing, so view_.screen still names the screen being
        // left. afterInput() receives the button's name, so the flag and the frame are handled as
        // for a real press.
        ctl->Btn_Voltar();
        afterInput("btnVoltar");
        return done();
    }
    if (ctl && view_.screen == ScreenId::List) {
        ctl->Btn_VoltarLista();
        afterInput("btnVoltarLista");
        return done();
    }
    return BackResult::AtRoot;
}

// A button's label takes precedence over a text on the same object. The object need not be
// visible.
std::string ViewModel::label(std::string_view name) const {
    const SceneObject* o = scene_.Find(name);
    if (!o) return {};
    if (const Button* b = o->Get<Button>()) return b->label();
    // A fixed text of a screen, such as the remove dialog's title.
    if (const TextLabel* t = o->Get<TextLabel>()) return t->text;
    return {};
}

void ViewModel::openAbout() {
    about_ = true;
    refresh();
}
// A share sheet that was open underneath is still held in sheet_, so it becomes the top screen
// again.
void ViewModel::closeAbout() {
    about_ = false;
    refresh();
}
// An empty path is the same as a closed sheet, so it does not open one.
void ViewModel::openShareSheet(std::string picture) {
    sheet_ = std::move(picture);
    refresh();
}
void ViewModel::closeShareSheet() {
    sheet_.clear();
    refresh();
}
// Clears the note only until another notice about the saved list arrives, which sets it again.
void ViewModel::dismissListNote() {
    listNote_.clear();
    refresh();
}
// Raising the serial makes the notice differ even when the text repeats, so listeners hear of it
// again. refresh() takes core notices first, so one still waiting replaces this text before it is
// published.
void ViewModel::notify(std::string text) {
    notice_.text = std::move(text);
    notice_.kind.clear();
    notice_.error = false;
    ++notice_.serial;
    refresh();
}

namespace {

Json cardJson(const CardView& c) {
    if (c.color.empty()) return nullptr;
    // Indexed by the numeric value of Background::Kind, so the order must follow the enum:
    // Material 0, Picture 1, Solid 2.
    static const char* kinds[] = {"material", "picture", "solid"};
    return Json{{"color", c.color},
                {"object", c.object},
                {"passage", c.passage},
                {"reference", c.reference},
                {"font", c.font},
                {"fontIndex", c.fontIndex},
                {"passageColor", colorJson(c.passageColor)},
                {"referenceColor", colorJson(c.referenceColor)},
                {"background",
                 {{"kind", kinds[static_cast<int>(c.background.kind)]},
                  {"name", c.background.name},
                  {"color", colorJson(c.background.color)},
                  {"choice", c.background.choice}}}};
}

}  // namespace

// A summary rather than a full copy: row colours are left out and the choice lists appear only as
// sizes. An absent card becomes null.
Json toJson(const View& v) {
    Json rows = Json::array();
    for (auto& r : v.rows)
        rows.push_back({{"index", r.index}, {"passage", r.passage}, {"reference", r.reference}, {"date", r.date}, {"color", r.color}});
    Json j;
    j["screen"] = screenName(v.screen);
    j["base"] = screenName(v.base);
    j["controls"] = v.controls;
    j["card"] = cardJson(v.card);
    j["theme"] = v.theme;
    j["rows"] = rows;
    j["counter"] = v.counter;
    j["newestFirst"] = v.newestFirst;
    j["choices"] = {{"background", v.currentBackground},
                    {"font", v.currentFont},
                    {"backgrounds", v.backgrounds.size()},
                    {"fonts", v.fonts.size()}};
    j["share"] = cardJson(v.share);
    // File names only: the folders differ between machines.
    j["sheet"] = v.sheetPicture.empty() ? Json(nullptr) : Json(std::filesystem::path(v.sheetPicture).filename().string());
    j["banner"] = {{"shown", v.banner.shown}, {"interstitial", v.banner.interstitial}};
    j["notice"] = {{"text", v.notice.text}, {"serial", v.notice.serial}, {"kind", v.notice.kind}, {"error", v.notice.error}};
    return j;
}

// Prints the stored view without reading the scene again. The namespace is spelled out because the
// member's name hides the free function.
Json ViewModel::toJson() const { return promessas::toJson(view_); }

}  // namespace promessas
