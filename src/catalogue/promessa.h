#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogo.h"
#include "platform/scene.h"

namespace promessas {

// The catalogue: every theme's passage texts and references, filled once before the first frame.
// The lists view the tables compiled into the program (or, for texts read from a passage file,
// the copies this component keeps), so filling them copies no text.
class Promessa : public ComponentOf<Promessa> {
public:
    static constexpr std::string_view kType = "Promessa";
    static Promessa* instance;

#define PROMESSAS_DECLARE_LISTS(stem) \
    std::vector<std::string_view> l_##stem; \
    std::vector<std::string_view> v_##stem;
    PROMESSAS_STEMS(PROMESSAS_DECLARE_LISTS)
#undef PROMESSAS_DECLARE_LISTS

    void OnCreate() override;
    void OnFirstFrame() override { CarregaPromessas(); }
    void OnDestroyed() override;
    int ExecutionOrder() const override { return -100; }  // filled before anything counts it
    Json Fields() const override;

    // The theme's lists by stem; nullptr for an unknown stem.
    const std::vector<std::string_view>* Passagens(std::string_view stem) const;
    const std::vector<std::string_view>* Referencias(std::string_view stem) const;

    // Where the passage texts come from; tests point it elsewhere.
    static std::string arquivoDePassagens();
    static void DefinirArquivoDePassagens(std::string path);

private:
    void CarregaPromessas();
    std::vector<std::string_view>* passagens(std::string_view stem);
    std::vector<std::string_view>* referencias(std::string_view stem);

    // Texts read from a passage file, which the lists view; shared with copies of this component.
    std::shared_ptr<std::deque<std::string>> textosDoArquivo_;
};

}  // namespace promessas
