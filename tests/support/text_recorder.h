// A paint device that keeps the texts a painter draws on it instead of pixels: each text with the font it
// was drawn in and the box that font gives it (its advance wide, ascent plus descent high, on the baseline
// where it was drawn), measured at the device's resolution, and the clipping it was drawn under. Tests check
// with it that captions and labels stay inside their boxes, apart and whole, whatever size the fonts of this
// machine have.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <vector>

struct tsDrawnText {
    QString text;
    QFont font;
    QRectF box;   // device pixels
    QRectF clip;  // what the painter let through when the text was drawn; null when it did not clip

    // Part of the text was cut off by the painter's clipping (a rectangle too small for its text).
    bool cut() const { return !clip.isNull() && !clip.contains(box); }
};

class tcTextRecorder : public QPaintDevice {
  public:
    // 96 dots per inch: what windows paint at on the offscreen platform and on most desktops.
    explicit tcTextRecorder(QSize size, int dpi = 96) : m_size(size), m_dpi(dpi), m_engine(this) {}
    ~tcTextRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }

    std::vector<tsDrawnText> texts;

    // The texts drawn with exactly this content, in drawing order.
    std::vector<tsDrawnText> named(const QString& text) const {
        std::vector<tsDrawnText> out;
        for (const tsDrawnText& t : texts)
            if (t.text == text) out.push_back(t);
        return out;
    }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmWidthMM:
                return m_size.width() * 254 / (10 * m_dpi);
            case PdmHeightMM:
                return m_size.height() * 254 / (10 * m_dpi);
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return m_dpi;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

  private:
    class tcEngine : public QPaintEngine {
      public:
        explicit tcEngine(tcTextRecorder* device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        // Everything but text leaves no trace.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QFontMetricsF fm(item.font(), m_device);
            const QRectF box(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(item.text()), fm.height());
            const QPainter* drawing = painter();
            const QRectF clip = drawing && drawing->hasClipping()
                                    ? drawing->transform().mapRect(drawing->clipBoundingRect())
                                    : QRectF();
            m_device->texts.push_back({item.text(), item.font(), m_transform.mapRect(box), clip});
        }
        Type type() const override { return User; }

      private:
        tcTextRecorder* m_device;
        QTransform m_transform;
    };

    QSize m_size;
    int m_dpi;
    mutable tcEngine m_engine;
};
