import QtQuick
import Promessas

// The remove confirmation over the list.
FocusScope {
    id: tela
    visible: Vista.base === "remove"
    onVisibleChanged: if (visible) cancelar.forceActiveFocus()  // the safe choice first
    Component.onCompleted: if (visible) cancelar.forceActiveFocus()  // the first opening loads it

    Rectangle { anchors.fill: parent; color: "#b0000000" }
    MouseArea { anchors.fill: parent }  // nothing under the dialog takes the tap

    Rectangle {
        objectName: "dialogoRemover"
        anchors.centerIn: parent
        // A dialog's width on a wide window, not a band across it.
        width: Math.min(parent.width - 48, 440)
        height: col.height + 40
        radius: 20
        color: Tema.superficie
        border.color: "#30ffffff"
        scale: tela.visible ? 1 : 0.9
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutBack } }
        Column {
            id: col
            width: parent.width - 40
            x: 20; y: 20
            spacing: 14
            Text {
                width: parent.width
                text: Vista.label("tituloRemover")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Tema.texto
                font.family: Tema.fonte
                font.pixelSize: 19
                font.bold: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: Vista.removing
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Tema.texto
                font.family: Tema.fonte
                font.pixelSize: 16
                font.italic: true
            }
            Row {
                spacing: 10
                anchors.horizontalCenter: parent.horizontalCenter
                BotaoCena { id: cancelar; objectName: "caminhoDeVolta"; objeto: "btnCancelarRemover"; width: (col.width - 10) / 2; cor: "#4a5070" }
                BotaoCena { id: confirmar; objeto: "btnRemoverConfirma"; width: (col.width - 10) / 2; cor: "#c0392b"; icone: "✕" }
            }
        }
    }
}
