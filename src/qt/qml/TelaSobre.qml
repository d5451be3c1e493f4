import QtQuick
import Promessas
import "Rolagem.js" as Rolagem

// About: the app, its version and the Bible text's credit with working links. The header with
// Voltar stays in place while the rest scrolls.
FocusScope {
    id: tela
    function fechar() { Vista.closeAbout() }
    visible: Vista.screen === "about"
    Rectangle { anchors.fill: parent; color: "#141a33" }
    MouseArea { anchors.fill: parent }
    onVisibleChanged: if (visible) voltar.forceActiveFocus()
    Component.onCompleted: if (visible) voltar.forceActiveFocus()  // the first opening loads it

    Rectangle {
        id: cabecalho
        width: parent.width
        height: 62
        color: "#141a33"
        z: 1
        FocusScope {
            id: voltar
            objectName: "caminhoDeVolta"
            x: 20; anchors.verticalCenter: parent.verticalCenter
            width: 110; height: 42
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Voltar"
            Keys.onReturnPressed: tela.fechar()
            Keys.onEnterPressed: tela.fechar()
            Keys.onSpacePressed: tela.fechar()
            Rectangle { anchors.fill: parent; radius: Tema.raio; color: vt.pressed ? "#55ffffff" : "#33ffffff"; border.width: voltar.activeFocus && Aparencia.teclado ? 3 : 0; border.color: Tema.foco }
            Text { anchors.centerIn: parent; text: "‹  Voltar"; textFormat: Text.PlainText; color: "white"; font.pixelSize: 15; font.bold: true }
            MouseArea { id: vt; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tela.fechar() }
        }
        // Centred, unless a narrow window would put it over Voltar.
        Text {
            objectName: "tituloSobre"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: Math.max(0, voltar.x + voltar.width + 12 - (parent.width - width) / 2)
            anchors.verticalCenter: parent.verticalCenter
            text: "Sobre"
            textFormat: Text.PlainText
            color: "white"
            font.family: Tema.fonteTitulo
            font.pixelSize: 18
            font.bold: true
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#30ffffff" }
    }

    Flickable {
        id: rolagem
        anchors.top: cabecalho.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 40, 480)
        contentHeight: col.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: col
            y: 20
            width: parent.width
            spacing: 16
            Image {
                source: Sobre.icon; visible: source != ""; width: 96; height: 96
                anchors.horizontalCenter: parent.horizontalCenter
                // Qt multiplies the sourceSize by the screen's pixel ratio: 192 pixels on a plain
                // screen as before, and the icon's own pixels (96 times the ratio) on a denser one,
                // instead of 192 times the ratio (384 on a doubled screen, from a 256 px file).
                readonly property int icone: Math.max(96, Math.ceil(192 / Aparencia.densidade))
                sourceSize: Qt.size(icone, icone)
            }
            Text { text: "Promessas"; textFormat: Text.PlainText; color: "white"; font.family: Tema.fonteTitulo; font.pixelSize: 30; font.bold: true; anchors.horizontalCenter: parent.horizontalCenter }
            Text { text: "Versão " + Sobre.version; textFormat: Text.PlainText; color: Tema.textoSuave; font.pixelSize: 14; anchors.horizontalCenter: parent.horizontalCenter }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: "Uma promessa bíblica para cada momento: escolha um tema, abra a caixinha, guarde as promessas que tocarem você e compartilhe-as como imagem."
                wrapMode: Text.WordWrap; color: "white"; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter
            }
            Rectangle { width: parent.width; height: 1; color: "#40ffffff" }
            // One credit block: its heading, then the credit as the data gives it.
            Column {
                width: parent.width
                spacing: 8
                Text { text: "Texto bíblico"; textFormat: Text.PlainText; color: Tema.destaque; font.pixelSize: 14; font.bold: true }
                Text {
                    id: credito
                    width: parent.width
                    text: Sobre.creditLinks  // escaped in C++; only web addresses are links
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    color: "white"
                    linkColor: "#9cc8ff"
                    font.pixelSize: 14
                    onLinkActivated: (link) => Qt.openUrlExternally(link)
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                    // Each link is also a stop of Tab that Enter, Return or Space opens, with a
                    // focus ring round each line its words lie on (a link may wrap). Where the
                    // links lie is asked of the laid-out text, line by line.
                    property var elos: []
                    function medir() {
                        var partes = {}, ordem = []
                        var linha = lineCount > 0 ? contentHeight / lineCount : 0
                        for (var l = 0; l < lineCount; ++l) {
                            var y = (l + 0.5) * linha
                            var atual = "", inicio = 0
                            for (var x = 0; x <= width + 2; x += 2) {
                                var elo = x <= width ? linkAt(x, y) : ""
                                if (elo === atual) continue
                                if (atual !== "") {
                                    if (partes[atual] === undefined) {
                                        partes[atual] = []
                                        ordem.push(atual)
                                    }
                                    partes[atual].push({ x: inicio, y: l * linha, largura: x - inicio, altura: linha })
                                }
                                atual = elo
                                inicio = x
                            }
                        }
                        // Each link's stop spans all its lines; its rings are drawn per line.
                        elos = ordem.map(function(url) {
                            var p = partes[url]
                            var x0 = p[0].x, y0 = p[0].y, x1 = p[0].x + p[0].largura, y1 = p[0].y + p[0].altura
                            for (var i = 1; i < p.length; ++i) {
                                x0 = Math.min(x0, p[i].x); y0 = Math.min(y0, p[i].y)
                                x1 = Math.max(x1, p[i].x + p[i].largura); y1 = Math.max(y1, p[i].y + p[i].altura)
                            }
                            return { url: url, partes: p, x: x0, y: y0, largura: x1 - x0, altura: y1 - y0 }
                        })
                    }
                    onWidthChanged: Qt.callLater(medir)
                    onTextChanged: Qt.callLater(medir)
                    Component.onCompleted: Qt.callLater(medir)
                    Repeater {
                        model: credito.elos
                        delegate: Botao {
                            id: elo
                            required property var modelData
                            x: modelData.x; y: modelData.y
                            width: modelData.largura; height: modelData.altura
                            nome: modelData.url.replace(/^https?:\/\//, "").replace(/\/$/, "")
                            // The pointer is the text's own: a wrapped link's stop also covers
                            // words beside it that are not the link.
                            acceptedButtons: Qt.NoButton
                            hoverEnabled: false
                            Accessible.role: Accessible.Link
                            onAtivado: Qt.openUrlExternally(modelData.url)
                            onActiveFocusChanged: if (activeFocus) Rolagem.mostrar(rolagem, elo, 8)
                            Repeater {
                                model: elo.modelData.partes
                                delegate: AnelFoco {
                                    required property var modelData
                                    botao: elo
                                    anchors.fill: undefined
                                    x: modelData.x - elo.x - 4; y: modelData.y - elo.y - 4
                                    width: modelData.largura + 8; height: modelData.altura + 8
                                }
                            }
                        }
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 8
                Text { text: "Anúncios"; textFormat: Text.PlainText; color: Tema.destaque; font.pixelSize: 14; font.bold: true }
                Text { width: parent.width; text: "Esta versão para computador não contém nenhuma rede de anúncios: a faixa inferior é apenas uma demonstração."; textFormat: Text.PlainText; wrapMode: Text.WordWrap; color: "white"; font.pixelSize: 14 }
            }
        }
    }
}
