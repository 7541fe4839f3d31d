// Prints one line per reader of outside files, "<fuzz target> <bound in bytes> <limit in seconds>", with
// each bound taken from the reader's own constant, for scripts/shape_table.sh to build its shapes just
// under. A reader that keeps no bound gets the size its shapes are built at and the word "unbounded", so the
// table shows it.
#include <cstdint>
#include <cstdio>

#include "app/file_downloader.h"
#include "app/style_sheet_file.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/preset_file.h"
#include "core/files/sg_map_bound.h"
#include "platform/profile_file.h"
#include "presets/preset_package.h"
#include "presets/pset_order_file.h"
#include "skin/gui_image.h"
#include "skin/skin_document.h"
#include "tools/packer/skin_format.h"

namespace {

constexpr int64_t kMiB = 1024 * 1024;

struct tsReaderBound {
    const char* target;
    int64_t bytes;
    int seconds;     // what one file up to the bound may take in Release
    bool unbounded;  // bytes is only the size the shapes are built at
};

}  // namespace

int main() {
    const tsReaderBound readers[] = {
        {"ini_xml", tcIniFile::MAX_XML_FILE_BYTES, 1, false},
        {"device_file", DEVICE_FILE_MAX_BYTES, 1, false},
        {"profile", PROFILE_MAX_FILE_BYTES, 1, false},
        {"sg_maps", SG_MAP_MAX_BYTES, 1, false},
        {"preset_file", PSET_FILE_MAX_SIZE, 1, false},
        {"order_file", PSET_ORDER_FILE_MAX_SIZE, 1, false},
        {"preset_package", PSET_PACKAGE_MAX_SIZE, 1, false},
        {"firmware", int64_t{DOWNLOAD_MAX_BLOCKS} * DOWNLOAD_DEFAULT_BLOCK_SIZE, 1, false},
        {"style_sheet", STYLE_SHEET_MAX_BYTES, 1, false},
        {"skin_document", SKIN_DESCRIPTION_MAX_BYTES, 2, false},
        // An entity file takes what its description leaves of the bound: the replayer's description is well
        // under 4 KiB, so an entity this large is still read whole.
        {"skin_entity", SKIN_DESCRIPTION_MAX_BYTES - 4096, 2, false},
        // The largest picture file a skin may read.
        {"skin_picture", PICTURE_FILE_MAX_BYTES, 2, false},
        {"skin_file", SKIN_FILE_MAX_BYTES, 2, false},
    };
    for (const tsReaderBound& r : readers)
        std::printf("%s %lld %d%s\n", r.target, static_cast<long long>(r.bytes), r.seconds,
                    r.unbounded ? " unbounded" : "");
    return 0;
}
