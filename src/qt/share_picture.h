#pragma once
// The share picture: the share card drawn off-screen at a fixed size, whatever the window's,
// with the card's background, font, colours, fitted text and a small theme line.
#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace promessas {

inline constexpr QSize kSharePictureSize{1920, 1080};

struct SharePictureLook {
    QString passage;    // as stored: "<b>", "</b>" and line feeds are its markup
    QString reference;
    QString family;
    QColor passageColor = Qt::white;
    QColor referenceColor = Qt::white;
    QString picture;    // background file; empty, or unreadable, draws `background`
    QColor background;  // the card's colour
    QString theme;      // the drawn theme's title, "" to leave the line out
};

QImage renderSharePicture(const SharePictureLook& look, QSize size = kSharePictureSize);

// "image://arredondado/R/URL": a local picture cropped to fill the requested size, with corners
// rounded to R pixels of that size (R is the shown radius times the screen's pixel ratio), so picture backgrounds keep the card's shape (the software renderer the
// window may use cannot mask an image).
class RoundedPictureProvider : public QQuickImageProvider {
public:
    RoundedPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// "RRGGBB/R" or "AARRGGBB/R": a rounded rectangle of that colour, 2R+1 pixels square, drawn as the
// software scene graph draws a Rectangle's corners. "RRGGBB/R/D" draws it for a screen of pixel
// ratio D: corners of R×D pixels (rounded up), marked as that ratio so R units still cover them. As a BorderImage it is one picture shared by
// every control of that colour and radius, where each Rectangle would keep a corner picture and
// a painter of its own.
class CornerPictureProvider : public QQuickImageProvider {
public:
    CornerPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Written through QSaveFile: a reader sees the old picture or the new one, never half of one.
bool writeSharePicture(const QImage& image, const QString& path);

}  // namespace promessas
