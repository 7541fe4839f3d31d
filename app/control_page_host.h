// The narrow interface through which the control pages reach the main window besides their signals: the
// window itself as the parent of their boxes and child windows, the TCP-meters switch, and the two
// announcements of the analysis selection. The main window implements it; tests give a fake.
//
// Everything else the pages ask of the main window goes through the signals of tcControlGroup, which the
// main window connects queued to its slots after every skin load:
//   Main page     sig_online()         the ONLINE box was clicked: toggle the on-line mode; the window
//                                      sets the box back with toggle_changed (MAIN_KEY_ONLINE, mode)
//                 sig_about()          SYS_ABOUT: the About splash
//                 sig_device_dlg()     the device display was double-clicked: the Devices dialog
//   Presets page  sig_pset_save()      PSET_SAVE: the preset save action (with its on-line check)
//                 sig_pset_dlg()       PSET_LIBRARY: the preset library window; afterwards refill the
//                                      page's preset_tree()
//   System page   sig_password()       PASSWORDS: the login password action
//                 sig_choose_skin()    SKIN: the skin chooser
//                 sig_event_dlg()      EVENTSCHED: the event scheduler
//                 sig_time_set()       TIME_SET: the time and date action
//                 sig_show_analysis()  SYS_ANALYSIS: nothing in this model
// The main window writes the Main page's status displays (tcControlGroupMain::show_status), gives every
// page the model's notices and meter records through the bench, and calls the System page's
// refresh_values after it stored a new analysis selection.
#pragma once

class QWidget;

class tcControlPageHost {
  public:
    virtual ~tcControlPageHost() = default;

    // The main window: parent of the pages' message boxes and of child windows they place on the panel.
    virtual QWidget* host_widget() = 0;
    // Whether the meters come over the TCP link instead of UDP.
    virtual bool tcp_meters() const = 0;
    // Switches the meter transport, saves the choice and asks the processor for meters again.
    virtual void set_tcp_meters(bool on) = 0;
    // The processor reported a new analysis kind or analysis chain (change kind as the model's notices);
    // the main window announces them to its own slots, queued.
    virtual void announce_analysis(int kind, int change_kind) = 0;
    virtual void announce_analysis_chain(int chain, int change_kind) = 0;
    // The program is logging in to the processor or on line with it: what the pages show of the
    // processor's settings is its own only once it has been read on the current link, and a control whose
    // value is not read takes no input meanwhile. Off line, or while the link is down, a change waits for
    // the next login of the processor it was made for.
    virtual bool reads_processor() const { return false; }
    // A control refused input for a value not read yet: the window says so in one place, once, however
    // many notches or clicks were refused.
    virtual void tell_surface_unread() {}
};
