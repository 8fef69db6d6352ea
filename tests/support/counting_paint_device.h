// A paint device that draws nothing and counts what a painter asks of it, by kind of primitive.
#ifndef RUVEX_TESTS_SUPPORT_COUNTING_PAINT_DEVICE_H
#define RUVEX_TESTS_SUPPORT_COUNTING_PAINT_DEVICE_H

#include <QPaintDevice>
#include <QPaintEngine>

namespace Ruvex {
namespace test {

// Lets a test measure how much a painter draws without producing a picture. QPainter asks the
// device for its engine and sends the primitives there, and the engine adds them to the counts
// held by the device, which the test reads directly. The counts build up over successive
// paintings, as nothing here resets them.
struct Paint_counts {
  int lines = 0;     // single lines, also those handed over in one batch
  // Line calls count once in strokes() whatever their size: one call with 5 lines and one ellipse
  // give lines = 5, batches = 1 and strokes() = 2. Points are added one by one instead.
  int batches = 0;   // calls that drew lines
  int ellipses = 0;
  int polygons = 0;
  int paths = 0;
  int rects = 0;
  int points = 0;
  int images = 0;    // images and pixmaps
  // Everything that puts ink on the picture but the background's rectangles.
  int strokes() const { return batches + ellipses + polygons + paths + points + images; }
};

class Counting_paint_engine : public QPaintEngine {
public:
  explicit Counting_paint_engine(Paint_counts& c) : QPaintEngine(QPaintEngine::AllFeatures), n(c) {}
  // QPainter becomes active only if this returns true.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++n.images; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++n.images; }
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++n.images; }
  // Both the integer and the floating-point overloads are overridden, since the base versions
  // forward to other draw functions and would count under another kind or not directly.
  void drawLines(const QLine*, int count) override { n.lines += count, ++n.batches; }
  void drawLines(const QLineF*, int count) override { n.lines += count, ++n.batches; }
  void drawEllipse(const QRectF&) override { ++n.ellipses; }
  void drawEllipse(const QRect&) override { ++n.ellipses; }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++n.polygons; }
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++n.polygons; }
  void drawPath(const QPainterPath&) override { ++n.paths; }
  void drawRects(const QRect*, int count) override { n.rects += count; }
  void drawRects(const QRectF*, int count) override { n.rects += count; }
  void drawPoints(const QPointF*, int count) override { n.points += count; }
  void drawPoints(const QPoint*, int count) override { n.points += count; }

private:
  Paint_counts& n;
};

class Counting_paint_device : public QPaintDevice {
public:
  // The engine keeps a reference to counts, so counts is declared before engine and is already
  // constructed when bound.
  Counting_paint_device(int width, int height) : w(width), h(height), engine(counts) {}
  ~Counting_paint_device() override {}
  QPaintEngine* paintEngine() const override { return &engine; }
  Paint_counts counts;

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return w;
      case PdmHeight: return h;
      // About 4 dots per millimetre, close to the 96 dpi reported below: a width of 400 gives 100
      // mm.
      case PdmWidthMM: return w / 4;
      case PdmHeightMM: return h / 4;
      case PdmNumColors: return 1 << 24;
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  int w, h;
  mutable Counting_paint_engine engine;
};

}  // namespace test
}  // namespace Ruvex

#endif
