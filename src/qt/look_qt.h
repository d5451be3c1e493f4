#pragma once
// The shared look rules as QML reads them: the group colours of titles and rows, the font
// picker's groups and sample sizes.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace promessas {

class LookAdapter : public QObject {
    Q_OBJECT
    // The user moves with the keyboard (Tab, arrows): focus rings show only then, not after a click.
    Q_PROPERTY(bool teclado READ teclado NOTIFY tecladoChanged)
public:
    explicit LookAdapter(QObject* parent = nullptr);
    bool teclado() const { return teclado_; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The group colour for a title on the light main background.
    Q_INVOKABLE QColor titulo(const QString& colourKey) const;
    // {fill, edge, passage, reference, date} for a saved row of that colour key.
    Q_INVOKABLE QVariantMap linha(const QString& colourKey) const;
    // The font picker: [{index, group, heading}] in picker order, the heading on each group's first.
    Q_INVOKABLE QVariantList ordemDasFontes() const;
    Q_INVOKABLE qreal escalaDaFonte(int index) const;
signals:
    void tecladoChanged();

private:
    void setTeclado(bool on);
    bool teclado_ = false;
};

}  // namespace promessas
