import QtQuick
import Promessas
import "."

// The share presentation: on "compartilhar" the share card of the colour fills the screen,
// which is what the capture takes.
Item {
    id: tela
    readonly property int rev: Cena.revision
    readonly property bool ativa: Cena.animBool("anim_compartilhar", "compartilhar", rev) && Cena.shown("painelCompartilhar", rev)
    readonly property var cartoes: ["comp_vermelo", "comp_amarelo", "comp_verde", "comp_roxo", "comp_azul"]
    visible: ativa || opacity > 0
    opacity: ativa ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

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
            Column {
                anchors.centerIn: parent
                width: parent.width * 0.84
                spacing: parent.height * 0.05
                TextoCena {
                    objeto: "txt_menCompartilhar" + cartao.sufixo
                    width: parent.width
                    font.pixelSize: Math.max(14, Math.min(cartao.height * 0.075, 30))
                    fontSizeMode: Text.Fit
                    height: Math.min(implicitHeight, cartao.height * 0.62)
                    minimumPixelSize: 11
                }
                TextoCena {
                    objeto: "txt_verCompartilhar" + cartao.sufixo
                    width: parent.width
                    font.pixelSize: Math.max(12, Math.min(cartao.height * 0.055, 22))
                    font.italic: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Promessas"
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.family: Tema.fonteTitulo
                    font.pixelSize: Math.max(10, cartao.height * 0.035)
                }
            }
        }
    }
}
