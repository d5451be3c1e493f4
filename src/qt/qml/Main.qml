import QtQuick
import QtQuick.Window
import Promessas
import "."

// The phone-shaped window: the main background, every screen, the overlays and Escape.
Window {
    id: janela
    width: 405
    height: 720
    minimumWidth: 300
    minimumHeight: 300
    visible: true
    title: "Promessas"
    color: Tema.fundoApp

    readonly property int rev: Cena.revision

    // Escape goes back one step, whatever is on top.
    function voltar() {
        if (Anuncios.interstitialVisible) { Anuncios.closeInterstitial(); return }
        if (Partilha.open) { Partilha.close(); return }
        if (Sobre.open) { Sobre.open = false; return }
        if (Cena.shown("painelRemover", rev)) { Cena.click("btnCancelarRemover"); return }
        if (Cena.animBool("menuConfig", "menu", rev)) { Cena.closePersonalisation(); return }
        if (Cena.shown("promessasSalvas", rev)) {
            if (!Cena.click("btnVoltarLista")) Cena.click("btnVoltarListaSalvar")
            return
        }
        if (Cena.shown("painelPromessas", rev)) Cena.click("btnVoltar")
    }

    // The personalisation menu closes when the user moves on to anything else.
    Connections {
        target: Cena
        function onClicked(path) {
            if (!Cena.animBool("menuConfig", "menu", Cena.revision)) return
            if (/^(localInstanciar|corSolida|btnPersonalizar)/.test(path)) return
            Cena.closePersonalisation()
        }
    }

    Item {
        id: raiz
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: janela.voltar()
        Keys.onBackPressed: janela.voltar()

        // Main screen background.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#f1f4fa" }
                GradientStop { position: 1; color: "#dde4f0" }
            }
        }
        Image {
            anchors.fill: parent
            source: Cena.picture("fundo", janela.rev)
            fillMode: Image.PreserveAspectCrop
            visible: source != ""
        }
        Rectangle { anchors.fill: parent; color: "#26ffffff" }

        Item {
            id: principal
            anchors.fill: parent
            anchors.bottomMargin: anuncio.bannerHeight + 4
            visible: Cena.shown("menu_Principal", janela.rev)
            TelaMenu { anchors.fill: parent; onAbrirSobre: Sobre.open = true }
            PainelPromessa { anchors.fill: parent; onSalvo: aviso.mostrar("Promessa salva") }
        }
        ListaSalvas { anchors.fill: parent }
        Personalizacao { anchors.fill: parent; onEscolhido: if (Cena.shown("fundosComp", janela.rev)) aviso.mostrar(Cena.plainText("fundosComp_texto", janela.rev)) }
        ConfirmarRemocao { anchors.fill: parent }
        ApresentacaoPartilha { anchors.fill: parent }
        Anuncio { id: anuncio; anchors.fill: parent }
        TelaSobre { anchors.fill: parent; visible: Sobre.open; onFechar: Sobre.open = false }
        FolhaPartilha { anchors.fill: parent }

        // A short confirmation that never blocks input.
        Rectangle {
            id: aviso
            property string texto: ""
            function mostrar(t) { texto = t; opacity = 1; apagar.restart() }
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.12
            width: avisoTexto.implicitWidth + 36
            height: 40
            radius: 20
            color: "#e6222222"
            opacity: 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Text { id: avisoTexto; anchors.centerIn: parent; text: aviso.texto; color: "white"; font.pixelSize: 14 }
            Timer { id: apagar; interval: 1400; onTriggered: aviso.opacity = 0 }
        }
    }
}
