import QtQuick

// The one pressable control of the window: a click, Enter, Return and Space all press it, and
// assistive technology sees a button. Screens put their look inside it.
FocusScope {
    id: botao
    property string nome: ""               // accessible name
    property bool focoAoClicar: true       // a click also takes the keyboard focus
    readonly property bool premido: toque.pressed
    readonly property bool sobre: toque.containsMouse
    signal ativado()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: nome
    Accessible.onPressAction: botao.ativado()
    Keys.onReturnPressed: botao.ativado()
    Keys.onEnterPressed: botao.ativado()
    Keys.onSpacePressed: botao.ativado()

    MouseArea {
        id: toque
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (botao.focoAoClicar) botao.forceActiveFocus()
            botao.ativado()
        }
    }
}
