import QtQuick

// A screen loaded the first time it is wanted; it then stays, so its animations can run. Every
// screen comes in with the same short fade.
Loader {
    property string fonte: ""
    property bool querida: false
    property bool usada: false
    onQueridaChanged: if (querida) usada = true
    Component.onCompleted: if (querida) usada = true
    anchors.fill: parent
    active: usada
    source: usada ? fonte : ""
    opacity: querida ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
}
