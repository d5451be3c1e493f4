#pragma once
#include <string>

#include "platform/scene.h"

namespace promessas {

class Controller;
class ListaSalva;
class FundosCompartilhar;

// The share button of a saved list row.
class BtnCompartilhar : public ComponentOf<BtnCompartilhar> {
public:
    static constexpr std::string_view kType = "BtnCompartilhar";

    SharedText cor;  // as the row holds it, shared with the store
    // What a share started here shares, empty before: one word for the two, as most of a long
    // list's share buttons (one per row) never share.
    const SharedText& passagem() const { return partilha_ ? partilha_->passagem : semTexto(); }
    const SharedText& versiculo() const { return partilha_ ? partilha_->versiculo : semTexto(); }
    void SetPartilha(SharedText passagem, SharedText versiculo);
    // Shares what `other` shares (the same block).
    void PartilhaDe(const BtnCompartilhar& other) { partilha_ = other.partilha_; }

private:
    struct Partilha {
        SharedText passagem, versiculo;
    };
    static const SharedText& semTexto() {
        static const SharedText vazio;
        return vazio;
    }
    SharedValue<Partilha> partilha_;  // before posicao, so that it packs with the flags below

public:
    std::int32_t posicao = 0;  // last, beside the flags below: one word less per row

    void OnFirstFrame() override;
    Json Fields() const override;

    void Btn_Compartilhar();
    void ScreenshotCaptured(ImagePtr image);

private:
    Routine Compartilhar();
    // The list and the controller live as long as the scene: a row's buttons note whether they
    // were there at the first frame and look them up when wanted, rather than hold them each.
    ListaSalva* lista() const;
    Controller* controller() const;
    bool hadList_ = false;
    bool hadController_ = false;
};

// A background button of the personalisation menu.
class BtnFundos : public ComponentOf<BtnFundos> {
public:
    static constexpr std::string_view kType = "BtnFundos";

    FundosCompartilhar* fundos = nullptr;
    Controller* controller = nullptr;
    MaterialPtr corSolida;
    std::int32_t id = 0;

    void OnFirstFrame() override;
    Json Fields() const override;
    void Btn_SetaFundo();

private:
    void SetaCores();
};

// A font button of the personalisation menu.
class BtnFontes : public ComponentOf<BtnFontes> {
public:
    static constexpr std::string_view kType = "BtnFontes";

    Controller* controller = nullptr;
    FundosCompartilhar* fCompartilhar = nullptr;
    std::int32_t id = 0;

    void OnFirstFrame() override;
    Json Fields() const override;
    void Btn_Fontes();
};

// The plain capture component: captures the screen into the share image and shares nothing.
class Compartilhar : public ComponentOf<Compartilhar> {
public:
    static constexpr std::string_view kType = "Compartilhar";
    void TakeScreenshot();
    void ScreenshotCaptured(ImagePtr image);
};

}  // namespace promessas
