import QtQuick
import Promessas

// The promise panel: the box, the card of the drawn group sliding out of it on "saindo",
// the back button and the lower menu.
FocusScope {
    id: painel
    visible: ["box", "card", "backgrounds", "fonts"].indexOf(Vista.base) >= 0
    // Keyboard users land on the box when the panel comes up.
    onVisibleChanged: if (visible) caixa.forceActiveFocus()
    Component.onCompleted: if (visible) caixa.forceActiveFocus()
    // The card out of the box, as the view says.
    readonly property var cartao: Vista.card
    readonly property bool aberta: cartao.color !== ""
    // The card takes the free height between the theme's title and the lower menu, in a
    // centred column that stops growing at Tema.larguraCartao on wide windows. In a short
    // window it gets shorter (its text scrolls) rather than lie over the lower menu's buttons;
    // in a tall one it stops at half as tall again as it is wide, centred in the free height
    // (at its top under a personalisation sheet), instead of a narrow tower.
    readonly property real topoLivre: titulo.y + titulo.height + 8
    readonly property real alturaLivre: painel.height - topoLivre - menuInferior.height - 16
    readonly property real larguraCartao: Math.min(painel.width - 32, Tema.larguraCartao)
    readonly property real alturaCartao: Math.max(80, Math.min(alturaLivre, larguraCartao * 1.5))
    readonly property real topoCartao: topoLivre + (personalizando ? 0 : Math.max(0, (alturaLivre - alturaCartao) / 2))
    // Its type grows with it past the default window's card, 373 px wide: the same fit, to a
    // larger top size, so a large card is not a few small lines in its middle.
    readonly property real escalaTexto: Math.max(1, larguraCartao / 373)
    readonly property bool caixaVisivel: Vista.controls.indexOf("caixinha") >= 0
    // While a personalisation sheet is up, the card shrinks into the room above it, a live
    // preview of the choice (the sheet's height is the one Personalizacao.qml gives it).
    readonly property bool personalizando: Vista.base === "backgrounds" || Vista.base === "fonts"
    readonly property real alturaJanela: painel.height + anuncio.bannerHeight + 4
    readonly property real topoDaFolha: painel.height + 4 - Math.round(Math.min(alturaJanela * 0.44, alturaJanela - anuncio.bannerHeight - 220))
    // A notice here starts below the theme's title (or Voltar, with no title), never over them.
    readonly property real topoDoAviso: titulo.visible ? titulo.y + titulo.height + 2 : voltar.y + voltar.height + 2
    readonly property real escalaPrevia: personalizando ? Math.max(0.3, Math.min(1, (topoDaFolha - topoCartao - 10) / alturaCartao)) : 1

    BotaoCena {
        id: voltar
        objectName: "caminhoDeVolta"
        objeto: "btnVoltar"
        x: 12; y: 10
        width: 116; height: 42
        icone: "‹"
        cor: Tema.secundario
        tamanhoTexto: 15
    }
    // Never a dead end: should the scene hide its Voltar, the view's back still leads out.
    BotaoCena {
        objectName: "caminhoDeVolta"
        acao: function() { return Vista.back() }
        visible: painel.visible && !voltar.visible && Vista.screen !== "composing"
        rotulo: "Voltar"
        icone: "‹"
        x: 12; y: 10
        width: 116; height: 42
        cor: Tema.secundario
        tamanhoTexto: 15
    }

    // The drawn theme, in its group's colour.
    Text {
        id: titulo
        objectName: "tituloDaTela"
        x: 16
        y: 60
        width: painel.width - 32
        text: Vista.theme
        textFormat: Text.PlainText
        visible: text !== ""
        height: visible ? implicitHeight : 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Vista.card.color !== "" ? Aparencia.titulo(Vista.card.color) : Tema.tinta
        font.family: Tema.fonteTitulo
        font.pixelSize: 20
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: "Tema: " + text
    }

    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        width: painel.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        y: caixa.y - height - 16
        visible: painel.caixaVisivel && !painel.aberta
        text: "Toque na caixinha para abrir sua promessa"
        color: Tema.tinta
        font.family: Tema.fonte
        font.pixelSize: 15
        font.bold: true
    }

    // The card of the drawn group, sliding out of the box when it opens.
    Item {
        id: slot
        objectName: "cartaoAberto"
        readonly property bool saiu: painel.aberta
        visible: (saiu || fora.running) && painel.caixaVisivel
        z: 2
        width: painel.larguraCartao
        height: painel.alturaCartao
        x: (painel.width - width) / 2
        y: saiu ? painel.topoCartao : caixa.y + 20
        scale: saiu ? painel.escalaPrevia : 0.25
        transformOrigin: Item.Top
        opacity: saiu ? 1 : 0
        Behavior on y { NumberAnimation { id: fora; duration: 620; easing.type: Easing.OutBack; easing.overshoot: 0.9 } }
        Behavior on scale { NumberAnimation { duration: 620; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 260 } }

        Rectangle {
            id: face
            anchors.fill: parent
            radius: 8
            color: {
                var c = painel.cartao.backgroundColor
                return c !== undefined && c.a > 0 && !painel.cartao.pictureMissing ? c : Qt.darker(Tema.corGrupo(painel.cartao.color), 1.25)
            }
            clip: true
            border.color: "#40ffffff"
            border.width: 1
            // Cropped and rounded in C++, so a picture keeps the card's corners. Qt asks for the
            // sourceSize times the screen's pixel ratio: the radius is given in those pixels.
            Image {
                anchors.fill: parent
                readonly property string arquivo: painel.cartao.picture !== undefined ? painel.cartao.picture.toString() : ""
                source: arquivo !== "" ? "image://arredondado/" + face.radius * Aparencia.densidade + "/" + encodeURIComponent(arquivo) : ""
                sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
                asynchronous: false
                cache: false
                visible: arquivo !== ""
            }
            CartaoTexto {
                objectName: "textoDoCartao"
                anchors.fill: parent
                anchors.margins: 20
                passagem: painel.cartao.plainPassage || ""
                referencia: painel.cartao.plainReference || ""
                familia: painel.cartao.font ? painel.cartao.font : Tema.fonte
                corPassagem: painel.cartao.passageColor !== undefined ? painel.cartao.passageColor : Tema.texto
                corReferencia: painel.cartao.referenceColor !== undefined ? painel.cartao.referenceColor : Tema.texto
                tamanhoMaximo: 26 * painel.escalaTexto
            }
        }
    }

    // The box: a tap reveals the card.
    Item {
        id: caixa
        objectName: "caixa"
        width: 170; height: 130
        anchors.horizontalCenter: parent.horizontalCenter
        z: 1
        // Open, the box has done its part: it sinks away and leaves the card the room.
        y: painel.aberta ? painel.height - menuInferior.height - height : (painel.height - height) / 2 + 20
        Behavior on y { NumberAnimation { duration: 420; easing.type: Easing.OutCubic } }
        opacity: painel.aberta ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 300 } }
        visible: painel.caixaVisivel && opacity > 0
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Abrir a caixinha"
        function tocar() { Vista.tap() }
        Keys.onReturnPressed: tocar()
        Keys.onEnterPressed: tocar()
        Keys.onSpacePressed: tocar()
        scale: toqueCaixa.pressed ? 0.94 : (painel.aberta ? 0.8 : 1)
        Behavior on scale { NumberAnimation { duration: 120 } }

        // The glow, made only while it shows: drawn without a GPU, a circle this size keeps a
        // picture of a quarter of a megabyte.
        Loader {
            anchors.centerIn: parent
            active: !painel.aberta
            sourceComponent: Rectangle {
                width: caixa.width * 1.5; height: width
                radius: width / 2
                color: "#30ffe9a8"
                SequentialAnimation on scale {
                    running: caixa.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.9; to: 1.05; duration: 1100; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 1.05; to: 0.9; duration: 1100; easing.type: Easing.InOutSine }
                }
            }
        }
        Rectangle {  // body
            x: 10; y: 44; width: parent.width - 20; height: parent.height - 44
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: "#f2b43a" }
                GradientStop { position: 1; color: "#c47a18" }
            }
        }
        Rectangle {  // lid
            x: 0; width: parent.width; height: 34
            y: painel.aberta ? 4 : 16
            rotation: painel.aberta ? -14 : 0
            transformOrigin: Item.Left
            Behavior on rotation { NumberAnimation { duration: 300 } }
            Behavior on y { NumberAnimation { duration: 300 } }
            radius: 8
            color: "#f7c95a"
        }
        Rectangle { x: parent.width / 2 - 12; y: 16; width: 24; height: parent.height - 16; color: "#a8161b"; visible: !painel.aberta }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -6
            radius: 16
            color: "transparent"
            border.width: caixa.activeFocus && Aparencia.teclado ? 3 : 0
            border.color: "#1b1f3a"
        }
        MouseArea {
            id: toqueCaixa
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: { caixa.forceActiveFocus(); caixa.tocar() }
        }
    }

    MenuInferior {
        id: menuInferior
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
    }
}
