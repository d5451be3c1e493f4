import QtQuick
import Promessas

// A control bound to a button of the scene by name: shown while the object is active in the
// hierarchy, pressed by click, Enter or Space; the label comes from the scene unless given.
Botao {
    id: root
    property string objeto: ""
    property string rotulo: ""
    property string icone: ""
    property color cor: Tema.superficie
    property color corTexto: Tema.texto
    property int tamanhoTexto: 15
    property bool negrito: true
    property bool aEsquerda: false   // label at the left, leaving the right for a badge
    property bool quebrar: false     // a long label wraps to a second line instead of being cut
    property real folga: 20          // the room left beside a centred label, both sides together
    property alias conteudo: extra.data
    property bool marcado: false   // the style now on the card (personalisation lists)
    // A control of a list the view models (a saved row's buttons, a choice): pressed through
    // this action instead of by name, and shown while its delegate is.
    property var acao: null
    // Pressable exactly when the view lists it among the controls.
    readonly property bool ativo: acao !== null || Vista.controls.indexOf(objeto) >= 0
    readonly property string textoVisivel: rotulo !== "" ? rotulo : Vista.label(objeto)
    signal acionado()

    visible: ativo
    implicitWidth: Math.max(120, etiqueta.implicitWidth + 36)
    implicitHeight: 48
    // Hidden controls drop out of the Tab chain by themselves.
    nome: textoVisivel
    onAtivado: root.premir()

    function premir() {
        if (acao !== null ? acao() : Vista.press(objeto)) root.acionado()
    }

    Rectangle {
        id: fundo
        anchors.fill: parent
        radius: Tema.raio
        color: root.premido ? Qt.darker(root.cor, 1.35) : (root.sobre ? Qt.lighter(root.cor, 1.12) : root.cor)
        border.width: root.marcado ? 3 : 0
        border.color: Tema.destaque
        scale: root.premido ? 0.96 : 1.0
        Behavior on scale { NumberAnimation { duration: 90 } }
        Behavior on color { ColorAnimation { duration: 90 } }
    }
    Row {
        x: root.aEsquerda ? 14 : (root.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        // Made only for buttons that have an icon: most of the menu's have none.
        Loader {
            active: root.icone !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                textFormat: Text.PlainText
                text: root.icone
                color: root.corTexto
                font.pixelSize: root.tamanhoTexto + 3
            }
        }
        Text {
            textFormat: Text.PlainText
            id: etiqueta
            text: root.textoVisivel
            color: root.corTexto
            font.family: Tema.fonte
            font.pixelSize: root.tamanhoTexto
            font.bold: root.negrito
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - (root.aEsquerda ? 56 : root.folga))
            elide: Text.ElideRight
            wrapMode: root.quebrar ? Text.WordWrap : Text.NoWrap
            maximumLineCount: root.quebrar ? 2 : 1
            lineHeight: root.quebrar ? 0.95 : 1
        }
    }
    Item { id: extra; anchors.fill: parent }
    AnelFoco {}
}
