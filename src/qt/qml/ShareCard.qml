import QtQuick
import Promessas
import "."

// While a share is composed: the share card's colour fills the window with a short note, and
// the window takes no input (clicks, keys, Tab) until the routine has restored the screen.
FocusScope {
    id: tela
    readonly property int rev: Cena.revision
    readonly property bool ativa: Cena.animBool("anim_compartilhar", "compartilhar", rev) && Cena.shown("painelCompartilhar", rev)
    readonly property var cartoes: ["comp_vermelo", "comp_amarelo", "comp_verde", "comp_roxo", "comp_azul"]
    visible: ativa || opacity > 0
    opacity: ativa ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }
    focus: ativa
    onAtivaChanged: if (ativa) forceActiveFocus(); else Qt.callLater(janela.recolherFoco)
    Keys.onPressed: (event) => { event.accepted = tela.ativa }
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => { wheel.accepted = true } }

    Repeater {
        model: 5
        delegate: Rectangle {
            id: cartao
            required property int index
            readonly property string nome: tela.cartoes[index]
            readonly property string cartaoDoGrupo: ["pVermelha", "pLaranja", "pVerde", "pRoxa", "pAzul"][index]
            readonly property string sufixo: ["Vermelho", "Amarelo", "Verde", "Roxo", "Azul"][index]
            anchors.fill: parent
            visible: Cena.shown(nome, tela.rev)
            color: {
                var c = Cena.materialColor(nome, tela.rev)
                var semFigura = Cena.materialPictureMissing(nome, tela.rev)
                if (c.a > 0 && !semFigura) return c
                // Not styled yet: the share card looks like its card.
                var doCartao = Cena.materialColor(cartao.cartaoDoGrupo, tela.rev)
                return doCartao.a > 0 && !semFigura ? doCartao : Qt.darker(Tema.corGrupo(Tema.grupos[index]), 1.25)
            }
            scale: Cena.scale(nome, tela.rev)
            Image {
                anchors.fill: parent
                source: Cena.materialPicture(cartao.nome, tela.rev)
                fillMode: Image.PreserveAspectCrop
                visible: source != ""
            }
            // The picture itself is drawn off-screen; here the window only says it is coming.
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
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Preparando a imagem…"
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Tema.fonte
                    font.pixelSize: 16
                    font.bold: true
                }
            }
        }
    }
}
