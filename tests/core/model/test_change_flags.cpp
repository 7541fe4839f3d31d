#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

TEST(ChangeFlags, SettingsFlagsAreOnePerParameter) {
    SETTINGS_FLAGS flags;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        ASSERT_EQ(flags.test(id), 0);
    flags.set(0x1901);
    EXPECT_EQ(flags.test(0x1901), 1);
    EXPECT_EQ(flags.test(0x1910), 0);
    int marked = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) marked += flags.test(id);
    EXPECT_EQ(marked, 1);

    flags.set(0x1901);
    flags.clear(0x1901);
    EXPECT_EQ(flags.test(0x1901), 0);

    // Ids without a flag: a device-wide id, an unused id, the end marker.
    for (uint16_t id : {uint16_t(0x2001), uint16_t(0x1234), PARAM_END_ID}) {
        flags.set(id);
        EXPECT_EQ(flags.test(id), 0) << std::hex << id;
        flags.clear(id);
    }
    marked = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) marked += flags.test(id);
    EXPECT_EQ(marked, 0);

    // Dropped all at once: the count of what was set, then nothing.
    for (uint16_t id : {param_first_id(), uint16_t(0x1901), uint16_t(0x1910)}) flags.set(id);
    EXPECT_EQ(flags.clear_all(), 3);
    EXPECT_EQ(flags.test(0x1901), 0);
    EXPECT_EQ(flags.clear_all(), 0);
}

TEST(ChangeFlags, GlobalsFlagsAreOnePerDeviceWideSetting) {
    GLOBALS_FLAGS flags;
    flags.set(0x2007);  // no such setting
    EXPECT_EQ(flags.test(0x2007), 0);
    flags.set(0x1001);  // a parameter, not a device-wide setting
    EXPECT_EQ(flags.test(0x1001), 0);
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id))
        EXPECT_EQ(flags.test(id), 0);

    flags.set(0x3001);
    flags.set(0x3001);
    EXPECT_EQ(flags.test(0x3001), 1);
    EXPECT_EQ(flags.test(0x3002), 0);
    flags.clear(0x3001);
    EXPECT_EQ(flags.test(0x3001), 0);

    flags.set(0x3001);
    flags.set(0x2003);
    EXPECT_EQ(flags.clear_all(), 2);
    EXPECT_EQ(flags.test(0x2003), 0);
    EXPECT_EQ(flags.clear_all(), 0);
}

namespace {

SETTINGS_FLAGS* g_test_flags = nullptr;
GLOBALS_FLAGS* g_test_globals_flags = nullptr;

// As the main window does: the notice, under the model's lock, only marks the flag.
void mark_setting(void*, uint16_t id, uint16_t, int) { g_test_flags->set(id); }
void mark_global(uint16_t id, int) { g_test_globals_flags->set(id); }

}  // namespace

// One thread changes values through the model (settings lock, then the flag set's lock); the other
// walks the flags, clearing each before reading the value under the settings lock. When the writer is
// done and one last walk has run, the consumer must have seen every parameter's final value.
TEST(ChangeFlags, ConcurrentSetterAndConsumerLoseNoChange) {
    SETTINGS_FLAGS flags;
    g_test_flags = &flags;
    SETTINGS settings(mark_setting, nullptr, 0);
    settings.init();

    const std::vector<uint16_t> ids = {0x1200, 0x1201, 0x1202, 0x1203, 0x1204,
                                       0x1205, 0x1206, 0x1207, 0x1208, 0x1209};
    std::map<uint16_t, uint32_t> seen;
    std::atomic<bool> writer_done{false};

    auto walk = [&] {
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
            if (!flags.test(id)) continue;
            flags.clear(id);
            seen[id] = settings.get_int(id);
        }
    };
    std::thread consumer([&] {
        while (!writer_done.load()) walk();
        walk();
    });
    std::thread writer([&] {
        for (int round = 0; round < 3000; ++round) {
            for (size_t k = 0; k < ids.size(); ++k)
                settings.set_int(ids[k], static_cast<uint32_t>((round * 7 + k) % 11), NOTIFY_DEVICE);
        }
        writer_done.store(true);
    });
    writer.join();
    consumer.join();

    for (uint16_t id : ids) {
        ASSERT_TRUE(seen.count(id)) << std::hex << id;
        EXPECT_EQ(seen[id], settings.get_int(id)) << std::hex << id;
        EXPECT_EQ(flags.test(id), 0);
    }
    g_test_flags = nullptr;
}

TEST(ChangeFlags, ConcurrentGlobalsSetterAndConsumerLoseNoChange) {
    GLOBALS_FLAGS flags;
    g_test_globals_flags = &flags;
    GLOBALS globals(mark_global);
    globals.init();

    const std::vector<uint16_t> ids = {0x2001, 0x2002, 0x2003, 0x2005};
    std::map<uint16_t, uint32_t> seen;
    std::atomic<bool> writer_done{false};
    auto walk = [&] {
        for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
            if (!flags.test(id)) continue;
            flags.clear(id);
            seen[id] = globals.get_int(id);
        }
    };
    std::thread consumer([&] {
        while (!writer_done.load()) walk();
        walk();
    });
    std::thread writer([&] {
        for (uint32_t round = 1; round <= 5000; ++round)
            for (uint16_t id : ids) globals.set_int(id, round * 3 + id, NOTIFY_GUI);
        writer_done.store(true);
    });
    writer.join();
    consumer.join();
    for (uint16_t id : ids) {
        ASSERT_TRUE(seen.count(id)) << std::hex << id;
        EXPECT_EQ(seen[id], globals.get_int(id)) << std::hex << id;
    }
    g_test_globals_flags = nullptr;
}
