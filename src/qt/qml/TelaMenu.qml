import QtQuick
import QtQuick.Window
import Promessas
import "Rolagem.js" as Rolagem

// The category menu: the random theme, the five colour groups with their themes and counts,
// the invitation and the Sobre screen.
Item {
    id: tela
    // The Sobre button, while Sobre is up: a keyboard user comes back to it.
    property Item retorno: null
    function abrirSobre(botao) {
        retorno = botao;
        Vista.openAbout();
    }
    visible: Vista.base === "menu"
    // The scroll position, so the window can put it back when the menu is built again.
    property alias posicao: flick.contentY
    // The random button's count: the catalogue total.
    readonly property string total: Vista.firstThemeCount
    // A notice over the menu sits at its foot, and the sections end above it while it is up
    // (the window sets the band's height), so it never lies over a theme or the random button.
    // Its lower edge, in this screen's coordinates:
    property real faixaDoAviso: 0
    readonly property real baseDoAviso: height - 10
    // The control with the keys stays in sight as the sections give up that band (Convidar,
    // at the menu's end, was hidden under its own notice): looked at once the sections' new
    // height is laid out, as this runs before their anchor follows.
    onFaixaDoAvisoChanged: Qt.callLater(mostrarFoco)
    function mostrarFoco() {
        var f = Window.activeFocusItem
        for (var i = f; i !== null; i = i.parent)
            if (i === flick.contentItem) {
                mostrar(f)
                return
            }
    }

    // Keeps the focused control in view while Tab walks the menu.
    function mostrar(item) { Rolagem.mostrar(flick, item, 8) }

    // A list of sections, so the first frame builds only what it shows; the rest is made
    // right after, in idle time, through the cache buffer (and is then in the Tab chain).
    ListView {
        id: flick
        // A centred column; wide windows get a third column of themes instead of wider buttons.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: tela.faixaDoAviso
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 720)
        readonly property int colunas: width >= 600 ? 3 : 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // While another screen is up only the sections in view are kept, so Voltar finds the
        // menu as it was left; the rest is made again in idle time once the menu shows.
        cacheBuffer: tela.visible ? 4000 : 0
        spacing: 14
        header: Item {
            height: 12
            width: 1
        }
        footer: Item {
            height: 16
            width: 1
        }
        readonly property real largura: width
        model: 7
        delegate: Loader {
            required property int index
            width: flick.largura
            sourceComponent: index === 0 ? topo : (index === 6 ? rodape : grupoComp)
            onLoaded: if (index > 0 && index < 6)
                item.grupoIndex = index - 1
        }
    }

    Component {
        id: topo
        Column {
            id: coluna
            width: flick.largura
            spacing: 14
            Column {
                width: coluna.width
                spacing: 2
                Text {
                    objectName: "tituloDaTela"
                    textFormat: Text.PlainText
                    text: "Promessas"
                    color: Tema.tinta
                    font.family: Tema.fonteTitulo
                    font.pixelSize: 34
                    font.bold: true
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: "Escolha um tema e receba uma promessa"
                    width: Math.min(implicitWidth, coluna.width)
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Tema.tintaSuave
                    font.family: Tema.fonte
                    font.pixelSize: 14
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }

            BotaoCena {
                id: aleatorio
                objeto: "tema_aleatorio"
                width: parent.width
                height: 64
                cor: Tema.destaque
                corTexto: Tema.textoEscuro
                tamanhoTexto: 18
                icone: "✦"
                // Narrow windows: the label moves left so the count badge never covers it.
                aEsquerda: width < 360
                onActiveFocusChanged: if (activeFocus)
                    tela.mostrar(aleatorio)
                Accessible.name: textoVisivel + ", " + tela.total + " promessas"
                conteudo: Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(40, contagem.implicitWidth + 16)
                    height: 26
                    radius: 13
                    color: "#33000000"
                    Text {
                        textFormat: Text.PlainText
                        id: contagem
                        anchors.centerIn: parent
                        text: tela.total
                        color: Tema.textoEscuro
                        font.pixelSize: 13
                        font.bold: true
                    }
                }
            }
        }
    }

    // The theme buttons' one focus ring.
    AnelFoco {
        id: anelTema
        parent: null
    }

    Component {
        id: grupoComp
        Column {
            id: grupo
            property string modelData: Tema.grupos[grupoIndex]
            property int grupoIndex: 0
            readonly property color corGrupo: Tema.corGrupo(modelData)
            width: flick.largura
            spacing: 8
            Row {
                spacing: 8
                Rectangle {
                    width: 14
                    height: 14
                    radius: 7
                    color: grupo.corGrupo
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: Vista.groupTitle(grupo.modelData)
                    color: Tema.tinta
                    font.family: Tema.fonte
                    font.pixelSize: 13
                    font.bold: true
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 1
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    // Taken again when the themes change (read once for that), built once per group.
                    model: Vista.themeCount >= 0 ? Vista.themesIn(grupo.modelData) : []
                    // Seventy-odd of these are alive while the menu is: a plain button with only
                    // the look it shows, instead of the general one of the scene's controls.
                    delegate: Botao {
                        id: botaoTema
                        required property var modelData
                        width: (flick.largura - 8 * (flick.colunas - 1)) / flick.colunas
                        height: 56
                        nome: modelData.title
                        Accessible.name: modelData.title + ", " + modelData.count + " promessas"
                        onAtivado: Vista.press(modelData.object)
                        onActiveFocusChanged: if (activeFocus) {
                            anelTema.parent = botaoTema
                            tela.mostrar(botaoTema)
                        }
                        onSobreChanged: fundoTema.usar()
                        onPremidoChanged: fundoTema.usar()
                        FundoBotao {
                            id: fundoTema
                            cor: grupo.corGrupo
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, botaoTema.width - 56)
                            text: botaoTema.modelData.title
                            color: Tema.texto
                            font.family: Tema.fonte
                            font.pixelSize: 14
                            font.bold: true
                            elide: Text.ElideRight
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            lineHeight: 0.95
                        }
                        BorderImage {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(26, n.implicitWidth + 10)
                            height: 22
                            // The count's badge, "#40000000" with round ends, shared as above.
                            source: "image://cantos/40000000/11" + Aparencia.sufixoDensidade
                            border.left: 11
                            border.right: 11
                            border.top: 11
                            border.bottom: 11
                            smooth: false
                            Text {
                                textFormat: Text.PlainText
                                id: n
                                anchors.centerIn: parent
                                text: botaoTema.modelData.count
                                color: "white"
                                font.pixelSize: 12
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: rodape
        Row {
            width: flick.largura
            spacing: 8
            BotaoCena {
                id: convidar
                objeto: "btnConvidar"
                width: (parent.width - 8) * 0.6
                icone: "✉"
                cor: Tema.secundario
                onActiveFocusChanged: if (activeFocus)
                    tela.mostrar(convidar)
            }
            Botao {
                id: sobre
                width: (parent.width - 8) * 0.4
                height: 48
                nome: "Sobre"
                focoAoClicar: false
                onAtivado: tela.abrirSobre(sobre)
                onActiveFocusChanged: if (activeFocus)
                    tela.mostrar(sobre)
                Rectangle {
                    anchors.fill: parent
                    radius: Tema.raio
                    color: sobre.premido ? Qt.darker(Tema.secundario, 1.35) : (sobre.sobre ? Qt.lighter(Tema.secundario, 1.12) : Tema.secundario)
                    border.width: sobre.activeFocus && Aparencia.teclado ? 3 : 0
                    border.color: Tema.foco
                    scale: sobre.premido ? 0.96 : 1
                    Behavior on scale  {
                        NumberAnimation {
                            duration: 90
                        }
                    }
                }
                // "ⓘ  Sobre" as one line would show the same, but the window's font lacks the
                // sign, and finding a face that has it means a search of every installed font
                // (and loading faces on the way): the sign names its face, on the label's baseline.
                Item {
                    anchors.centerIn: parent
                    width: simbolo.advance.width + palavra.advance.width
                    height: palavra.implicitHeight
                    Text {
                        id: simbolo
                        textFormat: Text.PlainText
                        y: palavra.baselineOffset - baselineOffset
                        text: "ⓘ"
                        color: Tema.texto
                        font.family: "Linux Libertine Display O"
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        id: palavra
                        textFormat: Text.PlainText
                        x: simbolo.advance.width
                        text: "  Sobre"
                        color: Tema.texto
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
            }
        }
    }
}
