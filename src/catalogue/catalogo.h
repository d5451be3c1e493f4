#pragma once
// The catalogue's fixed facts (stems, keys, colour groups, references), compiled in from
// data/catalogo.json, and where the imported passage texts are found.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace promessas {

// Declaration order of the catalogue's themes.
#define PROMESSAS_STEMS(X)                                                                                  \
    X(aflicao) X(ajuda) X(alegria) X(ansiedade) X(anjo) X(amizade) X(amorDeus) X(amor) X(bencao)           \
    X(confianca) X(conforto) X(congregacao) X(consolo) X(crianca) X(cura) X(descanso) X(disciplina)        \
    X(doenca) X(esperanca) X(espiritoSanto) X(evangelista) X(exaltacao) X(fe) X(felicidade)                \
    X(felicidadeDeus) X(fortaleza) X(gloria) X(jovens) X(justificacao) X(justica) X(lagrimas)              \
    X(liberdade) X(libertacao) X(luto) X(marido) X(matrimonio) X(messias) X(mestre) X(misericordia)        \
    X(missoes) X(mordomia) X(mulher) X(oracao) X(orfao) X(paciencia) X(pais) X(palavraDeus) X(pastores)    \
    X(paz) X(perdao) X(presencaDeus) X(prosperidade) X(protecao) X(provisao) X(recompensa) X(regozijo)     \
    X(reino) X(ressurreicao) X(restauracao) X(revelacao) X(sabedoria) X(sacrificio) X(salvacao)            \
    X(seguranca) X(sustento) X(temor) X(tentacao) X(transformacao) X(velhice) X(vidaAbundante)             \
    X(vidaEterna)

// Declaration order of the menu's count labels.
#define PROMESSAS_MENU_LABELS(X)                                                                            \
    X(Aflicao) X(Ajuda) X(Alegria) X(Amizade) X(Amor) X(AmorDeus) X(Anjo) X(Ansiedade) X(Bencao)           \
    X(Confianca) X(Conforto) X(Congregacao) X(Consolo) X(Crianca) X(Cura) X(Descanso) X(Disciplina)        \
    X(Doenca) X(Esperanca) X(EspiritoSanto) X(Evangelista) X(Exaltacao) X(Fe) X(Felicidade)                \
    X(FelicidadeDeus) X(Fortaleza) X(Gloria) X(Jovens) X(Justificacao) X(Justica) X(Lagrimas)              \
    X(Liberdade) X(Libertacao) X(Luto) X(Marido) X(Matrimonio) X(Messias) X(Mestre) X(Misericordia)        \
    X(Missoes) X(Mordomia) X(Mulher) X(Oracao) X(Orfao) X(Paciencia) X(Pais) X(PalavraDeus) X(Pastores)    \
    X(Paz) X(Perdao) X(PresencaDeus) X(Prosperidade) X(Protecao) X(Provisao) X(Recompensa) X(Regozijo)     \
    X(ReinoMessianico) X(Ressurreicao) X(Restauracao) X(Revelacao) X(Sabedoria) X(Sacrificio) X(Salvacao)  \
    X(Seguranca) X(Sustento) X(Temor) X(Tentacao) X(Transformacao) X(Velhice) X(VidaAbundante)             \
    X(VidaEterna)

// Colour keys, always walked in this order.
inline constexpr std::string_view kCores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
inline constexpr int kTemasPorGrupo[5] = {14, 14, 14, 14, 15};
// Index of a colour key in kCores, or -1.
int indiceCor(std::string_view cor);

struct Tema {
    std::string stem;
    std::string key;    // category key the menu passes
    std::string color;  // colour key of the group
    int index = 0;      // theme index within the group
    std::string label;  // menu count label
    std::string title;  // what a user reads on the theme's button
    std::vector<std::string> references;
};

// All 71 themes in declaration order.
const std::vector<Tema>& temas();
const Tema* temaPorStem(std::string_view stem);
// The theme with exactly this category key within the group, or nullptr.
const Tema* temaPorChave(std::string_view cor, std::string_view categoria);
const Tema* temaPorIndice(int corIndex, int temaIndex);

// Folder of generated content: $PROMESSAS_ASSET_DIR, else share/promessas beside the
// program's folder, else the build tree's.
std::string pastaDeConteudo();

}  // namespace promessas
