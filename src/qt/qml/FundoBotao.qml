import QtQuick
import Promessas

// The background of a button made by the dozen. At rest it is a picture shared by every button
// of that colour; the first hover or press gives the button a rectangle of its own, which
// animates from the resting look as every later change does, and stays. The rectangle's
// component is made then too, so a resting button carries no loader for it.
BorderImage {
    id: fundo
    property Item botao: parent   // a Botao: premido and sobre
    property color cor: Tema.superficie
    property Item proprio: null
    readonly property bool vivo: proprio !== null
    // The button's own handlers call this on its first hover or press.
    function usar() {
        if (proprio === null)
            proprio = Qt.createComponent("FundoVivo.qml").createObject(fundo, { fundo: fundo })
    }

    // The whole pixels a Rectangle of the button's size would cover.
    width: Math.ceil(botao.width)
    height: Math.ceil(botao.height)
    // Drawn in the screen's pixels, so a denser screen shows smooth corners, not doubled steps.
    source: vivo ? "" : "image://cantos/" + String(cor).substring(1) + "/" + Tema.raio + Aparencia.sufixoDensidade
    border.left: Tema.raio
    border.right: Tema.raio
    border.top: Tema.raio
    border.bottom: Tema.raio
    smooth: false
}
