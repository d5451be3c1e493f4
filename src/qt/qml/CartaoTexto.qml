import QtQuick
import Promessas
import "."

// A card's passage and reference, fitted to the card by the shared rule: the largest size that
// fits, down to a readable floor; past it the text scrolls, with a hint that there is more.
Item {
    id: bloco
    property string passagem: ""    // as stored: bold and line breaks are its only markup
    property string referencia: ""
    property string familia: Tema.fonte
    property color corPassagem: "white"
    property color corReferencia: "white"
    property real tamanhoMaximo: 26
    property real tamanhoMinimo: 15
    readonly property var ajuste: Ajuste.cartao(passagem, referencia, familia, width, height, tamanhoMaximo, tamanhoMinimo)
    readonly property bool transborda: ajuste.overflows
    readonly property alias textoPassagem: textoPassagem
    readonly property alias textoReferencia: textoReferencia
    readonly property alias leitura: leitura

    // The arrows, Page Up/Down, Home and End move a text that scrolls by so much, kept in bounds.
    function rolar(passo) { leitura.contentY = Math.max(0, Math.min(leitura.contentHeight - leitura.height, leitura.contentY + passo)) }

    Flickable {
        id: leitura
        objectName: "leituraDoCartao"
        anchors.fill: parent
        contentHeight: coluna.height
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        // A text that scrolls is a stop of Tab too, so the keyboard can read it to its end.
        activeFocusOnTab: interactive
        Accessible.role: Accessible.Pane
        Accessible.name: "Texto da promessa, role para ler mais"
        Keys.onUpPressed: bloco.rolar(-40)
        Keys.onDownPressed: bloco.rolar(40)
        Keys.onPressed: (e) => {
            if (e.key === Qt.Key_PageUp) bloco.rolar(-leitura.height * 0.9)
            else if (e.key === Qt.Key_PageDown || e.key === Qt.Key_Space) bloco.rolar(leitura.height * 0.9)
            else if (e.key === Qt.Key_Home) bloco.rolar(-leitura.contentHeight)
            else if (e.key === Qt.Key_End) bloco.rolar(leitura.contentHeight)
            else return
            e.accepted = true
        }
        Column {
            id: coluna
            width: leitura.width
            y: Math.max(0, (leitura.height - height) / 2)
            spacing: bloco.referencia !== "" && bloco.passagem !== "" ? bloco.ajuste.gap : 0
            Text {
                id: textoPassagem
                width: parent.width
                text: Ajuste.passagem(bloco.passagem)
                textFormat: Text.StyledText  // sanitised: bold and line breaks only
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: bloco.corPassagem
                font.family: bloco.familia
                font.pixelSize: bloco.ajuste.size
                visible: bloco.passagem !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: bloco.passagem.replace(/<\/?b>/g, "")
            }
            Text {
                id: textoReferencia
                width: parent.width
                text: bloco.referencia
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: bloco.corReferencia
                font.family: bloco.familia
                font.pixelSize: bloco.ajuste.referenceSize
                font.italic: true
                visible: bloco.referencia !== ""
            }
        }
    }
    AnelFoco { botao: leitura; raio: 8 }
    // More below: a fade and a small label, until the end is in view.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 36
        visible: leitura.interactive && !leitura.atYEnd
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#99000000" }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            text: "Role para ler mais ↓"
            textFormat: Text.PlainText
            color: "white"
            font.family: Tema.fonte
            font.pixelSize: 12
        }
    }
}
