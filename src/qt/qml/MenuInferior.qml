import QtQuick
import Promessas

// The lower menu: slides in on "menu"; save, list and share, then the personalisation openers.
Item {
    id: menu
    readonly property bool aberto: Vista.lowerMenuOpen
    signal salvo()
    height: 124
    clip: true

    Column {
        id: barra
        width: parent.width - 24
        x: 12
        spacing: 8
        y: menu.aberto ? 0 : menu.height + 10
        opacity: menu.aberto ? 1 : 0
        Behavior on y { NumberAnimation { duration: Tema.duracao; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: Tema.duracao } }
        enabled: menu.aberto

        Row {
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            BotaoCena { objeto: "btnSalvar"; icone: "♥"; width: (barra.width - 16) / 3; height: 54; cor: "#c0392b"; tamanhoTexto: 14; onAcionado: menu.salvo() }
            BotaoCena { objeto: "btnLista"; icone: "☰"; rotulo: "Salvas"; width: (barra.width - 16) / 3; height: 54; cor: "#34495e"; tamanhoTexto: 14; Accessible.name: Vista.label("btnLista") }
            BotaoCena { objeto: "btnCompartilhar"; icone: "↗"; width: (barra.width - 16) / 3; height: 54; cor: "#1f7a5a"; tamanhoTexto: 13 }
        }
        Row {
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            BotaoCena { objeto: "btnPersonalizarFundos"; icone: "▦"; width: (barra.width - 8) / 2; height: 44; cor: Tema.secundario; tamanhoTexto: 14; rotulo: "Fundos"; Accessible.name: "Escolher o fundo" }
            BotaoCena { objeto: "btnPersonalizarFontes"; icone: "Aa"; width: (barra.width - 8) / 2; height: 44; cor: Tema.secundario; tamanhoTexto: 14; rotulo: "Fontes"; Accessible.name: "Escolher a fonte" }
        }
    }
}
