// The 50 colours of a view's gradient sampled from top to bottom, the colour of a height in the plot, and
// points gathered by colour so a curve is drawn with one pen change per colour.
#pragma once

#include <QPoint>
#include <QRgb>
#include <QString>
#include <vector>

class QPainter;

constexpr int COLOUR_TABLE_SIZE = 50;

class tcColourTable {
  public:
    tcColourTable();

    // Samples the gradient text drawn bottom to top into a picture 10 wide and 50 tall: entry i is the
    // colour of row i, so entry 0 is the gradient's top and entry 49 its bottom.
    void build(const QString& gradient);

    // Entry i, held to 0 .. 49.
    QRgb entry(int i) const;
    // Index of a height above the plot's bottom: 49 - 50 h / plot height, with h held inside the plot so a
    // height below the bottom gives the bottom colour (49) and one above the top the top colour (0). A plot
    // without height gives the bottom colour.
    static int index_at(int h, int plot_height);
    QRgb colour_at(int h, int plot_height) const { return m_colours[index_at(h, plot_height)]; }

  private:
    QRgb m_colours[COLOUR_TABLE_SIZE];
};

// Points of one colour line or curve collected by colour index, drawn with one pen change per colour.
class tcColourPoints {
  public:
    void clear();
    void add(int colour_index, int x, int y);
    void draw(QPainter& painter, const tcColourTable& colours) const;

  private:
    std::vector<QPoint> m_points[COLOUR_TABLE_SIZE];
};
