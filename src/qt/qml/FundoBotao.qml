import QtQuick
import Promessas

// The background of a button made by the dozen. At rest it is a picture shared by every button
// of that colour; the first hover or press gives the button a rectangle of its own, which
// animates from the resting look as every later change does, and stays.
BorderImage {
    id: fundo
    property Item botao: parent   // a Botao: premido and sobre
    property color cor: Tema.superficie
    readonly property bool vivo: proprio.active
    // The button's own handlers call this on its first hover or press.
    function usar() { proprio.active = true }

    // The whole pixels a Rectangle of the button's size would cover.
    width: Math.ceil(botao.width)
    height: Math.ceil(botao.height)
    source: vivo ? "" : "image://cantos/" + String(cor).substring(1) + "/" + Tema.raio
    border.left: Tema.raio
    border.right: Tema.raio
    border.top: Tema.raio
    border.bottom: Tema.raio
    smooth: false
    Loader {
        id: proprio
        width: fundo.botao.width
        height: fundo.botao.height
        active: false
        sourceComponent: Rectangle {
            radius: Tema.raio
            color: fundo.cor
            Behavior on scale { NumberAnimation { duration: 90 } }
            Behavior on color { ColorAnimation { duration: 90 } }
        }
        onLoaded: {
            item.color = Qt.binding(function() {
                return fundo.botao.premido ? Qt.darker(fundo.cor, 1.35) : (fundo.botao.sobre ? Qt.lighter(fundo.cor, 1.12) : fundo.cor)
            })
            item.scale = Qt.binding(function() { return fundo.botao.premido ? 0.96 : 1.0 })
        }
    }
}
