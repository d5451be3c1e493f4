#pragma once
// Measuring a card's text block as Qt lays it out, for the shared fitting rule. The passage is
// rich text (bold and line breaks, through the one sanitiser), the reference plain and italic
// below it; both are measured with QTextDocument, whose lines are never shorter than a styled
// QML label's (a window test checks the reference stays inside the card).
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "look/fit_text.h"

namespace promessas {

// Proportions of the block every card uses: the reference at 80% of the passage's size, and a
// gap of the same between them.
inline constexpr double kReferenceScale = 0.8;
inline constexpr double kReferenceGap = 0.8;

struct CardTextFit {
    int size = 0;           // the passage's pixel size
    int referenceSize = 0;  // the reference's
    int gap = 0;            // between them
    bool overflows = false;
};

// Height of the passage (as stored: "<b>", "</b>" and line feeds are its markup) and reference
// set in `family` at passage size `size`, wrapped to `width`.
double cardTextHeight(const QString& passage, const QString& reference, const QString& family, int size, double width);

// The shared rule applied to a card's box.
CardTextFit fitCardText(const QString& passage, const QString& reference, const QString& family, double width,
                        double height, double maxSize, double floorSize);

// The same for QML: `Ajuste.cartao(...)` returns {size, referenceSize, gap, overflows}.
class TextFitter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap cartao(const QString& passage, const QString& reference, const QString& family, qreal width,
                                   qreal height, qreal maxSize, qreal floorSize) const;
    // The passage as a rich-text label shows it: escaped, then bold and line breaks.
    Q_INVOKABLE QString passagem(const QString& passage) const;
};

}  // namespace promessas
