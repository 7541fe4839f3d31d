/*
 * Ties the main window's life to that of the meter window around it. The start-up function makes
 * the RQ9Widget and lends raw pointers to its objects; closing and destruction both drop them
 * before the main window goes.
 */
#include "app/rack_top_window.h"

#include <QCloseEvent>

#include "app/rq9_widget.h"

namespace {

// Creates the main window on the top-level window, starts it and hands the meter window what it uses of
// the program's objects.
tfAnalysisWndStartup main_window_startup(const tsProgramContext& context) {
    // Captures the context by value, so the function does not depend on how long the caller's
    // reference lives.
    return [context](tcAnalysisWnd& window, tsAnalysisWndContext& c) -> QWidget* {
        auto* main = new RQ9Widget(context, &window);
        main->set_window_drag_allowed(false);
        main->startup();
        const tcProgramObjects& o = main->objects();
        c.main_ini = o.main_ini.get();
        c.analysis_ini = o.analysis_ini.get();
        c.cfg_ini = o.cfg_ini.get();
        c.globals = o.globals.get();
        c.dialogs = context.seams.dialogs;
        c.boxes = context.seams.boxes;
        return main;
    };
}

}  // namespace

tcRackTopWindow::tcRackTopWindow(const tsProgramContext& context)
    : tcAnalysisWnd(main_window_startup(context), nullptr) {}

tcRackTopWindow::~tcRackTopWindow() {
    // Must precede shutdown(), which frees the objects those pointers refer to.
    forget_program_objects();
    if (RQ9Widget* main = main_window()) main->shutdown();
}

// The cast holds because the start-up function returns an RQ9Widget.
RQ9Widget* tcRackTopWindow::main_window() const { return static_cast<RQ9Widget*>(main_widget()); }

void tcRackTopWindow::showEvent(QShowEvent* event) {
    tcAnalysisWnd::showEvent(event);
    if (QWidget* main = main_widget()) main->show();
}

void tcRackTopWindow::closeEvent(QCloseEvent* event) {
    forget_program_objects();
    if (QWidget* main = main_widget()) main->close();
    for (QWidget* pane : {static_cast<QWidget*>(analysis()), static_cast<QWidget*>(meters_vu()),
                          static_cast<QWidget*>(meters_gr())})
        if (pane) pane->close();
    event->accept();
}
