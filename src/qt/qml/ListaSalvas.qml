import QtQuick
import Promessas

// The saved list: counter, order toggle, ways back and the virtualised rows.
FocusScope {
    id: tela
    visible: Vista.base === "list" || Vista.base === "remove"
    enabled: Vista.screen === "list"  // under the remove dialog, the sheet or Sobre: no input
    onVisibleChanged: if (visible) voltarLista.forceActiveFocus()
    Component.onCompleted: if (visible) voltarLista.forceActiveFocus()
    // A notice over the list sits at its foot, and the rows end above it while it is up (the
    // window sets the band's height): it never lies over the header's title and buttons nor a
    // row's. Its lower edge, in this screen's coordinates:
    property real faixaDoAviso: 0
    readonly property real baseDoAviso: height - 60

    Rectangle {
        anchors.fill: parent
        color: "#141a33"
    }

    // One centred column, never wider than 720 px: on a wide window the rows and their
    // buttons stay together instead of running to both edges.
    Column {
        id: topo
        width: Math.min(parent.width - 24, 720)
        x: (parent.width - width) / 2; y: 10
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            BotaoCena { id: voltarLista; objectName: "caminhoDeVolta"; objeto: "btnVoltarLista"; icone: "‹"; width: 110; height: 42; cor: "#33ffffff"; tamanhoTexto: 15 }
            // At the window's narrowest it gives up a little width and type size rather than run off the edge.
            BotaoCena { objectName: "caminhoDeVolta"; objeto: "btnVoltarListaSalvar"; icone: "‹"; width: Math.min(170, parent.width - 118); height: 42; cor: "#33ffffff"; tamanhoTexto: width < 170 ? 13 : 14 }
        }
        Text { objectName: "tituloDaTela"; text: "Minhas promessas"; textFormat: Text.PlainText; color: Tema.texto; font.family: Tema.fonteTitulo; font.pixelSize: 24; font.bold: true }
        // The list as a file of the user's, and back: an import merges, never duplicates.
        Row {
            spacing: 8
            BotaoCena { acao: function() { return Arquivos.exportar() !== "" }; icone: "⤓"; rotulo: "Exportar"; width: 124; height: 38; cor: "#2e3766"; tamanhoTexto: 13; Accessible.name: "Exportar a lista para um arquivo" }
            BotaoCena { acao: function() { escolherArquivo.abrir(); return true }; icone: "⤒"; rotulo: "Importar…"; width: 124; height: 38; cor: "#2e3766"; tamanhoTexto: 13; Accessible.name: "Importar promessas de um arquivo" }
        }
        Item {
            width: parent.width
            height: 40
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    text: "Salvas: " + Vista.counter
                    color: Tema.textoSuave
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Promessas salvas: " + Vista.counter
                }
            }
            BotaoCena {
                objeto: "btnOrdem"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icone: "⇅"
                rotulo: Vista.newestFirst ? "Mais recentes" : "Mais antigas"
                Accessible.name: "Inverter ordem"
                width: 150; height: 40
                cor: "#3b4a8a"
                tamanhoTexto: 13
            }
        }
        // A damaged save file was kept aside at start: told here, calmly, until the user has read it.
        Rectangle {
            objectName: "notaLista"
            visible: Vista.listNote !== ""
            width: parent.width
            height: notaCorpo.height + 24
            radius: 12
            color: "#243262"
            border.width: 1
            border.color: "#6f82c4"
            Column {
                id: notaCorpo
                x: 14; y: 12
                width: parent.width - 28
                spacing: 8
                Text {
                    width: parent.width
                    text: Vista.listNote
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Tema.texto
                    font.pixelSize: 14
                    lineHeight: 1.15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                BotaoCena {
                    objectName: "notaListaEntendi"
                    anchors.right: parent.right
                    acao: function() { Vista.dismissListNote(); return true }
                    rotulo: "Entendi"
                    Accessible.name: "Entendi, fechar o aviso"
                    width: 120; height: 38
                    cor: "#3b4a8a"
                    tamanhoTexto: 13
                }
            }
        }
    }

    ListView {
        id: lista
        anchors.top: topo.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60 + tela.faixaDoAviso
        x: topo.x
        width: topo.width
        clip: true
        spacing: 10
        // A short way past each edge: rows are cheap to make as they scroll in, and each one
        // kept out of view holds its texts, buttons and their fonts.
        cacheBuffer: 100
        reuseItems: true
        keyNavigationEnabled: true
        activeFocusOnTab: count > 0
        // The arrows choose the row: it comes into view.
        onCurrentIndexChanged: if (activeFocus && Aparencia.teclado) positionViewAtIndex(currentIndex, ListView.Contain)
        model: Vista.rows
        // Rows in the app's own muted group colours (the scene keeps its table's), with a
        // brighter band of the group colour along the leading edge.
        delegate: Rectangle {
            id: linha
            required property int index
            required property int rowIndex
            required property string passage
            required property string plainPassage
            required property string reference
            required property string date
            required property color rowColor
            required property color passageColor
            required property color referenceColor
            required property color dateColor
            required property string colorKey
            readonly property var aparencia: Aparencia.linha(colorKey)
            width: lista.width
            height: corpo.height + 24
            radius: 14
            color: aparencia.fill
            border.width: ListView.isCurrentItem && lista.activeFocus && Aparencia.teclado ? 3 : 0
            border.color: Tema.foco
            clip: true
            Keys.onDeletePressed: Vista.pressRow(rowIndex, false)
            // A button of this row took the keyboard's focus: the row becomes the current one, in
            // view. Once the focus has left it, the list forgets it, so the next Tab into the list
            // lands on the list (the current row) and not straight on the button left last time.
            function focado(botao, sim) {
                if (!sim) botao.focus = false
                else if (Aparencia.teclado) lista.currentIndex = index
            }
            Rectangle { width: 6; height: parent.height; color: linha.aparencia.edge }
            Column {
                id: corpo
                x: 18; y: 12
                width: parent.width - 32
                spacing: 6
                Text {
                    width: parent.width
                    text: linha.passage
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    font.family: Tema.fonte
                    font.pixelSize: 15
                    color: linha.aparencia.passage
                    Accessible.role: Accessible.StaticText
                    Accessible.name: linha.plainPassage.replace(/<\/?b>/g, "")
                }
                Text {
                    width: parent.width
                    text: linha.reference
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    font.family: Tema.fonte
                    font.pixelSize: 13
                    font.italic: true
                    color: linha.aparencia.reference
                }
                Text {
                    textFormat: Text.PlainText
                    text: linha.date
                    color: linha.aparencia.date
                    font.family: Tema.fonte
                    font.pixelSize: 12
                }
                Item {
                    width: parent.width
                    height: 40
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        // Tab reaches the buttons of the current row only (the arrows choose
                        // the row and keep it in view): the rows made out of sight would
                        // otherwise take the focus where it cannot be seen, in no fixed order.
                        BotaoCena { acao: function() { return Vista.pressRow(linha.rowIndex, true) }; icone: "↗"; rotulo: "Compartilhar"; width: 130; height: 38; cor: "#cc1b1f3a"; tamanhoTexto: 13; activeFocusOnTab: linha.ListView.isCurrentItem; onActiveFocusChanged: linha.focado(this, activeFocus) }
                        BotaoCena { acao: function() { return Vista.pressRow(linha.rowIndex, false) }; icone: "✕"; rotulo: "Remover"; width: 104; height: 38; cor: "#cc1b1f3a"; tamanhoTexto: 13; activeFocusOnTab: linha.ListView.isCurrentItem; onActiveFocusChanged: linha.focado(this, activeFocus) }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: lista.count === 0
            text: "Nenhuma promessa salva ainda.\nAbra a caixinha e toque em Salvar."
            horizontalAlignment: Text.AlignHCenter
            color: Tema.textoSuave
            font.pixelSize: 15
        }
    }

    // The file dialog's module is large and seldom used: it loads on the first import.
    Loader {
        id: escolherArquivo
        objectName: "escolherArquivo"
        // While the list itself is still being built in the background, the dialog is built
        // the same way: it opens as soon as it exists.
        property bool abrirQuandoPronto: false
        property url pastaInicial
        function abrir() {
            if (item) {
                item.open();
                return;
            }
            abrirQuandoPronto = true;
            pastaInicial = Arquivos.prepararDialogo();
            active = true;
        }
        onLoaded: if (abrirQuandoPronto) {
            if (pastaInicial.toString() !== "") item.currentFolder = pastaInicial;
            abrirQuandoPronto = false;
            item.open();
        }
        active: false
        source: "EscolherArquivo.qml"
    }
}
