import QtQuick
import Promessas

// A button's own background once it has been hovered or pressed (FundoBotao.qml makes it). It
// starts in the resting colour; the bindings set when it is complete then animate to the
// hovered or pressed look.
Rectangle {
    property Item fundo: null   // the FundoBotao it lies in
    width: fundo ? fundo.botao.width : 0
    height: fundo ? fundo.botao.height : 0
    radius: Tema.raio
    color: fundo ? fundo.cor : "transparent"
    Behavior on scale { NumberAnimation { duration: 90 } }
    Behavior on color { ColorAnimation { duration: 90 } }
    Component.onCompleted: {
        color = Qt.binding(function() {
            return fundo.botao.premido ? Qt.darker(fundo.cor, 1.35) : (fundo.botao.sobre ? Qt.lighter(fundo.cor, 1.12) : fundo.cor)
        })
        scale = Qt.binding(function() { return fundo.botao.premido ? 0.96 : 1.0 })
    }
}
