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
    // Screens ask for a short confirmation through this.
    signal avisar(string texto)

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
            asynchronous: true  // the first frame does not wait for the picture
            visible: source != ""
        }
        Rectangle { anchors.fill: parent; color: "#26ffffff" }

        Item {
            id: principal
            anchors.fill: parent
            anchors.bottomMargin: anuncio.bannerHeight + 4
            visible: Cena.shown("menu_Principal", janela.rev)
            // Built in the background: the window shows at once and the menu fills in a
            // frame or two later, instead of holding the first frame back.
            Loader {
                id: menuCarregado
                objectName: "menuCarregado"
                anchors.fill: parent
                asynchronous: true
                source: "TelaMenu.qml"
            }
            // Screens not needed at start load the first time they are wanted, and stay.
            Tela { fonte: "PainelPromessa.qml"; querida: Cena.shown("painelPromessas", janela.rev) }
        }
        Tela { fonte: "ListaSalvas.qml"; querida: Cena.shown("promessasSalvas", janela.rev) }
        Tela { fonte: "Personalizacao.qml"; querida: Cena.animBool("menuConfig", "menu", janela.rev) }
        Tela { fonte: "ConfirmarRemocao.qml"; querida: Cena.shown("painelRemover", janela.rev) }
        Tela { fonte: "ApresentacaoPartilha.qml"; querida: Cena.animBool("anim_compartilhar", "compartilhar", janela.rev) }
        Anuncio { id: anuncio; anchors.fill: parent }
        Tela { fonte: "TelaSobre.qml"; querida: Sobre.open }
        Tela { fonte: "FolhaPartilha.qml"; querida: Partilha.open }

        Connections {
            target: janela
            function onAvisar(texto) { aviso.mostrar(texto) }
        }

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
            Text { textFormat: Text.PlainText; id: avisoTexto; anchors.centerIn: parent; text: aviso.texto; color: "white"; font.pixelSize: 14 }
            Timer { id: apagar; interval: 1400; onTriggered: aviso.opacity = 0 }
        }
    }
}
