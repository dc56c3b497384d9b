#include "resources/Pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

// The resource lives in a static library: nothing would pull its initialiser into a program, so it is
// registered explicitly on first use. Q_INIT_RESOURCE must stand outside any namespace.
static void InitPictureResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)done;
}

namespace {

QString ResourcePath(TPicture picture) {
    switch (picture) {
    case TPicture::Check:
        return QStringLiteral(":/pictures/check.svg");
    case TPicture::Walk:
        return QStringLiteral(":/pictures/walk.svg");
    case TPicture::Cross:
        return QStringLiteral(":/pictures/cross.svg");
    case TPicture::NoEntry:
        return QStringLiteral(":/pictures/noentry.svg");
    case TPicture::Refresh:
        return QStringLiteral(":/pictures/refresh.svg");
    case TPicture::HandUp:
        return QStringLiteral(":/pictures/handup.svg");
    case TPicture::HandDown:
        return QStringLiteral(":/pictures/handdown.svg");
    case TPicture::Logo:
        return QStringLiteral(":/pictures/logo.svg");
    case TPicture::LogoEdit:
        return QStringLiteral(":/pictures/logo-edit.svg");
    case TPicture::LogoTrain:
        return QStringLiteral(":/pictures/logo-train.svg");
    }
    return QString();
}

// Draws the picture into a square of the given size in device pixels, centred in it.
QImage RenderImage(const QString& path, QSize devicePixels) {
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || devicePixels.isEmpty())
        return image;
    const int side = qMin(devicePixels.width(), devicePixels.height());
    const QRectF target((devicePixels.width() - side) / 2.0, (devicePixels.height() - side) / 2.0, side,
                        side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    return image;
}

// The disabled look: grey and faded, as the desktop greys picture buttons.
QImage Disabled(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return image;
}

QPixmap CachedPixmap(const QString& path, QSize devicePixels, QIcon::Mode mode) {
    const QString key = QStringLiteral("pauk:%1:%2x%3:%4")
                            .arg(path)
                            .arg(devicePixels.width())
                            .arg(devicePixels.height())
                            .arg(mode == QIcon::Disabled ? 1 : 0);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = RenderImage(path, devicePixels);
    if (mode == QIcon::Disabled)
        image = Disabled(image);
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Renders the SVG anew for every size asked, so the picture stays sharp at any scale factor,
// without relying on the SVG icon engine plugin being deployed.
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(QString path) : path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pixmap = this->pixmap(rect.size() * ratio, mode, state);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pixmap);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return CachedPixmap(path, QSize(side, side), mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        // size is in device pixels already
        return pixmap(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24),   QSize(32, 32),  QSize(48, 48),
                QSize(64, 64), QSize(128, 128), QSize(256, 256)};
    }

    QString key() const override { return QStringLiteral("paukSvg"); }
    QIconEngine* clone() const override { return new TSvgIconEngine(path); }
    bool isNull() override { return path.isEmpty(); }

private:
    QString path;
};

} // namespace

QIcon PictureIcon(TPicture picture) {
    InitPictureResources();
    return QIcon(new TSvgIconEngine(ResourcePath(picture)));
}

QPixmap PicturePixmap(TPicture picture, int size, qreal devicePixelRatio) {
    InitPictureResources();
    if (devicePixelRatio <= 0)
        devicePixelRatio = 1.0;
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap = CachedPixmap(ResourcePath(picture), QSize(device, device), QIcon::Normal);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
