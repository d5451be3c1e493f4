import QtQuick
import Promessas

// While a share is composed: the share card's colour fills the window with a short note (the
// picture itself is drawn off-screen), and the window takes no input (clicks, keys, Tab) until
// the routine has restored the screen.
FocusScope {
    id: tela
    readonly property var cartao: Vista.share
    readonly property bool ativa: Vista.base === "composing" && cartao.color !== ""
    visible: ativa || opacity > 0
    opacity: ativa ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }
    focus: ativa
    onAtivaChanged: if (ativa) forceActiveFocus(); else Qt.callLater(janela.acertarFoco)
    Keys.onPressed: (event) => { event.accepted = tela.ativa }
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => { wheel.accepted = true } }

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
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44; height: 44; radius: 22
                color: "transparent"
                border.width: 4
                border.color: "#ccffffff"
                Rectangle { width: 12; height: 12; radius: 6; color: "white"; x: 16; y: -4 }
                RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: tela.visible }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Preparando a imagem…"
                color: "white"
                font.family: Tema.fonte
                font.pixelSize: 16
                font.bold: true
            }
        }
    }
}
