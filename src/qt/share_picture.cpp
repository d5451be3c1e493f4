#include "qt/share_picture.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QSaveFile>
#include <QTextDocument>
#include <cmath>

#include "qt/text_measure.h"
#include "qt/texto_rico.h"

namespace promessas {

namespace {

void drawDocument(QPainter& p, const QString& text, bool rich, const QFont& font, const QColor& colour, const QRectF& box) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    if (rich) doc.setHtml(text);
    else doc.setPlainText(text);
    doc.setTextWidth(box.width());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, colour);
    ctx.clip = QRectF(0, 0, box.width(), box.height());
    p.save();
    p.translate(box.topLeft());
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

QFont fontOf(const QString& family, int size, bool italic) {
    QFont f(family.isEmpty() ? QStringLiteral("Open Sans") : family);
    f.setPixelSize(std::max(1, size));
    f.setItalic(italic);
    return f;
}

}  // namespace

QImage renderSharePicture(const SharePictureLook& look, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(look.background.isValid() ? look.background.rgb() : qRgb(40, 44, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    if (!look.picture.isEmpty()) {
        const QImage picture(look.picture);
        if (!picture.isNull()) {
            // Cropped to fill, as the card shows it.
            const QSize scaled = picture.size().scaled(size, Qt::KeepAspectRatioByExpanding);
            const QRect target((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled.width(),
                               scaled.height());
            p.drawImage(target, picture);
        }
    }

    const double w = size.width(), h = size.height();
    const double margin = w * 0.08;
    const int themeSize = static_cast<int>(std::lround(h * 0.034));
    const double top = h * 0.12, bottom = h * 0.12;
    if (!look.theme.isEmpty()) {
        QFont f = fontOf(look.family, themeSize, false);
        f.setBold(true);
        f.setLetterSpacing(QFont::PercentageSpacing, 108);
        p.setFont(f);
        p.setPen(look.referenceColor);
        p.drawText(QRectF(margin, h * 0.045, w - 2 * margin, themeSize * 1.6), Qt::AlignHCenter | Qt::AlignVCenter,
                   look.theme.toUpper());
    }

    // A picture cannot scroll: past the usual floor the text keeps shrinking to a last one.
    const QRectF box(margin, top, w - 2 * margin, h - top - bottom);
    const double maxSize = h * 0.074, floorSize = h * 0.016;
    const CardTextFit fit = fitCardText(look.passage, look.reference, look.family, box.width(), box.height(), maxSize, floorSize);
    const QString rich = QString::fromStdString(textoParaExibir(look.passage.toStdString()));
    const double used = cardTextHeight(look.passage, look.reference, look.family, fit.size, box.width());
    double y = box.top() + std::max(0.0, (box.height() - used) / 2);
    const QFont passageFont = fontOf(look.family, fit.size, false);
    drawDocument(p, rich, true, passageFont, look.passageColor, QRectF(box.left(), y, box.width(), box.bottom() - y));
    if (!look.reference.isEmpty()) {
        const double passageHeight =
            cardTextHeight(look.passage, QString(), look.family, fit.size, box.width());
        y += passageHeight + (passageHeight > 0 ? fit.gap : 0);
        drawDocument(p, look.reference, false, fontOf(look.family, fit.referenceSize, true), look.referenceColor,
                     QRectF(box.left(), y, box.width(), std::max(0.0, box.bottom() - y + fit.referenceSize)));
    }

    QFont brand(QStringLiteral("DejaVu Serif"));
    brand.setPixelSize(static_cast<int>(std::lround(h * 0.028)));
    p.setFont(brand);
    QColor faint = look.referenceColor;
    faint.setAlphaF(0.75);
    p.setPen(faint);
    p.drawText(QRectF(0, h - bottom * 0.75, w, bottom * 0.5), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Promessas"));
    p.end();
    return image;
}

QImage RoundedPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const double radius = slash > 0 ? id.left(slash).toDouble() : 0;
    const QUrl url(QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8()));
    // Only files of this machine: the address never fetches anything.
    const QImage source = url.isLocalFile() ? QImage(url.toLocalFile()) : QImage();
    if (source.isNull()) {
        if (size) *size = {};
        return {};
    }
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : source.size();
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), radius, radius);
    p.setClipPath(shape);
    const QSize scaled = source.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRect((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2, scaled.width(),
                      scaled.height()),
                source);
    p.end();
    if (size) *size = out.size();
    return out;
}

QImage CornerPictureProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    const QStringList parts = id.split(QLatin1Char('/'));
    const QColor colour = QColor::fromString(QLatin1Char('#') + parts.value(0));
    const int radius = parts.size() > 1 ? parts[1].toInt() : 0;
    // A denser screen asks for its pixel ratio: the corners are drawn in its pixels.
    const double density = parts.size() > 2 ? parts[2].toDouble() : 1.0;
    if (!colour.isValid() || radius <= 0 || radius > 256 || !(density >= 1.0 && density <= 8.0)) {
        if (size) *size = {};
        return {};
    }
    // Whole pixels per corner, so the quarters and the row between them stay on the pixel grid.
    const int r = static_cast<int>(std::ceil(radius * density - 1e-6));
    // The corners, as the renderer makes a Rectangle's: one antialiased circle of the colour.
    QImage corner(2 * r, 2 * r, QImage::Format_ARGB32_Premultiplied);
    corner.fill(Qt::transparent);
    QPainter c(&corner);
    c.setRenderHint(QPainter::Antialiasing);
    c.setCompositionMode(QPainter::CompositionMode_Source);
    c.setPen(Qt::NoPen);
    c.setBrush(colour);
    c.drawRoundedRect(QRectF(0, 0, 2 * r, 2 * r), r, r);
    c.end();
    // Its quarters at the corners, and one row and one column of the colour between them, which
    // the BorderImage stretches into the edges and the middle.
    QImage out(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    out.fill(colour);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const int qx : {0, 1})
        for (const int qy : {0, 1})
            p.drawImage(QPoint(qx * (r + 1), qy * (r + 1)), corner, QRect(qx * r, qy * r, r, r));
    p.end();
    // The BorderImage's borders stay in the window's units (R): R of them span the r pixels.
    if (r != radius) out.setDevicePixelRatio(static_cast<double>(r) / radius);
    if (size) *size = out.size();
    return out;
}

bool writeSharePicture(const QImage& image, const QString& path) {
    if (image.isNull()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace promessas
