// The seam through which windows run a drag, so that a test can stand in for the platform's drag loop
// and deliver its own drag and drop events.
#pragma once

#include <Qt>

class QDrag;

class tcDragRunner {
  public:
    virtual ~tcDragRunner() = default;
    // Runs the drag until it ends; answers the action the target took (Qt::IgnoreAction when it was
    // dropped nowhere or cancelled). The caller owns the drag object.
    virtual Qt::DropAction exec(QDrag* drag, Qt::DropActions supported) = 0;
};

// The toolkit's drag loop.
class tcSystemDragRunner : public tcDragRunner {
  public:
    Qt::DropAction exec(QDrag* drag, Qt::DropActions supported) override;
};

// The runner to use when the caller gave none.
tcDragRunner& drag_runner_or_system(tcDragRunner* runner);
