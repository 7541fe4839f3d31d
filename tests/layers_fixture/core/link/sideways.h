// The link layer may not include the file layer beside it.
#include "core/files/preset_file.h"
