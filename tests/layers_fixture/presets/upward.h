// A preset header that reaches up into the program: the layer check must refuse it.
#include "app/main_window.h"
