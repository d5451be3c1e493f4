#pragma once
// The scene's frame pacing for the window. Everything a screen shows comes from the
// presentation layer (`Vista`).
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>

namespace promessas {

class Scene;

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
    // The scene was rebuilt.
    void rebuilt();

signals:
    void revisionChanged();

private:
    Scene* scene() const { return scene_(); }
    std::function<Scene*()> scene_;
    int revision_ = 0;
};

}  // namespace promessas
