// The two decoration kinds of the skin: a label shows text, a frame is a stretched image or a rounded
// rectangle filled with a colour or a linear gradient, with an optional border. Either may be drawn
// on its own or, attached to another object, relative to that object's position.
#pragma once

#include <QLinearGradient>
#include <memory>

#include "skin/gui_object.h"

class tcGuiLabel : public tcGuiObject {
  public:
    tcGuiLabel(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    void prepare() override;
    bool wants_left_press() const override { return false; }
    void paint(QPainter& painter) override;

    // Its attached objects, then its text, offset by (dx, dy).
    void draw(QPainter& painter, int dx, int dy, int depth);
};

class tcGuiFrame : public tcGuiObject {
  public:
    tcGuiFrame(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // From a frame also the colour, fill, radius, border, both gradient texts and the image.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    void set_bitmap(tcGuiImage* image) override { m_image = image; }
    bool wants_left_press() const override { return false; }
    void paint(QPainter& painter) override;

    // The image stretched over the frame, or the filled and bordered rounded rectangle; then its own
    // attached objects; offset by (dx, dy).
    void draw(QPainter& painter, int dx, int dy, int depth);

    void set_fill(bool fill) { m_fill = fill; }
    void set_radius(int16_t radius) { m_radius = radius; }
    void set_border(int16_t border) { m_border = border; }
    void set_vertical_gradient(const tcString& stops) { m_vgrad = stops; }
    void set_horizontal_gradient(const tcString& stops) { m_hgrad = stops; }

    bool fill() const { return m_fill; }
    int16_t radius() const { return m_radius; }
    int16_t border() const { return m_border; }
    const tcString& vertical_gradient() const { return m_vgrad; }
    const tcString& horizontal_gradient() const { return m_hgrad; }
    const QLinearGradient* gradient() const { return m_gradient.get(); }
    tcGuiImage* image() const { return m_image; }

  private:
    bool m_fill = false;
    int16_t m_radius = 0;
    int16_t m_border = 0;
    tcString m_vgrad;
    tcString m_hgrad;
    std::unique_ptr<QLinearGradient> m_gradient;
    tcGuiImage* m_image = nullptr;
};

// A linear gradient from stop text "pos,colour;pos,colour;...": vertical from the top (0) to the
// bottom (height), horizontal from the right edge (0) to the left. Colours are hex RRGGBB or
// RRGGBBAA; a stop that is not exactly a position and a colour, or whose position lies outside 0 to
// 1, is skipped. An empty text gives dark blue, blue, green, yellow, red.
QLinearGradient make_frame_gradient(const char* stops, bool vertical, int width, int height);
