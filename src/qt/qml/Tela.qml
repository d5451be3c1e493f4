import QtQuick

// A screen loaded the first time it is wanted; it then stays, so its animations can run.
Loader {
    property string fonte: ""
    property bool querida: false
    property bool usada: false
    onQueridaChanged: if (querida) usada = true
    Component.onCompleted: if (querida) usada = true
    anchors.fill: parent
    active: usada
    source: usada ? fonte : ""
}
