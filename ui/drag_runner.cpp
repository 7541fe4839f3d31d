/*
 * Runs a drag through the caller's runner or one shared default; a null drag answers as ignored.
 */
#include "ui/drag_runner.h"

#include <QDrag>

Qt::DropAction tcSystemDragRunner::exec(QDrag* drag, Qt::DropActions supported) {
    return drag ? drag->exec(supported) : Qt::IgnoreAction;
}

tcDragRunner& drag_runner_or_system(tcDragRunner* runner) {
    static tcSystemDragRunner system_runner;
    return runner ? *runner : system_runner;
}
