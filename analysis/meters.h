// The base of the two meter panels: the panel's bar settings read from its section of the analysis
// configuration file, the bars it lays out on every resize, its background and caption, and the settings
// dialog exchange.
#pragma once

#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "analysis/meters_context.h"
#include "analysis/meters_dlg.h"

class tcBarWidget;

// Colours every panel paints with.
constexpr QRgb METERS_BACKGROUND = 0xFF000000u;
constexpr QRgb METERS_CAPTION_COLOUR = 0xFFC0C060u;
constexpr QRgb METERS_SCALE_COLOUR_1 = 0xFFA0C0C0u;
constexpr QRgb METERS_SCALE_COLOUR_2 = 0xFFC0C060u;
constexpr QRgb METERS_SCALE_LINE_COLOUR = 0xFF606060u;

class tcMeters : public QWidget {
    Q_OBJECT
  public:
    // name: the panel's name and its section of the analysis configuration file; the keys "numleds",
    // "fg_gradient" and "bg_gradient" are read here. A LED count outside 0 .. 200 is reported and read as 0.
    tcMeters(const tsMetersContext& context, const char* name, QWidget* parent);
    ~tcMeters() override;

    // Runs the panel's settings dialog; when it is accepted, writes the three keys, keeps them and gives
    // every bar new pictures.
    void configure();
    // Every bar at its floor without a peak marker: the processor's records have stopped.
    void show_no_signal();
    // Stores the size; a panel then replaces its bars laid out for it.
    virtual void layout_bars(int width, int height);
    // Fills the rectangle with the background and writes the panel's name; panels draw their own.
    virtual void paint_panel(QPainter& painter, const QRect& rect);

    const QString& name() const { return m_name; }
    const tsMetersSettings& settings() const { return m_settings; }
    int led_count() const { return m_settings.led_count; }
    const QString& fg_gradient() const { return m_settings.fg_gradient; }
    const QString& bg_gradient() const { return m_settings.bg_gradient; }
    int layout_width() const { return m_layout_width; }
    int layout_height() const { return m_layout_height; }

    // The bars in the panel's order; null past the end.
    int bar_count() const { return static_cast<int>(m_bars.size()); }
    tcBarWidget* bar(int index) const;

  protected:
    // The panel's settings dialog, a child of the panel, filled with the values.
    virtual std::unique_ptr<tcMetersDlg> make_dialog(const tsMetersSettings& values) = 0;

    // Deletes the bars at once: resizing never leaves old bars behind waiting for deletion.
    void delete_bars();
    // A vertical or horizontal bar of the panel's settings at rect, shown, appended to the bars.
    tcBarWidget* add_bar(int type, bool horizontal, const QRect& rect);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    tsMetersContext m_context;

  private:
    QString m_name;
    int m_layout_width = 0;
    int m_layout_height = 0;
    tsMetersSettings m_settings;
    // Guarded: a bar closed by someone else deletes itself.
    std::vector<QPointer<tcBarWidget>> m_bars;
};
