import QtQuick
import Promessas

// A text label of the scene: its text (bold and line breaks only), colour and font.
Text {
    property string objeto: ""
    property bool usarCorDaCena: true
    property bool usarFonteDaCena: true
    readonly property int rev: Cena.revision
    readonly property string familia: Cena.fontFamily(objeto, rev)
    text: Cena.text(objeto, rev)
    textFormat: Text.StyledText
    color: usarCorDaCena ? Cena.textColor(objeto, rev) : Tema.texto
    font.family: usarFonteDaCena && familia !== "" ? familia : Tema.fonte
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    visible: Cena.shown(objeto, rev)
    Accessible.role: Accessible.StaticText
    Accessible.name: Cena.plainText(objeto, rev).replace(/<\/?b>/g, "")
}
