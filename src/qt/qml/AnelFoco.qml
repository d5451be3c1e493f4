import QtQuick
import Promessas

// The focus ring of a button, only after keyboard use: dark outside and light inside, so it
// shows on the yellow random button, white rows and dark surfaces alike. Made while it shows,
// as a hidden ring still costs its drawing. Buttons made by the dozen share one, moved onto the
// one that takes the focus.
Loader {
    property Item botao: parent
    property real raio: Tema.raio  // the button's own corner radius
    anchors.fill: parent
    anchors.margins: -4
    active: botao !== null && botao.activeFocus && Aparencia.teclado
    sourceComponent: Rectangle {
        radius: raio + 4
        color: "transparent"
        border.width: 2
        border.color: "#1b1f3a"
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: raio + 2
            color: "transparent"
            border.width: 2
            border.color: "#ffffff"
        }
    }
}
