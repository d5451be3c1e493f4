import QtQuick

// The one pressable control of the window: a click, Enter, Return and Space all press it, and
// assistive technology sees a button. Screens put their look inside it. The control is its own
// touch area (no child takes the focus, so it needs no focus scope): one item less in each of
// the many made.
MouseArea {
    id: botao
    property string nome: ""               // accessible name
    property bool focoAoClicar: true       // a click also takes the keyboard focus
    readonly property bool premido: pressed
    readonly property bool sobre: containsMouse
    signal ativado()

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: nome
    Accessible.onPressAction: botao.ativado()
    Keys.onReturnPressed: botao.ativado()
    Keys.onEnterPressed: botao.ativado()
    Keys.onSpacePressed: botao.ativado()
    onClicked: {
        if (botao.focoAoClicar) botao.forceActiveFocus()
        botao.ativado()
    }
}
