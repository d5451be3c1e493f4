import QtQuick
import Promessas
import "."

// The personalisation menu: slides up on "menu" with the background or the font list.
FocusScope {
    id: tela
    readonly property int rev: Cena.revision
    readonly property bool aberto: Vista.base === "backgrounds" || Vista.base === "fonts"
    readonly property bool fundos: Vista.base === "backgrounds"
    readonly property bool fontes: Vista.base === "fonts"
    visible: aberto || folha.y < height

    MouseArea { anchors.fill: parent; enabled: tela.aberto; onClicked: Vista.back() }

    Rectangle {
        id: folha
        width: parent.width
        height: Math.round(parent.height * 0.46)
        y: tela.aberto ? parent.height - height : parent.height
        Behavior on y { NumberAnimation { duration: Tema.duracao; easing.type: Easing.OutCubic } }
        radius: 22
        color: Tema.superficieClara
        MouseArea { anchors.fill: parent }  // taps inside stay inside

        Item {
            id: cabeca
            width: parent.width; height: 52
            Rectangle { width: 44; height: 5; radius: 3; color: "#c9c4ba"; anchors.horizontalCenter: parent.horizontalCenter; y: 8 }
            Text {
                x: 18; anchors.verticalCenter: parent.verticalCenter
                text: tela.fontes ? "Escolha a fonte" : "Escolha o fundo"
                color: Tema.textoEscuro; font.family: Tema.fonteTitulo; font.pixelSize: 19; font.bold: true
            }
            FocusScope {
                id: fechar
                objectName: "caminhoDeVolta"
                width: 44; height: 44
                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: tela.aberto
                Accessible.role: Accessible.Button
                Accessible.name: "Fechar"
                Keys.onReturnPressed: Vista.back()
                Keys.onSpacePressed: Vista.back()
                Rectangle { anchors.fill: parent; radius: 22; color: fecharToque.pressed ? "#d8d2c6" : "#ebe6dc"; border.width: fechar.activeFocus ? 3 : 0; border.color: "#b07d00" }
                Text { anchors.centerIn: parent; text: "✕"; font.pixelSize: 18; color: Tema.textoEscuro }
                MouseArea { id: fecharToque; anchors.fill: parent; onClicked: Vista.back() }
            }
        }

        // Backgrounds: the five solid colours, then the pictures.
        Column {
            visible: tela.fundos
            anchors.top: cabeca.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 10
            Row {
                spacing: 8
                x: 14
                Repeater {
                    model: 5
                    delegate: BotaoCena {
                        required property int index
                        objeto: "corSolida" + (1000 + index)
                        rotulo: " "
                        width: (folha.width - 28 - 32) / 5
                        height: 44
                        cor: Cena.imageColor(objeto, rev)
                        Accessible.name: Cena.buttonLabel(objeto, rev)
                    }
                }
            }
            GridView {
                id: grade
                width: parent.width - 20
                x: 10
                height: parent.height - 64
                clip: true
                cellWidth: width / 4
                cellHeight: cellWidth * 0.75
                cacheBuffer: 200
                reuseItems: true
                model: ChildListModel { bridge: Cena; container: "localInstanciarFundos" }
                delegate: BotaoCena {
                    required property string path
                    objeto: path
                    rotulo: " "
                    width: grade.cellWidth - 8
                    height: grade.cellHeight - 8
                    cor: "#8a8a9a"
                    Accessible.name: "Fundo " + Cena.plainText(path + "/#0", rev)
                    marcado: Vista.currentBackground >= 0 && Cena.plainText(path + "/#0", rev) === String(Vista.currentBackground)
                    conteudo: Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        source: Cena.picture(parent.parent.objeto, parent.parent.rev)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        sourceSize.width: 160
                    }
                }
                Text { anchors.centerIn: parent; visible: grade.count === 0; text: "Carregando fundos…"; color: "#6b6658" }
            }
        }

        // Fonts: each sample in its own family.
        ListView {
            id: listaFontes
            visible: tela.fontes
            anchors.top: cabeca.bottom
            anchors.bottom: parent.bottom
            width: parent.width - 20
            x: 10
            clip: true
            spacing: 6
            cacheBuffer: 300
            reuseItems: true
            model: ChildListModel { bridge: Cena; container: "localInstanciarFontes" }
            delegate: BotaoCena {
                id: fonteBotao
                required property string path
                objeto: path
                rotulo: " "
                width: listaFontes.width
                height: 50
                cor: "#ffffff"
                Accessible.name: "Fonte " + Cena.fontFamily(path + "/#0", rev)
                marcado: Vista.currentFont >= 0 && Cena.plainText(path + "/#1", rev) === String(Vista.currentFont)
                conteudo: Row {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Cena.plainText(fonteBotao.path + "/#1", fonteBotao.rev)
                        color: "#8a8477"; font.pixelSize: 12; width: 26
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Cena.plainText(fonteBotao.path + "/#0", fonteBotao.rev)
                        font.family: Cena.fontFamily(fonteBotao.path + "/#0", fonteBotao.rev)
                        font.pixelSize: 18
                        color: Tema.textoEscuro
                        elide: Text.ElideRight
                        width: listaFontes.width - 60
                    }
                }
            }
        }
    }
}
