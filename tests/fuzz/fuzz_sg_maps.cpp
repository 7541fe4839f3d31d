// The settings map through the table-driven XML reader: the input is the map's plain text, enciphered here
// as the build enciphers the shipped map, so the fuzzer works on the XML the reader's rules see.
#include <QByteArray>
#include <QString>

#include "core/base/rc4.h"
#include "core/files/cipher_key_defaults.h"
#include "core/files/sg_maps.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz_fresh_folder("sgmap");
    QByteArray bytes = fuzz_bytes(data, size);
    tsRc4State rc4;
    FUZZ_CHECK(rc4_init(&rc4, CIPHER_DEFAULT_SG_MAP_KEY, sizeof CIPHER_DEFAULT_SG_MAP_KEY) == 0);
    rc4_crypt(&rc4, bytes.data(), static_cast<size_t>(bytes.size()));
    const QString map_path = folder + QStringLiteral("/kr770hd_sgmap.bin");
    fuzz_put_file(map_path, bytes);

    const QByteArray key(reinterpret_cast<const char*>(CIPHER_DEFAULT_SG_MAP_KEY),
                         sizeof CIPHER_DEFAULT_SG_MAP_KEY);
    tcSgMaps maps(map_path, folder + QStringLiteral("/sgmap.log"), key);
    const int result = maps.read();
    FUZZ_CHECK(result == 0 || result == -1);
    FUZZ_CHECK(maps.mapver() >= 1 && maps.mapver() <= PSET_MAPVER_LAST_MAP);
    if (result == 0) FUZZ_CHECK(maps.product() == SG_MAP_PRODUCT);

    // Every row of every table, as a reader of the tables walks them.
    float sum = 0.0f;
    for (int i = 0; i < SG_TABLE_COUNT; ++i) {
        const SG_TWEAK_TABLE* table = maps.table(i);
        FUZZ_CHECK(table != nullptr);
        table->name.text();
        for (const SG_ADJUSTMENT& row : table->adjustments) {
            param_id_type(row.id);
            for (float v : row.values) sum += v;
        }
    }
    (void)sum;
    for (const SG_SETTING_NAME& name : maps.setting_names()) maps.lookup_setting(name.name.text());
    FUZZ_CHECK(maps.table(SG_TABLE_COUNT) == nullptr && maps.table(-1) == nullptr);
    return 0;
}
