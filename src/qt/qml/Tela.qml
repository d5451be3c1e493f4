import QtQuick
import QtQuick.Window

// A screen loaded the first time it is wanted; it then stays, so its animations can run. Every
// screen comes in with the same short fade.
Loader {
    id: tela
    property string fonte: ""
    property bool querida: false
    property bool usada: false
    // Let go while this holds: a screen cheap to make again, while one that needs the memory is up.
    // Only a finished screen is let go; one still being built then finishes, and stays.
    property bool solta: false
    property bool largada: false
    onSoltaChanged: largada = solta && status === Loader.Ready
    // Made a couple of frames after it is first wanted: by then the screens it replaces are gone
    // and their pictures are off the scene, so it takes their memory instead of adding to it.
    property bool depois: false
    property int quadros: 0
    function pedir() {
        if (usada || quadros > 0) return
        if (!depois || !Window.window) {
            usada = true
            return
        }
        quadros = 2
        Window.window.update()
    }
    onQueridaChanged: if (querida) pedir()
    Component.onCompleted: if (querida) pedir()
    Connections {
        target: tela.quadros > 0 ? tela.Window.window : null
        function onAfterAnimating() {
            if (--tela.quadros === 0) tela.usada = true
            else tela.Window.window.update()
        }
    }
    anchors.fill: parent
    active: usada && !largada
    source: usada ? fonte : ""
    opacity: querida ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
}
