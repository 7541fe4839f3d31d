// Stand-ins for the skin tests: a document that records what it reports and asks to repaint and
// which keys it locks, a temporary skin folder with the shared image folder beside it, flat-colour
// picture strips, a probe object that records the input it is given, and a render into a QImage.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <set>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "skin/skin_document.h"
#include "tests/support/test_files.h"

// A document that keeps its reports and repaint requests, and locks the keys a test names.
class tcRecordingBench : public tcBenchMaster {
  public:
    using tcBenchMaster::tcBenchMaster;

    void on_skin_loaded(int, int) override { ++loaded_calls; }
    int invalidate(const QRect& rect, const QRect*) override {
        invalidated.push_back(rect);
        return 0;
    }
    void vreport(const char* format, va_list args) override {
        std::string text;
        std_string_vformat(text, format, args);
        reports.push_back(text);
    }
    bool is_locked(int key) override {
        ++lock_checks;
        return locked_keys.count(key) != 0;
    }

    // True when some report contains the text.
    bool reported(const std::string& text) const {
        for (const std::string& r : reports)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    // The reports that begin with "ERROR".
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& r : reports)
            if (r.rfind("ERROR", 0) == 0) out.push_back(r);
        return out;
    }

    std::vector<QRect> invalidated;
    std::vector<std::string> reports;
    std::set<int> locked_keys;
    int lock_checks = 0;
    int loaded_calls = 0;
};

// <tmp>/fl_skins/test holds skin.xml and the skin's pictures; <tmp>/skin_images is the shared image
// folder two levels above it.
class tcSkinFolder {
  public:
    tcSkinFolder() {
        QDir(m_root.path()).mkpath(QStringLiteral("fl_skins/test"));
        QDir(m_root.path()).mkpath(QStringLiteral("skin_images"));
    }
    QString root() const { return m_root.path(); }
    QString folder() const { return QDir(m_root.path()).filePath(QStringLiteral("fl_skins/test")); }
    QString shared() const { return QDir(m_root.path()).filePath(QStringLiteral("skin_images")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    QString shared_file(const QString& name) const { return QDir(shared()).filePath(name); }
    // Writes skin.xml: the body is wrapped in <skin> ... </skin> unless it brings its own root.
    void write_skin(const QByteArray& body) const {
        const QByteArray xml = body.trimmed().startsWith("<?xml") || body.contains("<skin")
                                   ? body
                                   : "<?xml version=\"1.0\"?>\n<skin>\n" + body + "\n</skin>\n";
        put_file(file(QStringLiteral("skin.xml")), xml);
    }

  private:
    QTemporaryDir m_root;
};

// A picture of flat-colour sections, each w x h, laid side by side (or stacked), saved as PNG.
inline QImage make_strip(const std::vector<QRgb>& colours, int w, int h, bool vertical = false) {
    const int n = static_cast<int>(colours.size());
    QImage image(vertical ? w : w * n, vertical ? h * n : h, QImage::Format_ARGB32);
    for (int i = 0; i < n; ++i) {
        const QRect section = vertical ? QRect(0, i * h, w, h) : QRect(i * w, 0, w, h);
        for (int y = section.top(); y <= section.bottom(); ++y)
            for (int x = section.left(); x <= section.right(); ++x)
                image.setPixel(x, y, colours[static_cast<size_t>(i)]);
    }
    return image;
}
inline void save_strip(const QString& path, const std::vector<QRgb>& colours, int w, int h,
                       bool vertical = false) {
    ASSERT_TRUE(make_strip(colours, w, h, vertical).save(path, "PNG")) << path.toStdString();
}

// A strip of flat sections saved as "<id>.png" in the skin folder, and the image element that names it.
inline QByteArray strip_image(const tcSkinFolder& skin, const char* id, const std::vector<QRgb>& colours,
                              int w, int h, bool vertical = false) {
    const QString file = QString::fromLatin1(id) + QStringLiteral(".png");
    save_strip(skin.file(file), colours, w, h, vertical);
    return QByteArray("<image id=\"") + id + "\" file=\"" + file.toLatin1() + "\" sections=\"" +
           QByteArray::number(static_cast<int>(colours.size())) + "\" direction=\"" +
           (vertical ? "vert" : "horz") + "\"/>\n";
}

// Paints the bench over a flat background into an image of the given size (device pixels).
inline QImage render_bench(tcBench& bench, QSize size, QRgb background = 0xFF202020u) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    bench.paint(painter, QRect(QPoint(0, 0), size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The smallest rectangle holding every pixel that differs from the background.
inline QRect ink_rect(const QImage& image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

// An object that wants what a test tells it to and records the input it receives.
class tcProbeObject : public tcGuiObject {
  public:
    tcProbeObject(const char* name, tcBench* bench, int id, QRect area, bool takes_press = true)
        : tcGuiObject(name, bench, id, GUI_KIND_BUTTON), m_takes_press(takes_press) {
        set_x(area.x());
        set_y(area.y());
        set_width(area.width());
        set_height(area.height());
        update_object_rect();
        m_text_rect = m_object_rect;
    }
    bool left_press(int x, int y) override { return record("left_press", x, y), m_takes_press; }
    void left_release(int x, int y) override {
        record("left_release", x, y);
        tcGuiObject::left_release(x, y);
    }
    bool right_press(int x, int y) override { return record("right_press", x, y), m_takes_press; }
    void right_release(int x, int y) override { record("right_release", x, y); }
    void drag(int x, int y, int modifiers) override {
        record("drag", x, y);
        modifier_bits.push_back(modifiers);
    }
    void hover(int x, int y, int modifiers) override {
        record("hover", x, y);
        modifier_bits.push_back(modifiers);
        tcGuiObject::hover(x, y, modifiers);
    }
    void wheel(int delta, int modifiers) override {
        record("wheel", delta, 0);
        modifier_bits.push_back(modifiers);
    }
    void double_click(int x, int y) override { record("double_click", x, y); }
    void tick() override { ++ticks; }
    bool wants_left_press() const override { return wants_left; }
    bool wants_right_press() const override { return wants_right; }
    bool wants_wheel() const override { return wants_wheel_steps; }
    bool wants_double_click() const override { return wants_double; }
    bool wants_hover() const override { return wants_hovering; }
    void paint(QPainter& painter) override { painter.fillRect(m_object_rect, QColor::fromRgba(colour)); }

    bool wants_left = true;
    bool wants_right = true;
    bool wants_wheel_steps = true;
    bool wants_double = true;
    bool wants_hovering = true;
    QRgb colour = 0xFFFFFFFFu;
    int ticks = 0;
    std::vector<std::string> calls;  // "left_press 10 10", ...
    std::vector<int> modifier_bits;  // of each drag, hover and wheel, in order

  private:
    void record(const char* what, int a, int b) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    bool m_takes_press;
};
