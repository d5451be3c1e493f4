#pragma once
// Objects the window makes itself, handed to the QML engine as the module's singletons: the
// engine asks each wrapper's create(), which returns the instance set before loading.
#include <QJSEngine>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "qt/janela.h"
#include "qt/ponte_cena.h"
#include "qt/servicos_qt.h"
#include "qt/vista_qt.h"

namespace promessas {

template <class T>
inline T* qmlInstance = nullptr;

template <class T>
T* handOver() {
    QJSEngine::setObjectOwnership(qmlInstance<T>, QJSEngine::CppOwnership);
    return qmlInstance<T>;
}

struct VistaSingleton {
    Q_GADGET
    QML_FOREIGN(ViewAdapter)
    QML_NAMED_ELEMENT(Vista)
    QML_SINGLETON
public:
    static ViewAdapter* create(QQmlEngine*, QJSEngine*) { return handOver<ViewAdapter>(); }
};

struct CenaSingleton {
    Q_GADGET
    QML_FOREIGN(SceneBridge)
    QML_NAMED_ELEMENT(Cena)
    QML_SINGLETON
public:
    static SceneBridge* create(QQmlEngine*, QJSEngine*) { return handOver<SceneBridge>(); }
};

struct ShareSheetSingleton {
    Q_GADGET
    QML_FOREIGN(QtShareSheet)
    QML_NAMED_ELEMENT(ShareSheet)
    QML_SINGLETON
public:
    static QtShareSheet* create(QQmlEngine*, QJSEngine*) { return handOver<QtShareSheet>(); }
};

struct AnunciosSingleton {
    Q_GADGET
    QML_FOREIGN(QtAds)
    QML_NAMED_ELEMENT(Anuncios)
    QML_SINGLETON
public:
    static QtAds* create(QQmlEngine*, QJSEngine*) { return handOver<QtAds>(); }
};

struct SobreSingleton {
    Q_GADGET
    QML_FOREIGN(AppInfo)
    QML_NAMED_ELEMENT(Sobre)
    QML_SINGLETON
public:
    static AppInfo* create(QQmlEngine*, QJSEngine*) { return handOver<AppInfo>(); }
};

}  // namespace promessas
