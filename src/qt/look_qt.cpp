#include "qt/look_qt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>

#include "look/fonts.h"
#include "look/row_look.h"

namespace promessas {

namespace {
QColor qc(look::Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

LookAdapter::LookAdapter(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    // Until the window is there: the screen it opens on.
    if (QScreen* s = QGuiApplication::primaryScreen()) densidade_ = s->devicePixelRatio();
}

void LookAdapter::setDensidade(qreal d) {
    if (!(d > 0) || qFuzzyCompare(d, densidade_)) return;
    densidade_ = d;
    emit densidadeChanged();
}

QString LookAdapter::sufixoDensidade() const {
    return qFuzzyCompare(densidade_, 1.0) ? QString() : QLatin1Char('/') + QString::number(densidade_);
}

bool LookAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left ||
            k == Qt::Key_Right)
            setTeclado(true);
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        setTeclado(false);
    }
    return QObject::eventFilter(watched, event);
}

void LookAdapter::setTeclado(bool on) {
    if (on == teclado_) return;
    teclado_ = on;
    emit tecladoChanged();
}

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
