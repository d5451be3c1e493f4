#include "qt/text_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextDocument>
#include <cmath>

#include "qt/texto_rico.h"

namespace promessas {

namespace {

QFont fontAt(const QString& family, int size, bool italic) {
    QFont f(family.isEmpty() ? QStringLiteral("Open Sans") : family);
    f.setPixelSize(std::max(1, size));
    f.setItalic(italic);
    return f;
}

double documentHeight(const QString& text, bool rich, const QFont& font, double width) {
    if (text.isEmpty()) return 0;
    QTextDocument doc;
    doc.setDocumentMargin(0);  // as a QML label lays it out
    doc.setDefaultFont(font);
    if (rich) doc.setHtml(text);
    else doc.setPlainText(text);
    doc.setTextWidth(width);
    return std::ceil(doc.size().height());
}

}  // namespace

double cardTextHeight(const QString& passage, const QString& reference, const QString& family, int size, double width) {
    const QString rich = QString::fromStdString(textoParaExibir(passage.toStdString()));
    const int refSize = static_cast<int>(std::lround(size * kReferenceScale));
    double h = documentHeight(rich, true, fontAt(family, size, false), width);
    if (!reference.isEmpty()) {
        if (h > 0) h += std::lround(size * kReferenceGap);
        h += documentHeight(reference, false, fontAt(family, refSize, true), width);
    }
    return h;
}

CardTextFit fitCardText(const QString& passage, const QString& reference, const QString& family, double width,
                        double height, double maxSize, double floorSize) {
    // Passage and reference are measured as one block, so the reference always has its room.
    const std::string key = (passage + QChar('\n') + reference).toStdString();
    auto measure = [&](std::string_view, double size, double w) {
        return cardTextHeight(passage, reference, family, static_cast<int>(size), w);
    };
    const look::FitResult r = look::fitText({width, height}, key, measure, maxSize, floorSize);
    CardTextFit fit;
    fit.size = static_cast<int>(r.size);
    fit.referenceSize = static_cast<int>(std::lround(r.size * kReferenceScale));
    fit.gap = static_cast<int>(std::lround(r.size * kReferenceGap));
    fit.overflows = r.overflows;
    return fit;
}

QVariantMap TextFitter::cartao(const QString& passage, const QString& reference, const QString& family, qreal width,
                               qreal height, qreal maxSize, qreal floorSize) const {
    const CardTextFit f = fitCardText(passage, reference, family, width, height, maxSize, floorSize);
    return {{QStringLiteral("size"), f.size},
            {QStringLiteral("referenceSize"), f.referenceSize},
            {QStringLiteral("gap"), f.gap},
            {QStringLiteral("overflows"), f.overflows}};
}

QString TextFitter::passagem(const QString& passage) const {
    return QString::fromStdString(textoParaExibir(passage.toStdString()));
}

}  // namespace promessas
