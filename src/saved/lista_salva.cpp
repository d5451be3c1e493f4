#include "saved/lista_salva.h"

#include <cstdio>
#include <filesystem>

#include "draw/controller.h"
#include "share/compartilhar.h"

namespace promessas {

namespace {

struct CoresDaLinha {
    std::string_view chave;
    Color fundo, passagem, referencia;
};
// Checked in colour-key order; a key outside the five keeps the template's colours.
constexpr CoresDaLinha kCoresDaLinha[5] = {
    {"Vermelho", {166, 0, 0, 255}, {255, 255, 255, 255}, {155, 166, 0, 255}},
    {"Laranja", {245, 239, 0, 255}, {106, 0, 0, 255}, {151, 0, 255, 255}},
    {"Verde", {87, 245, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}},
    {"Roxo", {138, 0, 245, 255}, {255, 255, 255, 255}, {255, 166, 0, 255}},
    {"Azul", {0, 159, 245, 255}, {53, 0, 43, 255}, {99, 3, 0, 255}},
};

// Element i, or empty when a list is shorter than the others.
const SharedText& elemento(const std::vector<SharedText>& lista, std::size_t i) {
    static const SharedText vazio;
    return i < lista.size() ? lista[i] : vazio;
}

template <class T>
T* componenteEm(const SceneObject* row, std::size_t filho) {
    SceneObject* a = row ? row->child(filho) : nullptr;
    return a ? a->Get<T>() : nullptr;
}
template <class T>
T* componenteEm(const SceneObject* row, std::size_t filho, std::size_t neto) {
    SceneObject* a = row ? row->child(filho) : nullptr;
    SceneObject* b = a ? a->child(neto) : nullptr;
    return b ? b->Get<T>() : nullptr;
}

// The colours of a row of colour key `cor`; nullptr for a key outside the five.
const CoresDaLinha* coresDe(std::string_view cor) {
    for (const auto& cores : kCoresDaLinha)
        if (cores.chave == cor) return &cores;
    return nullptr;
}

}  // namespace

std::string textoDaData(const LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%03d - %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
    return buf;
}

void ListaSalva::OnFirstFrame() {
    controller = scene().FindComponent<Controller>();
    saveLoad = SaveLoad{};
    const LoadOutcome lido = saveLoad.Load(*services().storage);
    Notices& avisos = *services().notices;
    switch (lido.status) {
        case LoadOutcome::Status::KeptAside:
            avisos.Post(NoticeKind::FileKeptAside,
                        "O arquivo das promessas salvas estava danificado e não pôde ser lido. Uma cópia dele foi "
                        "guardada como “" + std::filesystem::path(lido.copy).filename().string() +
                            "”, na pasta de dados, e a lista começou vazia.",
                        lido.copy, true);
            break;
        case LoadOutcome::Status::Damaged:
            avisos.Post(NoticeKind::FileUnreadable,
                        "O arquivo das promessas salvas está danificado e não pôde ser guardado à parte. Ele foi "
                        "mantido como estava; o que você salvar agora não será gravado por cima dele.",
                        saveLoad.path, true);
            break;
        case LoadOutcome::Status::Unreadable:
            avisos.Post(NoticeKind::FileUnreadable,
                        "Não foi possível ler as promessas salvas (" + lido.motivo + "). O arquivo foi mantido como "
                        "estava; o que você salvar agora não será gravado por cima dele.",
                        saveLoad.path, true);
            break;
        case LoadOutcome::Status::Ok:
        case LoadOutcome::Status::Created: break;
    }
}

void ListaSalva::AvisarAlteracao() {
    if (saveLoad.copiaDaAlteracao.empty()) return;
    services().notices->Post(NoticeKind::FileKeptAside,
                             "O arquivo das promessas salvas foi alterado por outro programa enquanto o app estava "
                             "aberto. Aquela versão foi guardada como “" +
                                 std::filesystem::path(saveLoad.copiaDaAlteracao).filename().string() +
                                 "”, na pasta de dados, antes de a lista ser salva.",
                             saveLoad.copiaDaAlteracao);
    saveLoad.copiaDaAlteracao.clear();  // told once
}

bool ListaSalva::Gravar(const std::string& oQue) {
    ultimaGravacao_ = saveLoad.Save();
    AvisarAlteracao();
    if (!ultimaGravacao_)
        services().notices->Post(NoticeKind::SaveFailed, oQue + ": " + ultimaGravacao_.motivo() + ".", saveLoad.path);
    return static_cast<bool>(ultimaGravacao_);
}

void ListaSalva::Btn_Salvar() {
    if (!controller) return;
    saveLoad.cor.push_back(controller->cor);
    saveLoad.passagem.push_back(controller->pal);
    saveLoad.versiculo.push_back(controller->ver);
    saveLoad.data.push_back(textoDaData(services().clock->Now()));
    // On failure the user is told; the entry stays and the next successful write carries it.
    Gravar("Não foi possível salvar a promessa");
    setActive(controller->btnSalvar, false);
}

struct ListaSalva::TextosDaLinha {
    SharedText passagem, versiculo, data;
};

// What a row copied from the template starts with, of what CarregaLista sets.
struct ListaSalva::DoModelo {
    const SceneObject* row;
    const Image* fundo;
    const TextLabel *passagem, *referencia, *data;
    const BtnCompartilhar* partilha;
    explicit operator bool() const { return fundo && passagem && referencia && data && partilha; }
};

namespace {

// WebAssembly has no prefetch: there the walks ahead of the rows would only read them twice.
#if defined(__wasm__)
constexpr bool kAdiantar = false;
#else
constexpr bool kAdiantar = true;
#endif

// Asks for what a walk of o's subtree reads `steps` levels below o: o itself, then its arrays,
// then its components and children, then their arrays, and so on. Each level is read from
// lines the level above asked for.
[[maybe_unused]] void prefetchLevel(const SceneObject& o, int steps) {
    if (steps == 0) {
        __builtin_prefetch(&o);
        return;
    }
    if (steps == 1) {
        __builtin_prefetch(o.children().begin());
        __builtin_prefetch(o.components().begin());
        return;
    }
    if (steps == 2)
        for (auto& c : o.components()) __builtin_prefetch(c.get());
    for (auto& ch : o.children()) prefetchLevel(*ch, steps - 2);
}

template <class T, class V>
void assignIfDifferent(T& campo, const V& valor, bool& mudou) {
    if (campo == valor) return;
    campo = valor;
    mudou = true;
}

}  // namespace

int ListaSalva::rebindRow(SceneObject& row, std::size_t i, const DoModelo& m) {
    if (row.active() != m.row->active() || row.scale() != m.row->scale()) return -1;
    Image* fundo = componenteEm<Image>(&row, 0);
    TextLabel* passagem = childLabel(&row, 1);
    TextLabel* referencia = childLabel(&row, 2);
    TextLabel* data = childLabel(&row, 4);
    BtnRemover* remover = componenteEm<BtnRemover>(&row, 3, 1);
    BtnCompartilhar* partilha = componenteEm<BtnCompartilhar>(&row, 3, 0);
    if (!fundo || !passagem || !referencia || !data || !remover || !partilha) return -1;
    const auto pos = static_cast<std::int32_t>(i);
    const SharedText& cor = elemento(saveLoad.cor, i);
    const CoresDaLinha* cores = coresDe(cor);
    bool mudou = false;
    assignIfDifferent(passagem->text, saveLoad.passagem[i], mudou);
    assignIfDifferent(referencia->text, elemento(saveLoad.versiculo, i), mudou);
    assignIfDifferent(data->text, elemento(saveLoad.data, i), mudou);
    assignIfDifferent(remover->posicao, pos, mudou);
    assignIfDifferent(partilha->posicao, pos, mudou);
    if (!(cor == partilha->cor)) partilha->cor = cor.str(), mudou = true;
    if (!(partilha->passagem() == m.partilha->passagem()) || !(partilha->versiculo() == m.partilha->versiculo()))
        partilha->PartilhaDe(*m.partilha), mudou = true;
    assignIfDifferent(fundo->color, cores ? cores->fundo : m.fundo->color, mudou);
    assignIfDifferent(passagem->color, cores ? cores->passagem : m.passagem->color, mudou);
    assignIfDifferent(referencia->color, cores ? cores->referencia : m.referencia->color, mudou);
    assignIfDifferent(data->color, m.data->color, mudou);
    return mudou ? 1 : 0;
}

bool ListaSalva::rebindRows() {
    if (rowsUsed_ || !modelo || !localInstanciar) return false;
    const DoModelo m{modelo, componenteEm<Image>(modelo, 0), childLabel(modelo, 1), childLabel(modelo, 2),
                     childLabel(modelo, 4), componenteEm<BtnCompartilhar>(modelo, 3, 0)};
    if (!m) return false;
    // Every row still there, in order, and nothing else beside them.
    const SceneObject::Children& mostradas = localInstanciar->children();
    if (mostradas.size() != instanciados.size()) return false;
    for (std::size_t i = 0; i < instanciados.size(); ++i)
        if (mostradas[i].get() != instanciados[i]) return false;
    const std::size_t n = saveLoad.passagem.size();
    bool mudou = instanciados.size() != n;
    // The rows are asked for ahead of the walk, each level of a row's tree a few rows before
    // the next, so that the walk does not wait on every object (a row's components sit three
    // levels down).
    const std::size_t k = std::min(n, instanciados.size());
    constexpr int kLevels = 7;
    constexpr std::size_t kAhead = 2;
    for (std::size_t i = 0; i < k; ++i) {
        if constexpr (kAdiantar)
            for (int nivel = 0; nivel < kLevels; ++nivel)
                if (const std::size_t j = i + static_cast<std::size_t>(kLevels - nivel) * kAhead; j < k)
                    prefetchLevel(*instanciados[j], nivel);
        const int r = rebindRow(*instanciados[i], i, m);
        if (r < 0) return false;  // the rows made before it already show their entries
        mudou = mudou || r > 0;
    }
    if (instanciados.size() > n) {
        scene().DestroyAll(std::vector<SceneObject*>(instanciados.begin() + static_cast<std::ptrdiff_t>(n), instanciados.end()));
        instanciados.resize(n);
    }
    if (instanciados.size() < n) reserveRows(n);
    for (std::size_t i = instanciados.size(); i < n; ++i) novaLinha(i, nullptr);
    if (mudou) ++rebuilds;
    return true;
}

void ListaSalva::reserveRows(std::size_t n) {
    // Exactly as many as there will be: doubling's slack on a long list is a fifth of its arrays.
    instanciados.reserve(n);
    localInstanciar->ReserveChildren(localInstanciar->childCount() + (n - instanciados.size()));
}

void ListaSalva::novaLinha(std::size_t i, const TextosDaLinha* antigo) {
    auto texto = [](const SharedText* velho, const SharedText& novo) { return velho && *velho == novo ? *velho : novo; };
    SceneObject* row = scene().CopyObject(*modelo, *localInstanciar);
    instanciados.push_back(row);
    const auto pos = static_cast<std::int32_t>(i);
    const SharedText& cor = elemento(saveLoad.cor, i);
    if (auto* t = childLabel(row, 1)) t->text = antigo ? antigo->passagem : saveLoad.passagem[i];
    if (auto* t = childLabel(row, 2)) t->text = texto(antigo ? &antigo->versiculo : nullptr, elemento(saveLoad.versiculo, i));
    if (auto* r = componenteEm<BtnRemover>(row, 3, 1)) r->posicao = pos;
    if (auto* c = componenteEm<BtnCompartilhar>(row, 3, 0)) c->posicao = pos;
    if (auto* t = childLabel(row, 4)) t->text = texto(antigo ? &antigo->data : nullptr, elemento(saveLoad.data, i));
    if (auto* c = componenteEm<BtnCompartilhar>(row, 3, 0)) c->cor = cor;
    if (const CoresDaLinha* cores = coresDe(cor)) {
        if (auto* img = componenteEm<Image>(row, 0)) img->color = cores->fundo;
        if (auto* t = childLabel(row, 1)) t->color = cores->passagem;
        if (auto* t = childLabel(row, 2)) t->color = cores->referencia;
    }
}

void ListaSalva::CarregaLista() {
    auto contar = [this] {
        if (qtd_promessas)
            qtd_promessas->text = std::to_string(instanciados.size()) + "/" +
                                  std::to_string(services().settings->GetInt("TotalPromessas"));
    };
    // The rows shown are made to show the store as rows just made would: those that already
    // do stay as they are (opening the list again with nothing changed), the others take their
    // entry's texts, position and colours, and only what the store has more is made, so a
    // long list reopens at once and a removal or a save changes only what it must.
    if (rebindRows()) {
        contar();
        return;
    }
    // The old rows' texts, so that a row made again with the same texts shares them with what
    // still holds them (the view of the rows) instead of making a second copy of each.
    std::vector<TextosDaLinha> antigos;
    antigos.reserve(instanciados.size());
    // The rows are far apart in memory after a few rebuilds: each is asked for a few rows
    // ahead, one level deeper each step, so that the walk does not wait on every object.
    const std::size_t n = instanciados.size();
    constexpr std::size_t kAhead = 3;
    auto rowAt = [&](std::size_t k) { return k < n ? instanciados[k] : nullptr; };
    auto labels = [](SceneObject* r, auto&& each) {
        for (std::size_t c : {1, 2, 4})
            if (SceneObject* o = r->child(c)) each(*o);
    };
    for (std::size_t k = 0; k < n; ++k) {
        if constexpr (kAdiantar) {
            if (SceneObject* r = rowAt(k + 5 * kAhead)) __builtin_prefetch(r);
            if (SceneObject* r = rowAt(k + 4 * kAhead)) __builtin_prefetch(r->children().begin());
            if (SceneObject* r = rowAt(k + 3 * kAhead)) labels(r, [](SceneObject& o) { __builtin_prefetch(&o); });
            if (SceneObject* r = rowAt(k + 2 * kAhead))
                labels(r, [](SceneObject& o) { __builtin_prefetch(o.components().begin()); });
            if (SceneObject* r = rowAt(k + kAhead))
                labels(r, [](SceneObject& o) {
                    for (auto& c : o.components()) __builtin_prefetch(c.get());
                });
        }
        SceneObject* row = instanciados[k];
        TextosDaLinha t;
        if (auto* l = childLabel(row, 1)) t.passagem = l->text;
        if (auto* l = childLabel(row, 2)) t.versiculo = l->text;
        if (auto* l = childLabel(row, 4)) t.data = l->text;
        antigos.push_back(std::move(t));
    }
    // The old rows go in one pass, and are freed before the new ones are made.
    scene().DestroyAll(instanciados);
    instanciados.clear();
    ++rebuilds;

    if (modelo && localInstanciar) {
        // Old rows are matched in order; one may be skipped (a row removed).
        std::size_t proximo = 0;
        auto antigoCom = [&](const SharedText& passagem) -> const TextosDaLinha* {
            for (std::size_t k = proximo; k < antigos.size() && k < proximo + 2; ++k)
                if (antigos[k].passagem == passagem) {
                    proximo = k + 1;
                    return &antigos[k];
                }
            return nullptr;
        };
        reserveRows(saveLoad.passagem.size());
        // Rows follow `passagem`; the lists are equal after loading, and elemento() guards the rest.
        for (std::size_t i = 0; i < saveLoad.passagem.size(); ++i) novaLinha(i, antigoCom(saveLoad.passagem[i]));
    }
    rowsUsed_ = false;
    contar();
}

Json ListaSalva::Fields() const {
    Json j = Json::object();
    j["saveLoad"] = saveLoad.ToJson();
    j["controller"] = controller;
    j["modelo"] = modelo;
    j["localInstanciar"] = localInstanciar;
    j["qtd_promessas"] = qtd_promessas;
    j["instanciados"] = instanciados;
    return j;
}

}  // namespace promessas
