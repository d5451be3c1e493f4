import QtQuick
import QtQuick.Window
import Promessas
import "Rolagem.js" as Rolagem

// The personalisation menu: slides up on "menu" with the background or the font list.
FocusScope {
    id: tela
    readonly property bool aberto: Vista.base === "backgrounds" || Vista.base === "fonts"
    readonly property bool fundos: Vista.base === "backgrounds"
    readonly property bool fontes: Vista.base === "fonts"
    visible: aberto || folha.y < height
    // Keyboard users land in the sheet; what is under it takes no input meanwhile.
    onAbertoChanged: abrir()
    Component.onCompleted: abrir()  // the first opening loads it, already open
    function abrir() {
        if (!aberto) return
        fechar.forceActiveFocus()
        // The font list opens at the current font, so the mark is in view.
        if (fontes) Qt.callLater(function() {
            var ordem = Aparencia.ordemDasFontes()
            for (var i = 0; i < ordem.length; ++i)
                if (ordem[i].index === Vista.currentFont) { listaFontes.positionViewAtIndex(i, ListView.Center); break }
        })
    }

    MouseArea { anchors.fill: parent; enabled: tela.aberto; onClicked: Vista.back() }

    Rectangle {
        id: folha
        width: parent.width
        height: Math.round(Math.min(parent.height * 0.44, parent.height - anuncio.bannerHeight - 220))
        // Ends above the banner, so the last rows can always be scrolled into view.
        y: tela.aberto ? parent.height - anuncio.bannerHeight - height : parent.height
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
                objectName: "caminhoDeVolta"
                width: 44; height: 44
                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: tela.aberto
                nome: "Fechar"
                focoAoClicar: false
                onAtivado: Vista.back()
                Rectangle { anchors.fill: parent; radius: 22; color: fechar.premido ? "#d8d2c6" : "#ebe6dc" }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕"; font.pixelSize: 18; color: Tema.textoEscuro }
                AnelFoco { raio: 22 }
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
                // Four to a row, more on a wide window, so a picture stays the size of a
                // thumbnail instead of a quarter of the window.
                cellWidth: width / Math.max(4, Math.floor(width / 120))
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
                    // Tab walks on past the rows in view: the grid follows the focus.
                    onActiveFocusChanged: if (activeFocus && Aparencia.teclado) Rolagem.mostrar(grade, fundoBotao, 0)
                    conteudo: Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        source: fundoBotao.picture
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        // Decoded at the size shown on this screen, in steps so a resize does not
                        // decode them all again at each pixel, never under 160 pixels wide nor over
                        // 480 (the pictures are 16:9, cropped to the cell's 4:3). Qt multiplies the
                        // sourceSize by the screen's pixel ratio itself: the pixels are divided by it.
                        readonly property real cobrir: Math.max(width, height * 16 / 9) * Aparencia.densidade
                        sourceSize.width: Math.min(480, Math.max(160, Math.ceil(cobrir / 80) * 80)) / Aparencia.densidade
                    }
                }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: grade.count === 0; text: "Carregando fundos…"; color: "#6b6658" }
            }
        }

        // Fonts: each sample in its own family.
        ListView {
            id: listaFontes
            readonly property int primeira: count > 0 ? Aparencia.ordemDasFontes()[0].index : 0
            visible: tela.fontes
            anchors.top: cabeca.bottom
            anchors.bottom: parent.bottom
            width: parent.width - 20
            x: 10
            clip: true
            spacing: 6
            cacheBuffer: 300
            reuseItems: true
            model: Aparencia.ordemDasFontes()
            delegate: Column {
                id: linhaFonte
                required property var modelData
                readonly property string familia: Vista.fontFamilies[modelData.index] || ""
                readonly property bool atual: Vista.currentFont === modelData.index
                width: listaFontes.width
                spacing: 4
                Text {
                    visible: linhaFonte.modelData.heading !== ""
                    text: linhaFonte.modelData.heading
                    textFormat: Text.PlainText
                    topPadding: linhaFonte.modelData.index === listaFontes.primeira ? 0 : 8
                    color: "#6b6658"
                    font.family: Tema.fonte
                    font.pixelSize: 13
                    font.bold: true
                    font.capitalization: Font.AllUppercase
                    Accessible.role: Accessible.Heading
                }
                BotaoCena {
                    id: fonteBotao
                    acao: function() { return Vista.choose(false, linhaFonte.modelData.index) }
                    rotulo: " "
                    width: listaFontes.width
                    height: 50
                    cor: linhaFonte.atual ? "#fff4d6" : "#ffffff"
                    marcado: linhaFonte.atual
                    Accessible.name: "Fonte " + linhaFonte.familia + (linhaFonte.atual ? ", atual" : "")
                    // Tab walks on past the rows in view: the list follows the focus.
                    onActiveFocusChanged: if (activeFocus && Aparencia.teclado) Rolagem.mostrar(listaFontes, linhaFonte, 0)
                    conteudo: Item {
                        anchors.fill: parent
                        Text {
                            objectName: "nomeDaFonte"
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 60
                            text: linhaFonte.familia
                            textFormat: Text.PlainText
                            font.family: linhaFonte.familia
                            // Evened out: each face at the size that matches the default's look.
                            font.pixelSize: Math.round(18 * Aparencia.escalaDaFonte(linhaFonte.modelData.index))
                            color: Tema.textoEscuro
                            elide: Text.ElideRight
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            visible: linhaFonte.atual
                            text: "✓"
                            textFormat: Text.PlainText
                            color: "#8a5a00"
                            font.pixelSize: 20
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
