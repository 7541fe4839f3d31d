#include "app/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/change_notices.h"
#include "app/rack_top_window.h"
#include "app/rq9_widget.h"

tsProgramContext program_context_of_process() {
    tsProgramContext c;
    c.arguments = QCoreApplication::arguments();
    c.folders.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    c.folders.working = QDir::currentPath();
    c.folders.program = QCoreApplication::applicationDirPath();
    return c;
}

tcProgram::tcProgram(const tsProgramContext& context) : m_top(new tcRackTopWindow(context)) {
    RQ9Widget* main = main_window();
    if (!main) return;
    main->connect_analysis(m_top.get());
    // Values set before this point (defaults, the settings map, the first configuration reads) raised no
    // change notice; from here on every change is flagged.
    set_change_notice_target(main);
    main->load_startup_skin();
}

tcProgram::~tcProgram() {
    if (m_top && m_top->isVisible()) m_top->close();
    if (RQ9Widget* main = main_window()) release_change_notice_target(main);
    m_top.reset();
}

void tcProgram::show() {
    if (m_top) m_top->show();
}

RQ9Widget* tcProgram::main_window() const { return m_top ? m_top->main_window() : nullptr; }
