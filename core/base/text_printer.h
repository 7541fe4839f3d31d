// Prints plain monospaced reports with a header on every page.
#pragma once

#include <QColor>
#include <QFont>
#include <memory>

#include "core/base/tc_string.h"

class QPainter;
class QPrinter;
class QWidget;

// Asks the user for a printer. Tests answer it without a display, pointing the printer at a PDF.
class tcPrintDialogRunner {
  public:
    virtual ~tcPrintDialogRunner() = default;
    // true when the user accepted the dialog and the printer is set up.
    virtual bool ask(QPrinter& printer, QWidget* parent) = 0;
};

// The system print dialog.
class tcSystemPrintDialogRunner : public tcPrintDialogRunner {
  public:
    bool ask(QPrinter& printer, QWidget* parent) override;
};

class tcTextPrinter {
  public:
    // runner: who asks for the printer; null means the system print dialog.
    explicit tcTextPrinter(tcPrintDialogRunner* runner = nullptr);
    ~tcTextPrinter();
    tcTextPrinter(const tcTextPrinter&) = delete;
    tcTextPrinter& operator=(const tcTextPrinter&) = delete;

    // 0 when a job is open; -1 when the dialog was refused or the printer could not start.
    int begin(const tcString& product, const tcString& title, QWidget* parent);
    void print_line(const tcString& text);
    void print_tabbed(const tcString& text, const int* stops, int count);
    void end();
    // The colour of the body lines that follow (opaque black until changed).
    void set_body_colour(const QColor& colour) { m_body_colour = colour; }
    const QColor& body_colour() const { return m_body_colour; }

    static tcString expand_tabs(const tcString& text, const int* stops, int count);

    bool printing() const { return m_printing; }
    int page() const { return m_page; }
    int y() const { return m_y; }
    int line_height() const { return m_line_height; }
    int top_margin() const { return m_top_margin; }
    int left_margin() const { return m_left_margin; }
    int page_height() const { return m_page_height; }
    int page_width() const { return m_page_width; }

  private:
    void print_header();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    tcString m_product;
    tcString m_title;
    QColor m_header_colour{QColor::fromRgba(0xFF0000FF)};
    QColor m_product_colour{QColor::fromRgba(0xFFFF9600)};
    QColor m_body_colour{QColor::fromRgba(0xFF000000)};
    bool m_printing = false;
    int m_y = 0;
    int m_line_height = 0;
    int m_text_height = 0;  // the font's ascent and descent
    int m_ascent = 0;
    int m_page_height = 0;
    int m_page_width = 0;
    int m_top_margin = 0;
    int m_left_margin = 0;
    int m_page = 0;
    tcPrintDialogRunner* m_runner;
    tcSystemPrintDialogRunner m_system_runner;
};
