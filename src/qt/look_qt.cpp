#include "qt/look_qt.h"

#include "look/fonts.h"
#include "look/row_look.h"

namespace promessas {

namespace {
QColor qc(look::Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QColor LookAdapter::titulo(const QString& colourKey) const { return qc(look::titleColour(colourKey.toStdString())); }

QVariantMap LookAdapter::linha(const QString& colourKey) const {
    const look::RowLook r = look::rowLook(colourKey.toStdString());
    return {{QStringLiteral("fill"), qc(r.fill)},
            {QStringLiteral("edge"), qc(r.edge)},
            {QStringLiteral("passage"), qc(r.passage)},
            {QStringLiteral("reference"), qc(r.reference)},
            {QStringLiteral("date"), qc(r.date)}};
}

QVariantList LookAdapter::ordemDasFontes() const {
    QVariantList out;
    int previous = -1;
    for (int index : look::pickerOrder()) {
        const look::FontGroup g = look::fontLook(index).group;
        const bool first = static_cast<int>(g) != previous;
        previous = static_cast<int>(g);
        out.push_back(QVariantMap{{QStringLiteral("index"), index},
                                  {QStringLiteral("heading"), first ? QString::fromUtf8(look::groupTitle(g).data(),
                                                                                       static_cast<int>(look::groupTitle(g).size()))
                                                                    : QString()}});
    }
    return out;
}

qreal LookAdapter::escalaDaFonte(int index) const { return look::fontLook(index).scale; }

}  // namespace promessas
