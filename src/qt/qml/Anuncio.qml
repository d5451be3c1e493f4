import QtQuick
import Promessas

// The simulated adverts: a clearly labelled placeholder banner and the interstitial overlay.
Item {
    id: raiz
    property alias bannerHeight: faixa.height

    Rectangle {
        id: faixa
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 50
        visible: Anuncios.bannerVisible
        color: "#f4f1e8"
        border.color: "#d6cfbd"
        Accessible.role: Accessible.StaticText
        Accessible.name: "Anúncio de demonstração"
        // Made when the banner first shows (its load takes a moment), not for the first frame.
        property bool mostrada: false
        onVisibleChanged: if (visible) mostrada = true
        Loader {
            anchors.centerIn: parent
            active: faixa.visible || faixa.mostrada
            sourceComponent: Row {
                spacing: 10
                Rectangle {
                    width: selo.implicitWidth + 12; height: 18; radius: 4; color: "#e0b000"
                    anchors.verticalCenter: parent.verticalCenter
                    Text { id: selo; textFormat: Text.PlainText; anchors.centerIn: parent; text: "Publicidade"; font.pixelSize: 10; font.bold: true; color: "#2a2200" }
                }
                Text { textFormat: Text.PlainText; text: "Anúncio de demonstração"; color: "#4a4536"; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    // Made only while an interstitial shows: its texts and fonts cost the first frame otherwise.
    Loader {
        id: intersticial
        anchors.fill: parent
        active: Anuncios.interstitialVisible
        sourceComponent: Component {
            FocusScope {
                Component.onCompleted: fechar.forceActiveFocus()
                Rectangle { anchors.fill: parent; color: "#f0101020" }
                MouseArea { anchors.fill: parent }
                // Each line wraps within the window's margins when the window is too narrow for it.
                Column {
                    id: avisoAnuncio
                    objectName: "textoDoIntersticial"
                    readonly property real largura: raiz.width - 32
                    anchors.centerIn: parent
                    spacing: 14
                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(implicitWidth, avisoAnuncio.largura); wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter; text: "Anúncio de demonstração"; color: "white"; font.pixelSize: 22; font.bold: true }
                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(implicitWidth, avisoAnuncio.largura); wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter; text: "Esta versão para computador não exibe anúncios reais."; color: "#d0d0e0"; font.pixelSize: 13 }
                }
                Botao {
                    id: fechar
                    width: 120; height: 44
                    anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 16
                    nome: "Fechar anúncio"
                    focoAoClicar: false
                    onAtivado: Vista.back()  // the view closes the interstitial first
                    Rectangle { anchors.fill: parent; radius: 22; color: fechar.premido ? "#666" : "#444"; border.width: fechar.activeFocus && Aparencia.teclado ? 3 : 0; border.color: Tema.foco }
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕  Fechar"; color: "white"; font.pixelSize: 15; font.bold: true }
                }
            }
        }
    }
}
