#include "program/vantri_program.h"

#include "acquisition/device/signal_source_hw.h"
#include "instrument/instrument.h"
#include "animation/screens/screen_modul_wav_animation.h"
#include "animation/screens/screen_modul_zep.h"
#include "balancing/screens/screen_modul_adv_balancer.h"
#include "balancing/screen_modul_balancer.h"
#include "calculator/pages/calculator_menu_dialog.h"
#include "dialogs/settings_dialogs_install.h"
#include "engine/engine_runner.h"
#include "engine/temperature_board_input.h"
#include "modules/screen_modul_analyser.h"
#include "modules/screen_modul_bump.h"
#include "modules/online_projects.h"
#include "modules/screen_modul_mca.h"
#include "modules/screen_modul_calib.h"
#include "modules/screen_modul_pomur.h"
#include "modules/screen_modul_recorder.h"
#include "modules/screen_modul_stethoscope.h"
#include "modules/screen_modul_tevra.h"
#include "modules/screen_modul_ultrasound.h"
#include "online/multiplexer_board.h"
#include "online/online_device_hooks.h"
#include "online/online_interface.h"
#include "online/online_regulator.h"
#include "shell/bearing_database_view.h"
#include "shell/interactive_run.h"
#include "shell/main_dialog.h"
#include "shell/sensor_services.h"
#include "shell/tools_menu.h"
#include "start/headless_run.h"
#include "tools/flash_exchange.h"
#include "modules/self_test/screen_modul_tests.h"

void install_vantri_program() {
    install_drawing_hooks();
    install_settings_dialogs();
    set_headless_runner(&run_engine_record);
    engine::install_temperature_board_creator();
    install_online_device_hooks();
    // "use queue" above 1 in "online.cfg" gives every run the online interface, as on the
    // online unit.
    online::install_online_link_creator();
    online::install_online_regulator();
    register_analyser_module();
    register_recorder_module();
    register_pomur_module();
    register_tevra_module();
    register_stethoscope_module();
    register_ultrasound_module();
    register_mca_module();
    register_bump_test_module();
    register_calib_module();
    register_tests_module();
    register_adv_balancer_module();
    register_balancer_module();
    register_zep_module();
    register_wav_animation_module();
    install_flash_exchange();
    install_bearing_database_view();
    main_dialog_services().createOnlineProjects = &create_online_projects;
    set_tool_function_action(27, [](Screen&) { ExportProjectsToDisc(); });
    set_tool_function_action(28, [](Screen&) {
        CalculatorMenuDialog calculator;
        calculator.DoModal();
    });
    // A configured multiplexer that does not set the ICP supply keeps the boards' channels.
    sensor_services().multiplexerConfigured = &MultiplexerBoard::IsConfigured;
    sensor_services().sendChannels = [](uint32_t m) {
        SignalSourceHw source;
        SignalSourceHw::Packet answer{};
        source.SetModuleChannels(instrument().GetModule(m), answer);
    };
}
