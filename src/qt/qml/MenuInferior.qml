import QtQuick
import Promessas

// The lower menu: slides in on "menu"; save, list and share, then the personalisation openers.
Item {
    id: menu
    // Only with a card out, so no button leads to a card not yet drawn.
    readonly property bool aberto: Vista.lowerMenuOpen && Vista.screen !== "box"
    // Saved: the button's place keeps a quiet mark, so the row never re-centres.
    readonly property bool salvo: aberto && Vista.controls.indexOf("btnSalvar") < 0 && Vista.card.color !== ""
    height: 124
    clip: true

    Column {
        id: barra
        // The card's column: never wider than the card's widest, centred.
        width: Math.min(parent.width - 24, Tema.larguraCartao)
        x: (parent.width - width) / 2
        readonly property bool estreita: width < 340
        // Compartilhar, the longest label, takes a little more of the row.
        readonly property real larguraCurta: (width - 16) * 0.31
        // Narrow, the labels lose their icons and keep only a thin margin, so each fits whole.
        readonly property real folga: estreita ? 8 : 20
        spacing: 8
        y: menu.aberto ? 0 : menu.height + 10
        opacity: menu.aberto ? 1 : 0
        Behavior on y { NumberAnimation { duration: Tema.duracao; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: Tema.duracao } }
        enabled: menu.aberto

        Row {
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            BotaoCena { objeto: "btnSalvar"; folga: barra.folga; icone: barra.estreita ? "" : "♥"; width: barra.larguraCurta; height: 54; cor: "#c0392b"; tamanhoTexto: barra.estreita ? 12 : 14 }
            // After a save: "Salva ✓" only when the write landed; otherwise say it did not (the
            // notice gives the reason, and the next write that lands carries the promise).
            Rectangle {
                visible: menu.salvo
                width: barra.larguraCurta; height: 54
                radius: Tema.raio
                color: Vista.lastWriteFailed ? "#33b35c00" : "#33c0392b"
                border.width: 2
                border.color: Vista.lastWriteFailed ? "#b35c00" : "#c0392b"
                Accessible.role: Accessible.StaticText
                Accessible.name: Vista.lastWriteFailed ? "A promessa não foi salva" : "Promessa salva"
                Text {
                    anchors.centerIn: parent
                    text: Vista.lastWriteFailed ? "Não salva ✗" : "Salva ✓"
                    textFormat: Text.PlainText
                    color: Vista.lastWriteFailed ? "#6e3800" : "#8e1f16"
                    font.family: Tema.fonte
                    font.pixelSize: 14
                    font.bold: true
                }
            }
            BotaoCena { objeto: "btnLista"; folga: barra.folga; icone: barra.estreita ? "" : "☰"; rotulo: "Salvas"; width: barra.larguraCurta; height: 54; cor: "#34495e"; tamanhoTexto: barra.estreita ? 12 : 14; Accessible.name: Vista.label("btnLista") }
            BotaoCena { objeto: "btnCompartilhar"; folga: barra.folga; icone: barra.estreita ? "" : "↗"; width: barra.width - 16 - 2 * barra.larguraCurta; height: 54; cor: "#1f7a5a"; tamanhoTexto: barra.estreita ? 11 : 13 }
        }
        Row {
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            BotaoCena { objeto: "btnPersonalizarFundos"; icone: "▦"; width: (barra.width - 8) / 2; height: 44; cor: Tema.secundario; tamanhoTexto: 14; rotulo: "Fundos"; Accessible.name: "Escolher o fundo" }
            BotaoCena { objeto: "btnPersonalizarFontes"; icone: "Aa"; width: (barra.width - 8) / 2; height: 44; cor: Tema.secundario; tamanhoTexto: 14; rotulo: "Fontes"; Accessible.name: "Escolher a fonte" }
        }
    }
}
