pragma Singleton
import QtQuick

// The window's look in one place: group colours, surfaces, type sizes.
QtObject {
    readonly property var grupos: ["Vermelho", "Laranja", "Verde", "Roxo", "Azul"]
    readonly property var coresGrupos: ({ "Vermelho": "#a8161b", "Laranja": "#a33f00", "Verde": "#1e6b3c",
                                          "Roxo": "#5e2a8c", "Azul": "#184a8c" })
    function corGrupo(chave) { return coresGrupos[chave] !== undefined ? coresGrupos[chave] : "#3a3f58" }

    readonly property color fundoApp: "#1b1f3a"
    readonly property color superficie: "#262b4a"
    readonly property color superficieClara: "#f7f4ee"
    readonly property color texto: "#ffffff"
    readonly property color textoSuave: "#d5d8ec"
    readonly property color textoEscuro: "#1e2033"
    // On the light main-screen backgrounds.
    readonly property color tinta: "#1e2238"
    readonly property color tintaSuave: "#3d4466"
    readonly property color secundario: "#2e3766"
    readonly property color destaque: "#f2b43a"
    readonly property color foco: "#ffd966"
    readonly property string fonte: "DejaVu Sans"
    readonly property string fonteTitulo: "DejaVu Serif"
    readonly property int raio: 14
    // The widest the card (and the lower menu's column under it) grows on a large window.
    readonly property int larguraCartao: 600
    readonly property int duracao: 260
}
