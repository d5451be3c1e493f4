#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogo.h"
#include "platform/scene.h"

namespace promessas {

// The catalogue: every theme's passage texts and references, filled once before the first frame.
class Promessa : public ComponentOf<Promessa> {
public:
    static constexpr std::string_view kType = "Promessa";
    static Promessa* instance;

#define PROMESSAS_DECLARE_LISTS(stem) \
    std::vector<std::string> l_##stem; \
    std::vector<std::string> v_##stem;
    PROMESSAS_STEMS(PROMESSAS_DECLARE_LISTS)
#undef PROMESSAS_DECLARE_LISTS

    void OnCreate() override;
    void OnFirstFrame() override { CarregaPromessas(); }
    void OnDestroyed() override;
    int ExecutionOrder() const override { return -100; }  // filled before anything counts it
    Json Fields() const override;

    // The theme's lists by stem; nullptr for an unknown stem.
    const std::vector<std::string>* Passagens(std::string_view stem) const;
    const std::vector<std::string>* Referencias(std::string_view stem) const;

    // Where the passage texts come from; tests point it elsewhere.
    static std::string arquivoDePassagens();
    static void DefinirArquivoDePassagens(std::string path);

private:
    void CarregaPromessas();
    std::vector<std::string>* passagens(std::string_view stem);
    std::vector<std::string>* referencias(std::string_view stem);
};

}  // namespace promessas
