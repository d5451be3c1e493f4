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
    // The window's screen's pixels per unit (2 on a doubled screen), for the pictures drawn to
    // order whose address names it; "" at 1, else "/" and the ratio, to end such an address.
    Q_PROPERTY(qreal densidade READ densidade NOTIFY densidadeChanged)
    Q_PROPERTY(QString sufixoDensidade READ sufixoDensidade NOTIFY densidadeChanged)
public:
    explicit LookAdapter(QObject* parent = nullptr);
    bool teclado() const { return teclado_; }
    qreal densidade() const { return densidade_; }
    QString sufixoDensidade() const;
    void setDensidade(qreal d);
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
    void densidadeChanged();

private:
    void setTeclado(bool on);
    bool teclado_ = false;
    qreal densidade_ = 1;
};

}  // namespace promessas
