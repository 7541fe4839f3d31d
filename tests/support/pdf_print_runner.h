// Answers the print dialog without a display: accepts into a PDF file, or cancels.
#pragma once

#include <QPrinter>
#include <QString>
#include <utility>

#include "core/base/text_printer.h"

class tcPdfRunner : public tcPrintDialogRunner {
  public:
    explicit tcPdfRunner(QString path, bool accept = true) : m_path(std::move(path)), m_accept(accept) {}
    bool ask(QPrinter& printer, QWidget*) override {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        if (resolution > 0) printer.setResolution(resolution);
        return m_accept;
    }
    int asked = 0;
    // Dots per inch the printer is set to, as a printer driver may; 0 leaves it as the program made it.
    int resolution = 0;

  private:
    QString m_path;
    bool m_accept;
};
