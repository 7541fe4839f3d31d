#include "app/main/program_run.h"

#include <QApplication>
#include <QPixmap>
#include <memory>

#include "app/app_pictures.h"
#include "app/main/termination_signals.h"
#include "app/program.h"
#include "app/rack_top_window.h"
#include "app/splash.h"

int run_program(const tsProgramContext& context) {
    // In place before anything can turn the event loop: the splash's finish below does, and a password
    // prompt that the start-up's login opens runs its own loop inside it.
    tcTerminationSignals termination;

    auto splash = std::make_unique<tcSplash>(QPixmap::fromImage(splash_picture()));
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    tcProgram program(context);
    termination.set_window(program.top_window());
    program.show();
    splash->finish(program.top_window());
    splash.reset();
    // The start signals queued by the start-up run first.
    return termination.exec();
}
