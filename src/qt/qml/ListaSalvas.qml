import QtQuick
import Promessas
import "."

// The saved list: counter, order toggle, ways back and the virtualised rows.
FocusScope {
    id: tela
    readonly property int rev: Cena.revision
    visible: Cena.shown("promessasSalvas", rev)
    onVisibleChanged: if (visible) voltarLista.forceActiveFocus()
    Component.onCompleted: if (visible) voltarLista.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#141a33"
    }

    Column {
        id: topo
        width: parent.width - 24
        x: 12; y: 10
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            BotaoCena { id: voltarLista; objectName: "caminhoDeVolta"; objeto: "btnVoltarLista"; icone: "‹"; width: 110; height: 42; cor: "#33ffffff"; tamanhoTexto: 15 }
            BotaoCena { objectName: "caminhoDeVolta"; objeto: "btnVoltarListaSalvar"; icone: "‹"; width: 170; height: 42; cor: "#33ffffff"; tamanhoTexto: 14 }
        }
        Text { text: "Minhas promessas"; color: Tema.texto; font.family: Tema.fonteTitulo; font.pixelSize: 24; font.bold: true }
        Item {
            width: parent.width
            height: 40
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: "Salvas: " + Cena.plainText("qtd_promessas", tela.rev)
                    color: Tema.textoSuave
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Promessas salvas: " + Cena.plainText("qtd_promessas", tela.rev)
                }
            }
            BotaoCena {
                objeto: "btnOrdem"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icone: "⇅"
                rotulo: Cena.reversed("listaAdicionada", tela.rev) ? "Mais recentes" : "Mais antigas"
                Accessible.name: "Inverter ordem"
                width: 150; height: 40
                cor: "#3b4a8a"
                tamanhoTexto: 13
            }
        }
    }

    ListView {
        id: lista
        anchors.top: topo.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        clip: true
        spacing: 10
        visible: Cena.shown("listaAdicionada", tela.rev)
        cacheBuffer: 400
        reuseItems: true
        keyNavigationEnabled: true
        activeFocusOnTab: count > 0
        model: ChildListModel { bridge: Cena; container: "listaAdicionada" }
        delegate: Rectangle {
            id: linha
            required property string path
            required property int index
            readonly property int rev: Cena.revision
            readonly property color corCena: Cena.imageColor(path + "/#0", rev)
            readonly property url figura: Cena.picture(path + "/#0", rev)
            width: lista.width
            height: corpo.height + 24
            radius: 14
            color: corCena.a > 0 ? corCena : "#3a3f58"
            visible: Cena.shown(path, rev)
            border.width: ListView.isCurrentItem && lista.activeFocus ? 3 : 0
            border.color: Tema.foco
            clip: true
            Keys.onDeletePressed: Vista.press(path + "/#3/#1")
            Image { anchors.fill: parent; source: linha.figura; fillMode: Image.PreserveAspectCrop; visible: source != "" }
            Column {
                id: corpo
                x: 14; y: 12
                width: parent.width - 28
                spacing: 6
                TextoCena { objeto: linha.path + "/#1"; width: parent.width; font.pixelSize: 15; horizontalAlignment: Text.AlignLeft; usarFonteDaCena: false; color: Cena.readable(Cena.textColor(objeto, rev), linha.color) }
                TextoCena { objeto: linha.path + "/#2"; width: parent.width; font.pixelSize: 13; font.italic: true; horizontalAlignment: Text.AlignLeft; usarFonteDaCena: false; color: Cena.readable(Cena.textColor(objeto, rev), linha.color) }
                Text {
                        text: Cena.plainText(linha.path + "/#4", linha.rev)
                        color: Cena.readable(Cena.textColor(linha.path + "/#4", linha.rev), linha.color)
                        font.pixelSize: 12
                }
                Item {
                    width: parent.width
                    height: 40
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        BotaoCena { objeto: linha.path + "/#3/#0"; icone: "↗"; rotulo: "Compartilhar"; width: 130; height: 38; cor: "#cc1b1f3a"; tamanhoTexto: 13 }
                        BotaoCena { objeto: linha.path + "/#3/#1"; icone: "✕"; rotulo: "Remover"; width: 104; height: 38; cor: "#cc1b1f3a"; tamanhoTexto: 13 }
                    }
                }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: lista.count === 0
            text: "Nenhuma promessa salva ainda.\nAbra a caixinha e toque em Salvar."
            horizontalAlignment: Text.AlignHCenter
            color: Tema.textoSuave
            font.pixelSize: 15
        }
    }
}
