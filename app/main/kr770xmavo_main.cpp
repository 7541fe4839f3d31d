// The program's entry: the application with its style and icon, the splash while the program starts, the
// top-level window, and the event loop.
#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <clocale>
#include <memory>

#include "app/app_pictures.h"
#include "app/main/termination_signals.h"
#include "app/program.h"
#include "app/rack_top_window.h"
#include "app/splash.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers in files and on the wire are read and written the C way, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QStyle* style = QStyleFactory::create(QStringLiteral("Plastique"));
    if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style) QApplication::setStyle(style);
    QApplication::setWindowIcon(window_icon());

    auto splash = std::make_unique<tcSplash>(QPixmap::fromImage(splash_picture()));
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    int result = 0;
    {
        tcProgram program(program_context_of_process());
        program.show();
        splash->finish(program.top_window());
        splash.reset();
        tcTerminationSignals termination(program.top_window());
        // The start signals queued by the start-up run first.
        result = QApplication::exec();
    }
    return result;
}
