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
    readonly property real alturaCartao: Math.max(200, Math.min(painel.height - 64 - 230, 460))
    readonly property bool caixaVisivel: Vista.controls.indexOf("caixinha") >= 0

    BotaoCena {
        id: voltar
        objeto: "btnVoltar"
        x: 12; y: 10
        width: 116; height: 42
        icone: "‹"
        cor: Tema.secundario
        tamanhoTexto: 15
    }

    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        y: caixa.y - 44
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
        readonly property bool saiu: painel.aberta
        visible: (saiu || fora.running) && painel.caixaVisivel
        z: 2
        width: painel.width - 40
        height: painel.alturaCartao
        x: 20
        y: saiu ? 64 : caixa.y + 20
        scale: saiu ? 1.0 : 0.25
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
            Image {
                anchors.fill: parent
                source: painel.cartao.picture !== undefined ? painel.cartao.picture : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: false
                visible: source != ""
            }
            Flickable {
                id: leitura
                anchors.fill: parent
                anchors.margins: 22
                contentHeight: textos.height
                clip: true
                interactive: contentHeight > height
                Column {
                    id: textos
                    width: leitura.width
                    y: Math.max(0, (leitura.height - height) / 2)
                    spacing: 16
                    Text {
                        objectName: "cartaoPassagem"
                        width: parent.width
                        text: painel.cartao.passage !== undefined ? painel.cartao.passage : ""
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: painel.cartao.passageColor !== undefined ? painel.cartao.passageColor : Tema.texto
                        font.family: painel.cartao.font ? painel.cartao.font : Tema.fonte
                        font.pixelSize: 20
                        lineHeight: 1.15
                        Accessible.role: Accessible.StaticText
                        Accessible.name: (painel.cartao.plainPassage || "").replace(/<\/?b>/g, "")
                    }
                    Text {
                        width: parent.width
                        text: painel.cartao.reference !== undefined ? painel.cartao.reference : ""
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: painel.cartao.referenceColor !== undefined ? painel.cartao.referenceColor : Tema.texto
                        font.family: painel.cartao.font ? painel.cartao.font : Tema.fonte
                        font.pixelSize: 16
                        font.italic: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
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
        // Open, the box stays just under the card it let out.
        y: painel.aberta ? 64 + painel.alturaCartao - 58 : (painel.height - height) / 2 + 20
        Behavior on y { NumberAnimation { duration: 420; easing.type: Easing.OutCubic } }
        visible: painel.caixaVisivel
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Abrir a caixinha"
        function tocar() { Vista.tap() }
        Keys.onReturnPressed: tocar()
        Keys.onEnterPressed: tocar()
        Keys.onSpacePressed: tocar()
        scale: toqueCaixa.pressed ? 0.94 : (painel.aberta ? 0.8 : 1)
        Behavior on scale { NumberAnimation { duration: 120 } }

        Rectangle {  // glow
            anchors.centerIn: parent
            width: parent.width * 1.5; height: width
            radius: width / 2
            color: "#30ffe9a8"
            visible: !painel.aberta
            SequentialAnimation on scale {
                running: !painel.aberta && caixa.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0.9; to: 1.05; duration: 1100; easing.type: Easing.InOutSine }
                NumberAnimation { from: 1.05; to: 0.9; duration: 1100; easing.type: Easing.InOutSine }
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
            border.width: caixa.activeFocus ? 3 : 0
            border.color: Tema.foco
        }
        MouseArea {
            id: toqueCaixa
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: { caixa.forceActiveFocus(); caixa.tocar() }
        }
    }

    MenuInferior {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
    }
}
