import QtQuick
import Promessas

// The personalisation menu: slides up on "menu" with the background or the font list.
FocusScope {
    id: tela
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
                textFormat: Text.PlainText
                x: 18; anchors.verticalCenter: parent.verticalCenter
                text: tela.fontes ? "Escolha a fonte" : "Escolha o fundo"
                color: Tema.textoEscuro; font.family: Tema.fonteTitulo; font.pixelSize: 19; font.bold: true
            }
            Botao {
                id: fechar
                width: 44; height: 44
                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: tela.aberto
                nome: "Fechar"
                focoAoClicar: false
                onAtivado: Vista.back()
                Rectangle { anchors.fill: parent; radius: 22; color: fechar.premido ? "#d8d2c6" : "#ebe6dc"; border.width: fechar.activeFocus ? 3 : 0; border.color: "#b07d00" }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕"; font.pixelSize: 18; color: Tema.textoEscuro }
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
                    model: Vista.solids
                    delegate: BotaoCena {
                        required property int choiceIndex
                        required property string label
                        required property color choiceColor
                        required property bool current
                        acao: function() { return Vista.choose(true, choiceIndex) }
                        rotulo: " "
                        width: (folha.width - 28 - 32) / 5
                        height: 44
                        cor: choiceColor
                        marcado: current
                        Accessible.name: label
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
                model: Vista.pictures
                delegate: BotaoCena {
                    id: fundoBotao
                    required property int choiceIndex
                    required property url picture
                    required property bool current
                    acao: function() { return Vista.choose(true, choiceIndex) }
                    rotulo: " "
                    width: grade.cellWidth - 8
                    height: grade.cellHeight - 8
                    cor: "#8a8a9a"
                    Accessible.name: "Fundo " + choiceIndex
                    marcado: current
                    conteudo: Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        source: fundoBotao.picture
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        sourceSize.width: 160
                    }
                }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: grade.count === 0; text: "Carregando fundos…"; color: "#6b6658" }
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
            model: Vista.fonts
            delegate: BotaoCena {
                id: fonteBotao
                required property int choiceIndex
                required property string font
                required property string sample
                required property bool current
                acao: function() { return Vista.choose(false, choiceIndex) }
                rotulo: " "
                width: listaFontes.width
                height: 50
                cor: "#ffffff"
                Accessible.name: "Fonte " + fonteBotao.font
                marcado: current
                conteudo: Row {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    spacing: 10
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: fonteBotao.choiceIndex
                        color: "#8a8477"; font.pixelSize: 12; width: 26
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: fonteBotao.sample
                        font.family: fonteBotao.font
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
