import QtQuick
import QtQuick.Window
import Promessas

// The phone-shaped window: the main background, every screen, the overlays and Escape.
Window {
    id: janela
    width: 405
    height: 720
    minimumWidth: 300
    // The card, the theme's title, the lower menu and the banner all have room from here up.
    minimumHeight: 480
    visible: true
    title: "Promessas"
    color: Tema.fundoApp

    // Set by the window once the first frame is shown: what that frame does not need waits for it.
    property bool primeiroQuadro: false
    // The saved list (or its remove dialog) is up: opaque, and the screen that needs the memory.
    readonly property bool listaAberta: Vista.base === "list" || Vista.base === "remove"
    // The box and card panel (with its personalisation lists) is up.
    readonly property bool painelAberto: ["box", "card", "backgrounds", "fonts"].indexOf(Vista.base) >= 0

    // Screens ask for a short confirmation through this.
    signal avisar(string texto)

    // Escape goes back one step, whatever is on top; where it leads is the view's.
    function voltar() { Vista.back() }
    // The one pass that puts the keys right, after any change of focus or of screen and once a
    // screen built in the background is ready. After a change of screen (or a load), or when
    // the focus is lost, a keyboard user's keys go on in the screen on top (focoNaTela); a
    // focus the user moved themselves, into the import dialog say, is left where it is.
    // Failing that, keys always reach somewhere: when the item that held focus is gone, hidden
    // or disabled, focus falls to the window itself, past Escape's handler, and the window's
    // root takes it back.
    property bool telaNova: false
    function pedirFoco() {
        telaNova = true
        Qt.callLater(acertarFoco)
    }
    function acertarFoco() {
        var f = janela.activeFocusItem
        var perdido = f === null || f === janela.contentItem || !f.enabled || !f.visible
        var nova = telaNova
        telaNova = false
        if ((nova || perdido) && focoNaTela()) return
        if (perdido) raiz.forceActiveFocus()
    }
    Component.onCompleted: telaAtual = Vista.screen
    onActiveFocusItemChanged: {
        lembrarOrigem()
        Qt.callLater(acertarFoco)
    }
    // Back from a sheet, a dialog or Sobre, a keyboard user goes on in the screen now on top:
    // at the control its focus scope remembers, else at its first one (the menu: the menu
    // itself, so nothing scrolls), rather than at the window's root, from where the next Tab
    // starts over at the top. A pointer user's focus is left alone.
    function usavel(f) { return f !== null && f !== raiz && f !== janela.contentItem && f.enabled && f.visible }
    function dentro(f, tela) {
        for (var i = f; i !== null; i = i.parent)
            if (i === tela) return true
        return false
    }
    // The control a keyboard user was last on in a screen of its own, and that screen: a
    // share's sheet (or another overlay) closing over it gives the keys back there, since the
    // share itself hides the button that started it and its focus scope forgets it.
    readonly property var telasDeBase: ["menu", "box", "card", "list"]
    property Item origem: null
    property string origemTela: ""
    property string vindoDe: ""
    property string telaAtual: ""  // kept by hand on each change of screen, not bound
    function lembrarOrigem() {
        var f = janela.activeFocusItem
        if (usavel(f) && telasDeBase.indexOf(Vista.screen) >= 0) {
            origem = f
            origemTela = Vista.screen
        }
    }
    function focoNaTela() {
        // The menu's Sobre button, when Sobre opened from it has just closed (by any means).
        var menu = menuCarregado.item
        var sobre = null
        if (menu !== null && menu.retorno !== null && Vista.screen !== "about") {
            sobre = menu.retorno
            menu.retorno = null
        }
        if (!Aparencia.teclado) return false
        var alvo = Vista.screen === "menu" ? menuCarregado
                 : Vista.screen === "list" ? telaLista
                 : ["box", "card"].indexOf(Vista.screen) >= 0 ? telaPainel : null
        var tela = alvo !== null ? alvo.item : null
        if (tela === null || !tela.visible || !tela.enabled) return false
        // Back from Sobre, the menu's Sobre button that opened it takes the keys again.
        if (alvo === menuCarregado && sobre !== null && usavel(sobre)) {
            sobre.forceActiveFocus()
            return true
        }
        if (origem !== null && origemTela === Vista.screen && telasDeBase.indexOf(vindoDe) < 0
                && usavel(origem) && dentro(origem, tela)) {
            if (janela.activeFocusItem !== origem) origem.forceActiveFocus()
            return true
        }
        if (usavel(janela.activeFocusItem) && dentro(janela.activeFocusItem, tela)) return true
        tela.forceActiveFocus()
        if (alvo !== menuCarregado && (!usavel(janela.activeFocusItem) || janela.activeFocusItem === tela)) {
            var primeiro = tela.nextItemInFocusChain(true)
            if (primeiro !== null && dentro(primeiro, tela) && usavel(primeiro)) primeiro.forceActiveFocus()
        }
        return usavel(janela.activeFocusItem)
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
            // Decoded after the first frame, so it neither delays that frame nor competes with it.
            // The saved list is opaque and the screen that needs the memory: the picture is let
            // go under it (not cached, so it is really freed) and decoded again as the list
            // fades out, long before the list has stopped covering it.
            source: janela.primeiroQuadro && !janela.listaAberta ? Vista.backdrop : ""
            cache: false
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            // The file is already the shown size (N.png, or N@2x.png on a denser screen,
            // which Qt Quick picks only while sourceSize is unset): nothing larger is decoded.
            visible: source != ""
        }
        Rectangle { anchors.fill: parent; color: "#26ffffff" }

        Item {
            id: principal
            anchors.fill: parent
            anchors.bottomMargin: anuncio.bannerHeight + 4
            // The share card takes the whole screen while it is composed.
            visible: Vista.base !== "composing"
            // Under a sheet, a dialog or Sobre nothing here takes a click or a Tab stop.
            enabled: ["menu", "box", "card"].indexOf(Vista.screen) >= 0
            // Built in the background: the window shows at once and the menu fills in a
            // frame or two later, instead of holding the first frame back.
            Loader {
                id: menuCarregado
                objectName: "menuCarregado"
                // Where the menu was scrolled, kept while it is released.
                property real posicao: 0
                anchors.fill: parent
                asynchronous: true
                source: "TelaMenu.qml"
                // Released while the saved list is open: the list is the screen that needs the
                // memory, and the menu is two steps away from it. It is built again in the
                // background as soon as the list closes, before Voltar can lead to it.
                // Left for a theme before it was ever whole (a tap in the first moments), its
                // build stops rather than finish for no one; it starts again when it is wanted.
                active: !janela.listaAberta && (pronto || !deixado)
                property bool pronto: false
                onStatusChanged: if (status === Loader.Ready) pronto = true
                readonly property bool deixado: janela.painelAberto
                // Put back only after a release: a new menu starts above its header.
                property bool devolver: false
                onActiveChanged: if (!active) devolver = true
                onLoaded: if (devolver) item.posicao = posicao; else posicao = item.posicao
                Connections {
                    target: menuCarregado.item
                    function onPosicaoChanged() { menuCarregado.posicao = menuCarregado.item.posicao }
                }
                // The same short fade as every other screen.
                opacity: Vista.base === "menu" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
            }
            // Screens not needed at start load the first time they are wanted, and stay. The
            // box and card panel is built in the background: the menu sections it hides are
            // let go first, so it takes their memory instead of growing the heap.
            Tela { id: telaPainel; fonte: "PainelPromessa.qml"; querida: janela.painelAberto; asynchronous: true; solta: janela.listaAberta; onLoaded: janela.pedirFoco() }
        }
        // Built in the background, after the menu it replaces is gone, so its memory is reused.
        // The two screens built in the background may be ready only after the change of screen
        // has looked for a control to give the keys to: they look again once they are.
        Tela { id: telaLista; fonte: "ListaSalvas.qml"; querida: janela.listaAberta; asynchronous: true; depois: true; onLoaded: janela.pedirFoco() }
        Tela { fonte: "Personalizacao.qml"; querida: Vista.base === "backgrounds" || Vista.base === "fonts" }
        Tela { fonte: "ConfirmarRemocao.qml"; querida: Vista.base === "remove" }
        Tela { fonte: "ShareCard.qml"; querida: Vista.base === "composing" }
        Anuncio { id: anuncio; anchors.fill: parent }
        Tela { fonte: "TelaSobre.qml"; querida: Vista.screen === "about" }
        Tela { fonte: "ShareSheetScreen.qml"; querida: Vista.screen === "sheet" }

        Connections {
            target: janela
            function onAvisar(texto) { aviso.mostrar(texto) }
        }
        Connections {
            target: Vista
            function onNoticeShown(texto) { aviso.mostrar(texto) }
            // A screen that held focus may stay enabled and visible a moment after the change.
            function onScreenChanged() {
                janela.vindoDe = janela.telaAtual
                janela.telaAtual = Vista.screen
                janela.pedirFoco()
            }
        }

        // A short confirmation that never blocks input. A long one (a refused import, a failed
        // save with its reason, the exported file's path) wraps inside the window and stays up
        // long enough to be read.
        Rectangle {
            id: aviso
            objectName: "aviso"
            property string texto: ""
            function mostrar(t) { texto = t; opacity = 1; apagar.restart() }
            anchors.horizontalCenter: parent.horizontalCenter
            // Where the screen on top has room, following it when the screen changes: at the
            // foot of the menu or the saved list, whose rows end above it while it is up; below
            // the card's title; over a sheet, a dialog or Sobre 12% of the way down.
            readonly property Item rodape: Vista.screen === "menu" ? menuCarregado.item
                                         : Vista.screen === "list" || Vista.screen === "remove" ? telaLista.item : null
            y: rodape !== null ? rodape.baseDoAviso - height
             : janela.painelAberto && telaPainel.item !== null ? Math.max(parent.height * 0.12, telaPainel.item.topoDoAviso)
             : parent.height * 0.12
            width: avisoTexto.width + 36
            height: Math.max(40, avisoTexto.height + 20)
            // A pill on one line; a wrapped notice is a box with the list note's corners, as round
            // ends on a box two or more lines tall look wrong.
            radius: height > 40 ? 12 : 20
            color: "#e6222222"
            // Over the list's dark blue a thin light edge sets it apart, as the list's own note has.
            border.width: rodape !== null && rodape === telaLista.item ? 1 : 0
            border.color: "#6f82c4"
            opacity: 0
            // Never over the share card: the capture takes what is on screen.
            visible: opacity > 0 && Vista.base !== "composing"
            Behavior on opacity { NumberAnimation { duration: 200 } }
            // Made with the first notice: an empty label would still load its font for the first frame.
            Loader {
                id: avisoTexto
                anchors.centerIn: parent
                active: aviso.texto !== ""
                sourceComponent: Text {
                    textFormat: Text.PlainText
                    text: aviso.texto
                    width: Math.min(implicitWidth, aviso.parent.width - 24 - 36)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.pixelSize: 14
                }
            }
            Binding {
                target: menuCarregado.item
                when: menuCarregado.item !== null
                property: "faixaDoAviso"
                value: aviso.visible && aviso.rodape === menuCarregado.item ? aviso.height + 20 : 0
            }
            Binding {
                target: telaLista.item
                when: telaLista.item !== null
                property: "faixaDoAviso"
                value: aviso.visible && aviso.rodape === telaLista.item ? aviso.height + 10 : 0
            }
            // Long enough to read, by the rule the web page follows too.
            Timer { id: apagar; interval: Vista.noticeTime(aviso.texto); onTriggered: aviso.opacity = 0 }
        }
    }
}
