#pragma once
// The saved list's file buttons: export the list to a file of the user's, import one back
// (merged without duplicates). Both say what happened through the view's notice.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace promessas {

class Scene;
class ViewModel;

class SavedFiles : public QObject {
    Q_OBJECT
public:
    SavedFiles(std::function<Scene*()> scene, std::function<ViewModel*()> view, QObject* parent = nullptr);
    // Writes the list into `folder` (Documents/Promessas when empty) under a new name; returns the
    // file written, or "" when it could not be.
    Q_INVOKABLE QString exportar(const QString& folder = QString());
    // Merges the saved list in `file` into the list on screen.
    Q_INVOKABLE bool importar(const QUrl& file);
    // Before the import's file dialog is first made: Qt's own words in it (Abrir, Cancelar, …)
    // in Portuguese when the system has Qt's translations (and the few words they lack in any
    // case), and the folder it opens on, where exports are written (or the documents folder, or
    // home, while there is none).
    Q_INVOKABLE QUrl prepararDialogo();

signals:
    // The list changed outside the view's own input: re-read it.
    void listChanged();

private:
    std::function<Scene*()> scene_;
    std::function<ViewModel*()> view_;
    void notify(const QString& text);
    QString exportFolder() const;
};

}  // namespace promessas
