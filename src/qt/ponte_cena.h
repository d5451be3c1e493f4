#pragma once
// The window's view of the scene: QML binds to objects by name (or name path) and reads their
// state here; presses and taps come back as the scene's own clicks and taps. Reads are cheap
// and QML re-reads only when `revision` moves, which happens after input and after frames in
// which something could have changed.
#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace promessas {

class Scene;
class SceneObject;

class SceneBridge : public QObject {
    Q_OBJECT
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

    // Lookups. `rev` is only there so that bindings depend on the revision.
    Q_INVOKABLE bool exists(const QString& path, int rev = 0);
    Q_INVOKABLE bool active(const QString& path, int rev = 0);
    Q_INVOKABLE bool shown(const QString& path, int rev = 0);  // active in hierarchy
    Q_INVOKABLE qreal scale(const QString& path, int rev = 0);
    Q_INVOKABLE QString text(const QString& path, int rev = 0);       // styled text, safe to render
    Q_INVOKABLE QString plainText(const QString& path, int rev = 0);  // as stored
    Q_INVOKABLE QColor textColor(const QString& path, int rev = 0);
    Q_INVOKABLE QString fontFamily(const QString& path, int rev = 0);
    Q_INVOKABLE QUrl picture(const QString& path, int rev = 0);  // empty when absent on disk
    Q_INVOKABLE QColor imageColor(const QString& path, int rev = 0);
    Q_INVOKABLE QColor materialColor(const QString& path, int rev = 0);
    Q_INVOKABLE QUrl materialPicture(const QString& path, int rev = 0);
    // The material names a picture whose file is not there: the view shows a fallback colour.
    Q_INVOKABLE bool materialPictureMissing(const QString& path, int rev = 0);
    Q_INVOKABLE bool animBool(const QString& path, const QString& key, int rev = 0);
    Q_INVOKABLE QString animState(const QString& path, int rev = 0);
    Q_INVOKABLE int triggerCount(const QString& path, const QString& trigger, int rev = 0);
    Q_INVOKABLE bool reversed(const QString& path, int rev = 0);
    Q_INVOKABLE int childCount(const QString& path, int rev = 0);
    Q_INVOKABLE QString buttonLabel(const QString& path, int rev = 0);
    Q_INVOKABLE QString argument(const QString& path, int rev = 0);

    // The text colour to draw on `background`: the scene's own unless it would be unreadable.
    Q_INVOKABLE QColor readable(const QColor& text, const QColor& background) const;

    // Input: refused quietly when the control is hidden, as the user cannot reach it.
    Q_INVOKABLE bool click(const QString& path);
    Q_INVOKABLE bool tap(const QString& path);

    SceneObject* resolve(const QString& path);

signals:
    void revisionChanged();
    void clicked(const QString& path);

private:
    Scene* scene() const { return scene_(); }
    std::function<Scene*()> scene_;
    QHash<QString, SceneObject*> cache_;
    int revision_ = 0;
};

// The copies under one container (saved rows, personalisation buttons), for virtualised views.
// Row i of the model is child i, or child count-1-i when the container's list layout is reversed.
class ChildListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(SceneBridge* bridge READ bridge WRITE setBridge NOTIFY bridgeChanged)
    Q_PROPERTY(QString container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(int count READ rowCountProperty NOTIFY countChanged)
public:
    enum Roles { PathRole = Qt::UserRole + 1, ChildIndexRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    SceneBridge* bridge() const { return bridge_; }
    void setBridge(SceneBridge* b);
    QString container() const { return container_; }
    void setContainer(const QString& c);
    int rowCountProperty() const { return static_cast<int>(children_.size()); }

signals:
    void bridgeChanged();
    void containerChanged();
    void countChanged();

private:
    void refresh();
    QPointer<SceneBridge> bridge_;
    QString container_;
    std::vector<const SceneObject*> children_;
    bool reversed_ = false;
};

}  // namespace promessas
