#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "saved/save_load.h"

namespace promessas {

class Controller;

// The date text of a save: "dd/MM/yyy - HH:mm", for example "05/03/2024 - 14:07".
std::string textoDaData(const LocalDateTime& t);

// The saved list screen: holds the store, saves the current draw and rebuilds the rows.
class ListaSalva : public ComponentOf<ListaSalva> {
public:
    static constexpr std::string_view kType = "ListaSalva";

    SaveLoad saveLoad;
    SceneObject* modelo = nullptr;
    SceneObject* localInstanciar = nullptr;
    TextLabel* qtd_promessas = nullptr;
    std::vector<SceneObject*> instanciados;
    // Counts the changes of the rows: a rebuild frees old rows before new ones are made (a new
    // row may sit where an old one was) and a row may be given another entry in place, so a
    // view that keeps rows by address checks this as well.
    std::uint64_t rebuilds = 0;

    void OnFirstFrame() override;
    Json Fields() const override;

    void CarregaLista();
    void Btn_Salvar();
    // A row's share has started: that row's button now holds what it shares (and may have a
    // capture on its way back), so the next CarregaLista makes the rows anew.
    void RowUsed() { rowsUsed_ = true; }

    // How the last write of the store ended (Btn_Salvar, a removal, an import).
    const WriteResult& ultimaGravacao() const { return ultimaGravacao_; }
    // Writes the store, remembers the result and, on failure, posts a SaveFailed notice that
    // starts with `oQue` ("Não foi possível salvar a promessa").
    bool Gravar(const std::string& oQue);
    // Tells of the copy the last write kept of a version another program had written, if any.
    void AvisarAlteracao();

private:
    // Makes the rows shown follow the store without making them again where they can (see
    // CarregaLista); false when they cannot be (a row used, missing or changed in shape), with
    // nothing freed yet.
    bool rebindRows();
    struct DoModelo;
    struct TextosDaLinha;
    // Sets what CarregaLista sets on a row for entry i, as a copy of `modelo` has it: 1 when
    // something changed, 0 when the row already showed it, -1 when the row is not as the
    // template made it.
    int rebindRow(SceneObject& row, std::size_t i, const DoModelo& modelo);
    // A new row for entry i at the end, sharing the texts of `antigo` (an old row's) that are
    // equal.
    void novaLinha(std::size_t i, const TextosDaLinha* antigo);
    // Room for n rows in all, the rows shown now among them.
    void reserveRows(std::size_t n);

    Controller* controller = nullptr;
    WriteResult ultimaGravacao_;
    bool rowsUsed_ = false;
};

// The remove button of a row; also the list's second way back to the box view.
class BtnRemover : public ComponentOf<BtnRemover> {
public:
    static constexpr std::string_view kType = "BtnRemover";

    std::int32_t posicao = 0;

    void OnFirstFrame() override;
    Json Fields() const override;

    void Btn_Remover();
    void Btn_Voltar();

private:
    // The list and the controller live as long as the scene: a row's buttons note whether they
    // were there at the first frame and look them up when wanted, rather than hold them each.
    ListaSalva* lista() const;
    Controller* controller() const;
    bool hadList_ = false;
    bool hadController_ = false;
};

}  // namespace promessas
