import QtQuick
import Promessas

// About: the Bible text's credit and the app's version.
FocusScope {
    id: tela
    function fechar() { Vista.closeAbout() }
    visible: Vista.screen === "about"
    Rectangle { anchors.fill: parent; color: "#141a33" }
    MouseArea { anchors.fill: parent }
    onVisibleChanged: if (visible) voltar.forceActiveFocus()
    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: col.height
        clip: true
        Column {
            id: col
            width: parent.width
            spacing: 16
            Botao {
                id: voltar
                width: 110; height: 42
                nome: "Voltar"
                focoAoClicar: false
                onAtivado: tela.fechar()
                Rectangle { anchors.fill: parent; radius: Tema.raio; color: voltar.premido ? "#55ffffff" : "#33ffffff"; border.width: voltar.activeFocus ? 3 : 0; border.color: Tema.foco }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "‹  Voltar"; color: "white"; font.pixelSize: 15; font.bold: true }
            }
            Image { source: Sobre.icon; visible: source != ""; width: 96; height: 96; sourceSize: Qt.size(192, 192); anchors.horizontalCenter: parent.horizontalCenter }
            Text { textFormat: Text.PlainText; text: "Promessas"; color: "white"; font.family: Tema.fonteTitulo; font.pixelSize: 30; font.bold: true; anchors.horizontalCenter: parent.horizontalCenter }
            Text { textFormat: Text.PlainText; text: "Versão " + Sobre.version; color: Tema.textoSuave; font.pixelSize: 14; anchors.horizontalCenter: parent.horizontalCenter }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: "Uma promessa bíblica para cada momento: escolha um tema, abra a caixinha, guarde as promessas que tocarem você e compartilhe-as como imagem."
                wrapMode: Text.WordWrap; color: "white"; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter
            }
            Rectangle { width: parent.width; height: 1; color: "#40ffffff" }
            Text { textFormat: Text.PlainText; text: "Texto bíblico"; color: Tema.destaque; font.pixelSize: 14; font.bold: true }
            Text { width: parent.width; text: Sobre.credit; textFormat: Text.PlainText; wrapMode: Text.WordWrap; color: "white"; font.pixelSize: 14 }
            Text { textFormat: Text.PlainText; text: "Anúncios"; color: Tema.destaque; font.pixelSize: 14; font.bold: true }
            Text { textFormat: Text.PlainText; width: parent.width; text: "Esta versão para computador não contém nenhuma rede de anúncios: a faixa inferior é apenas uma demonstração."; wrapMode: Text.WordWrap; color: "white"; font.pixelSize: 14 }
        }
    }
}
