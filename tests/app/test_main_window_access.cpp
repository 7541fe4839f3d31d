// The processor's access checksum and flags end to end: each report is written into the selected device's
// file with the device's own lock switch and handed to the front panel's bench, and a locked device whose
// checksum is set and whose flags hold 0x10 is held on the System page; without a selected device nothing
// of a device-wide report is shown or written.
#include "app/control_group.h"
#include "app/control_group_main.h"
#include "core/files/device_list.h"
#include "core/model/globals.h"
#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

namespace {

constexpr uint16_t ACCESS_CHECKSUM = 0x2009;
constexpr uint16_t ACCESS_FLAGS = 0x200A;
constexpr uint16_t HEADPHONE_LEVEL = 0x2003;

}  // namespace

class MainWindowAccessTest : public MainWindowTest {
  protected:
    // On line with the simulator as the selected device, its lock switch as given, the Sound page shown.
    void start_online(int host, bool lock) {
        start_sim(host);
        seed_online_device(host);
        tcIniFile device(data_path("maps/Simulator.cfg"), tcIniFile::KIND_XML);
        device.write_int("Access", "ulck", lock ? 1 : 0);
        ASSERT_TRUE(device.flush());
        seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
        start_program();
        ASSERT_TRUE(wait_online());
    }
    // The device file as it lies on disk.
    int64_t access_key(const char* key) {
        tcIniFile device(data_path("maps/Simulator.cfg"), tcIniFile::KIND_XML);
        return device.read_int("Access", key, -1);
    }
    static int64_t as_written(uint32_t value) { return int32_t(value); }
};

TEST_F(MainWindowAccessTest, TheAccessReportGoesToTheDeviceFileAndTheBenchAndALockHoldsTheSystemPage) {
    const struct {
        uint32_t checksum;
        uint32_t flags;
        bool system_when_locked;
    } reports[] = {
        {0x1234ABCDu, 0x10, true},
        {0x1234ABCDu, 0x0F, false},
        {0, 0x10, false},
        {0x89ABCDEFu, 0x31, true},  // a checksum with its top bit set is written as a negative number
    };
    int host = 156;
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "locked device" : "unlocked device");
        ASSERT_TRUE(QDir(data_path("maps")).removeRecursively());
        start_online(host++, lock);
        for (const auto& r : reports) {
            SCOPED_TRACE(r.checksum);
            bench()->show_group(PAGE_KIND_SOUND);
            sim->set_global(ACCESS_CHECKSUM, r.checksum);
            sim->set_global(ACCESS_FLAGS, r.flags);
            ASSERT_TRUE(pump_until([&] {
                return access_key("ucrc") == as_written(r.checksum) && access_key("uflg") == r.flags;
            })) << access_key("ucrc")
                << " " << access_key("uflg");
            EXPECT_EQ(access_key("ulck"), lock ? 1 : 0);
            const tcDeviceEntry* device = main()->objects().device_list->current();
            EXPECT_EQ(device->ucrc(), r.checksum);
            EXPECT_EQ(device->uflg(), r.flags);
            EXPECT_EQ(bench()->lock_checksum(), r.checksum);
            EXPECT_EQ(bench()->lock_flags(), r.flags | 0x80000000u);
            EXPECT_EQ(bench()->locked(), lock);
            EXPECT_EQ(bench()->shown_page(),
                      lock && r.system_when_locked ? PAGE_KIND_SYSTEM : PAGE_KIND_SOUND);
        }
        program.reset();
        sim->stop();
    }
}

// Reports that arrive while no device is selected are neither shown nor written, and are not kept for
// later: once a device is selected again, only what the processor reports from then on is shown.
TEST_F(MainWindowAccessTest, WithoutASelectedDeviceNothingOfADeviceWideReportIsShown) {
    start_online(158, true);
    tcControlGroup* main_page = bench()->page(PAGE_MAIN);
    int headphone = -1;
    ASSERT_TRUE(main_page->knob_position(MAIN_KEY_HDPN_KNOB, &headphone));
    const uint32_t level = main()->objects().globals->get_raw(HEADPHONE_LEVEL);
    ASSERT_EQ(uint32_t(headphone), level);

    main()->objects().device_list->select("nobody");
    sim->set_global(ACCESS_CHECKSUM, 0x1234ABCDu);
    sim->set_global(ACCESS_FLAGS, 0x10);
    sim->set_global(HEADPHONE_LEVEL, level + 10);
    ASSERT_TRUE(
        pump_until([&] { return main()->objects().globals->get_raw(HEADPHONE_LEVEL) == level + 10; }));
    settle();
    EXPECT_EQ(access_key("ucrc"), -1) << "the device file holds no access values";
    EXPECT_EQ(access_key("uflg"), -1);
    EXPECT_EQ(bench()->lock_checksum(), 0u);
    EXPECT_FALSE(bench()->locked());
    EXPECT_EQ(bench()->shown_page(), PAGE_KIND_SOUND);
    ASSERT_TRUE(main_page->knob_position(MAIN_KEY_HDPN_KNOB, &headphone));
    EXPECT_EQ(uint32_t(headphone), level);

    ASSERT_EQ(main()->objects().device_list->select("Simulator"), 0);
    sim->set_global(HEADPHONE_LEVEL, level + 20);
    ASSERT_TRUE(pump_until([&] {
        return main_page->knob_position(MAIN_KEY_HDPN_KNOB, &headphone) && uint32_t(headphone) == level + 20;
    }));
    settle();
    EXPECT_EQ(access_key("ucrc"), -1) << "the earlier access report was dropped";
    EXPECT_EQ(bench()->shown_page(), PAGE_KIND_SOUND);
}
