import QtQuick
import QtQuick.Dialogs
import Promessas

// The file an import reads; an import merges, never duplicates.
FileDialog {
    title: "Importar promessas"
    nameFilters: ["Listas de promessas (*.txt *.json)", "Todos os arquivos (*)"]
    onAccepted: Arquivos.importar(selectedFile)
}
