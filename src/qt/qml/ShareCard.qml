import QtQuick
import Promessas

// The share presentation: while a share is composed the share card of its colour fills the
// screen, which is what the capture takes.
Item {
    id: tela
    readonly property var cartao: Vista.share
    readonly property bool ativa: Vista.base === "composing" && cartao.color !== ""
    visible: ativa || opacity > 0
    opacity: ativa ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    Rectangle {
        id: face
        anchors.fill: parent
        visible: tela.cartao.color !== ""
        color: {
            var c = tela.cartao.backgroundColor
            return c !== undefined && c.a > 0 && !tela.cartao.pictureMissing ? c : Qt.darker(Tema.corGrupo(tela.cartao.color), 1.25)
        }
        Image {
            anchors.fill: parent
            source: tela.cartao.picture !== undefined ? tela.cartao.picture : ""
            fillMode: Image.PreserveAspectCrop
            visible: source != ""
        }
        Column {
            anchors.centerIn: parent
            width: parent.width * 0.84
            spacing: parent.height * 0.05
            Text {
                width: parent.width
                text: tela.cartao.passage !== undefined ? tela.cartao.passage : ""
                textFormat: Text.StyledText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: tela.cartao.passageColor !== undefined ? tela.cartao.passageColor : Tema.texto
                font.family: tela.cartao.font ? tela.cartao.font : Tema.fonte
                font.pixelSize: Math.max(14, Math.min(face.height * 0.075, 30))
                fontSizeMode: Text.Fit
                height: Math.min(implicitHeight, face.height * 0.62)
                minimumPixelSize: 11
            }
            Text {
                width: parent.width
                text: tela.cartao.reference !== undefined ? tela.cartao.reference : ""
                textFormat: Text.StyledText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: tela.cartao.referenceColor !== undefined ? tela.cartao.referenceColor : Tema.texto
                font.family: tela.cartao.font ? tela.cartao.font : Tema.fonte
                font.pixelSize: Math.max(12, Math.min(face.height * 0.055, 22))
                font.italic: true
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Promessas"
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: Tema.fonteTitulo
                font.pixelSize: Math.max(10, face.height * 0.035)
            }
        }
    }
}
