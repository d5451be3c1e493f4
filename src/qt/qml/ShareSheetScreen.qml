import QtQuick
import Promessas

// The desktop's share sheet: copy, open in the viewer or save under Pictures; nothing runs
// until the user picks it.
FocusScope {
    id: tela
    visible: Vista.screen === "sheet"
    onVisibleChanged: if (visible) Qt.callLater(copiar.forceActiveFocus)
    Component.onCompleted: if (visible) Qt.callLater(copiar.forceActiveFocus)  // the first opening loads it

    Rectangle { anchors.fill: parent; color: "#a0000000" }
    MouseArea { anchors.fill: parent; onClicked: ShareSheet.close() }

    Rectangle {
        id: folha
        objectName: "folhaDePartilha"
        width: Math.min(parent.width - 24, 460)
        height: col.height + 36
        anchors.horizontalCenter: parent.horizontalCenter
        y: tela.visible ? parent.height - anuncio.bannerHeight - height - 12 : parent.height  // above the banner
        Behavior on y { NumberAnimation { duration: Tema.duracao; easing.type: Easing.OutCubic } }
        radius: 22
        color: Tema.superficieClara
        MouseArea { anchors.fill: parent }
        Column {
            id: col
            width: parent.width - 36
            x: 18; y: 18
            spacing: 10
            Text { id: tituloFolha; textFormat: Text.PlainText; text: "Compartilhar imagem"; font.family: Tema.fonteTitulo; font.pixelSize: 20; font.bold: true; color: Tema.textoEscuro }
            Image {
                // The preview gives up height before the sheet would run past the window's top
                // (a short window): the title, the four options and the message keep theirs.
                readonly property real resto: tituloFolha.height + 4 * 46 + 5 * col.spacing + (mensagem.visible ? mensagem.height + col.spacing : 0)
                width: parent.width
                height: Math.max(0, Math.min(width * 9 / 16, tela.height * 0.28, tela.height - anuncio.bannerHeight - 24 - 36 - resto))
                fillMode: Image.PreserveAspectFit
                source: ShareSheet.imageUrl
                // The preview is scaled down from the 1920x1080 picture to the box it is shown in
                // (times the screen's pixel ratio, which Qt adds), instead of keeping it whole.
                sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
                cache: false
                asynchronous: true
            }
            Repeater {
                model: [
                    { "id": "copiar", "txt": "Copiar imagem", "ic": "⧉" },
                    { "id": "abrir", "txt": "Abrir no visualizador", "ic": "⤢" },
                    { "id": "salvar", "txt": "Salvar em Imagens", "ic": "⤓" },
                    { "id": "fechar", "txt": "Fechar", "ic": "✕" }
                ]
                delegate: Botao {
                    id: opcao
                    required property var modelData
                    required property int index
                    objectName: modelData.id === "fechar" ? "caminhoDeVolta" : ""
                    width: col.width
                    height: 46
                    Component.onCompleted: if (index === 0) copiar.alvo = opcao
                    nome: modelData.txt
                    focoAoClicar: false
                    onAtivado: agir()
                    function agir() {
                        if (modelData.id === "copiar") ShareSheet.copyImage()
                        else if (modelData.id === "abrir") ShareSheet.openImage()
                        else if (modelData.id === "salvar") ShareSheet.saveToPictures()
                        else ShareSheet.close()
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: opcao.premido ? "#ddd6c8" : (opcao.index === 3 ? "#ebe6dc" : "#ffffff")
                        border.width: 1
                        border.color: "#e2dccf"
                    }
                    Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: opcao.modelData.ic + "   " + opcao.modelData.txt; font.pixelSize: 15; color: Tema.textoEscuro }
                    AnelFoco { raio: 12 }
                }
            }
            Text {
                id: mensagem
                textFormat: Text.PlainText
                width: parent.width
                visible: ShareSheet.message !== ""
                text: ShareSheet.message
                wrapMode: Text.Wrap
                color: "#3d5a2a"
                font.pixelSize: 13
            }
        }
    }
    QtObject {
        id: copiar
        property Item alvo: null
        function forceActiveFocus() { if (alvo) alvo.forceActiveFocus() }
    }
}
