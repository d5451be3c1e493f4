#pragma once
// The scene's frame pacing for the window, and the plain reads a scene label needs (a label
// shown by its name: its text, colour and font). Everything else a screen shows comes from the
// presentation layer (`Vista`).
#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>


namespace promessas {

class Scene;
class SceneObject;

class SceneBridge : public QObject {
    Q_OBJECT
    QML_ANONYMOUS  // its properties, for tools; QML reaches it as a singleton
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    explicit SceneBridge(std::function<Scene*()> scene, QObject* parent = nullptr);

    int revision() const { return revision_; }
    // The scene changed outside a frame of ours (input, a service callback): re-read.
    void touched();
    // One frame of `ticks` 1/60 s; QML is told only when something could have moved.
    void frame(std::int64_t ticks);
    // The scene was rebuilt: cached lookups are void.
    void rebuilt();

    // A label's reads by name. `rev` is only there so that bindings depend on the revision.
    Q_INVOKABLE bool shown(const QString& path, int rev = 0);  // active in hierarchy
    Q_INVOKABLE QString text(const QString& path, int rev = 0);       // styled text, safe to render
    Q_INVOKABLE QString plainText(const QString& path, int rev = 0);  // as stored
    Q_INVOKABLE QColor textColor(const QString& path, int rev = 0);
    Q_INVOKABLE QString fontFamily(const QString& path, int rev = 0);

    SceneObject* resolve(const QString& path);

signals:
    void revisionChanged();

private:
    Scene* scene() const { return scene_(); }
    std::function<Scene*()> scene_;
    QHash<QString, SceneObject*> cache_;
    int revision_ = 0;
};

}  // namespace promessas
