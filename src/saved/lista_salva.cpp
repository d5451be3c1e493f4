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

struct TextosDaLinha {
    SharedText passagem, versiculo, data;
};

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

bool ListaSalva::Gravar(const std::string& oQue) {
    ultimaGravacao_ = saveLoad.Save();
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

bool ListaSalva::rowsFollowStore() const {
    if (rowsUsed_ || !modelo || !localInstanciar) return false;
    const std::size_t n = saveLoad.passagem.size();
    const SceneObject::Children& mostradas = localInstanciar->children();
    if (instanciados.size() != n || mostradas.size() != n) return false;
    // What a new row takes from the template and never changes.
    const Image* fundoDoModelo = componenteEm<Image>(modelo, 0);
    const TextLabel* passagemDoModelo = childLabel(modelo, 1);
    const TextLabel* referenciaDoModelo = childLabel(modelo, 2);
    const TextLabel* dataDoModelo = childLabel(modelo, 4);
    const BtnCompartilhar* partilhaDoModelo = componenteEm<BtnCompartilhar>(modelo, 3, 0);
    if (!fundoDoModelo || !passagemDoModelo || !referenciaDoModelo || !dataDoModelo || !partilhaDoModelo) return false;
    for (std::size_t i = 0; i < n; ++i) {
        SceneObject* row = instanciados[i];
        if (mostradas[i].get() != row || row->active() != modelo->active() || row->scale() != modelo->scale()) return false;
        const auto pos = static_cast<std::int32_t>(i);
        const SharedText& cor = elemento(saveLoad.cor, i);
        const CoresDaLinha* cores = coresDe(cor);
        const Image* fundo = componenteEm<Image>(row, 0);
        const TextLabel* passagem = childLabel(row, 1);
        const TextLabel* referencia = childLabel(row, 2);
        const TextLabel* data = childLabel(row, 4);
        const BtnRemover* remover = componenteEm<BtnRemover>(row, 3, 1);
        const BtnCompartilhar* partilha = componenteEm<BtnCompartilhar>(row, 3, 0);
        if (!fundo || !passagem || !referencia || !data || !remover || !partilha) return false;
        if (!(passagem->text == saveLoad.passagem[i]) || !(referencia->text == elemento(saveLoad.versiculo, i)) ||
            !(data->text == elemento(saveLoad.data, i)))
            return false;
        if (remover->posicao != pos || partilha->posicao != pos || !(cor == partilha->cor) ||
            !(partilha->passagem == partilhaDoModelo->passagem) || !(partilha->versiculo == partilhaDoModelo->versiculo))
            return false;
        if (fundo->color != (cores ? cores->fundo : fundoDoModelo->color) ||
            passagem->color != (cores ? cores->passagem : passagemDoModelo->color) ||
            referencia->color != (cores ? cores->referencia : referenciaDoModelo->color) ||
            data->color != dataDoModelo->color)
            return false;
    }
    return true;
}

void ListaSalva::CarregaLista() {
    auto contar = [this] {
        if (qtd_promessas)
            qtd_promessas->text = std::to_string(instanciados.size()) + "/" +
                                  std::to_string(services().settings->GetInt("TotalPromessas"));
    };
    // Opening the list again with nothing changed: the rows shown are the very rows a rebuild
    // would free and make again, so they stay (a long list reopens at once).
    if (rowsFollowStore()) {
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
        if (SceneObject* r = rowAt(k + 5 * kAhead)) __builtin_prefetch(r);
        if (SceneObject* r = rowAt(k + 4 * kAhead)) __builtin_prefetch(r->children().begin());
        if (SceneObject* r = rowAt(k + 3 * kAhead)) labels(r, [](SceneObject& o) { __builtin_prefetch(&o); });
        if (SceneObject* r = rowAt(k + 2 * kAhead))
            labels(r, [](SceneObject& o) { __builtin_prefetch(o.components().begin()); });
        if (SceneObject* r = rowAt(k + kAhead))
            labels(r, [](SceneObject& o) {
                for (auto& c : o.components()) __builtin_prefetch(c.get());
            });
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
        auto texto = [](const SharedText* antigo, const SharedText& novo) {
            return antigo && *antigo == novo ? *antigo : novo;
        };
        // Rows follow `passagem`; the lists are equal after loading, and elemento() guards the rest.
        for (std::size_t i = 0; i < saveLoad.passagem.size(); ++i) {
            SceneObject* row = scene().CopyObject(*modelo, *localInstanciar);
            instanciados.push_back(row);
            const auto pos = static_cast<std::int32_t>(i);
            const SharedText& cor = elemento(saveLoad.cor, i);
            const TextosDaLinha* antigo = antigoCom(saveLoad.passagem[i]);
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
