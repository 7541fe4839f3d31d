#include "core/base/text_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

bool tcSystemPrintDialogRunner::ask(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

tcTextPrinter::tcTextPrinter(tcPrintDialogRunner* runner)
    : m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution)),
      m_painter(std::make_unique<QPainter>()),
      m_font(QStringLiteral("Lucida Console"), 8),
      m_runner(runner ? runner : &m_system_runner) {
    m_font.setStyleHint(QFont::TypeWriter);
}

tcTextPrinter::~tcTextPrinter() { end(); }

int tcTextPrinter::begin(const tcString& product, const tcString& title, QWidget* parent) {
    if (m_printing) end();
    m_printer->setCopyCount(1);
    if (!m_runner->ask(*m_printer, parent)) return -1;
    m_product = product;
    m_title = title;
    m_printer->setDocName(QString::fromLatin1(product.text()) + QStringLiteral(" - ") +
                          QString::fromLatin1(title.text()));
    // A printer that cannot start would swallow every later line without a word.
    if (!m_painter->begin(m_printer.get())) return -1;
    m_painter->setFont(m_font);
    // The painter measures at the printer's resolution. A line steps by the font's whole height (ascent
    // and descent, not the height of a capital) and a tenth of it, so the letters of two lines never touch.
    const QFontMetrics metrics = m_painter->fontMetrics();
    m_text_height = metrics.height();
    m_ascent = metrics.ascent();
    m_line_height = std::max(m_text_height + m_text_height / 10, metrics.lineSpacing());
    if (m_line_height < 1) m_line_height = 1;
    m_left_margin = 5 * metrics.boundingRect(QLatin1Char('X')).width();
    m_top_margin = 3 * m_line_height;
    m_page_width = m_printer->width();
    m_page_height = m_printer->height();
    m_page = 1;
    m_printing = true;
    print_header();
    return 0;
}

void tcTextPrinter::print_header() {
    m_y = m_top_margin;
    const QRect box(m_left_margin, m_y, m_page_width - 2 * m_left_margin, m_line_height);
    m_painter->setPen(m_header_colour);
    m_painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(m_title.text()));
    m_painter->drawText(box, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Page %1").arg(m_page));
    m_painter->setPen(m_product_colour);
    m_painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(m_product.text()));
    // The header takes two lines; the first row's baseline follows them. The rule runs midway between the
    // header's text and the first row's, through neither.
    const int header_bottom = m_y + m_text_height;
    m_y += 2 * m_line_height;
    const int rule_y = (header_bottom + m_y - m_ascent) / 2;
    m_painter->setPen(m_header_colour);
    m_painter->drawLine(m_left_margin, rule_y, m_page_width - m_left_margin, rule_y);
}

void tcTextPrinter::print_line(const tcString& text) {
    if (!m_printing) return;
    if (m_y + m_top_margin >= m_page_height) {
        m_printer->newPage();
        ++m_page;
        print_header();
    }
    m_painter->setPen(m_body_colour);
    m_painter->drawText(QPoint(m_left_margin, m_y), QString::fromLatin1(text.text()));
    m_y += m_line_height;
}

void tcTextPrinter::print_tabbed(const tcString& text, const int* stops, int count) {
    if (!m_printing) return;
    print_line(expand_tabs(text, stops, count));
}

void tcTextPrinter::end() {
    if (!m_printing) return;
    m_painter->end();
    m_printing = false;
}

tcString tcTextPrinter::expand_tabs(const tcString& text, const int* stops, int count) {
    tcString out;
    int column = 0;
    int ordinal = 0;
    char one[2] = {0, 0};
    for (const char* p = text.text(); *p; ++p) {
        if (*p == '\t') {
            int stop = (stops && ordinal < count) ? stops[ordinal] : 8 * ordinal;
            ++ordinal;
            while (column < stop) {
                out += " ";
                ++column;
            }
        } else {
            one[0] = *p;
            out += one;
            ++column;
        }
    }
    return out;
}
