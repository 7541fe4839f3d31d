// The settings a view's base keeps, as its settings dialog shows them: the dB window, the grid switches and
// the gradient; and which of their keys a view writes.
#pragma once

#include <QString>

struct tsViewSettings {
    int db_top = 0;  // whole dB
    int db_range = 0;
    bool h_grid = false;
    bool v_grid = false;
    bool gaxis = false;
    QString gradient;
};

// Keys of the base: db_top and db_range together, then h_grid, v_grid, gaxis and gradient.
enum : unsigned {
    VIEW_KEY_DB = 1,
    VIEW_KEY_H_GRID = 2,
    VIEW_KEY_V_GRID = 4,
    VIEW_KEY_GAXIS = 8,
    VIEW_KEY_GRADIENT = 16,
    VIEW_KEYS_ALL = 31,
};
