// The twin-turboprop module: its gauge table, the two exported records,
// init (nothing) and deinit (releases what a panel left held: the keyboard
// hook and the sound device), and the static initialiser that declares the
// gauges. Gauges no system fills yet stay stubs.
#include <iterator>

#include "frame/builder.h"
#include "frame/gauge.h"
#include "frame/patterns.h"
#include "platform/mmjoy.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "smallmods/instruments.h"
#include "twin/autopilot_gauges.h"
#include "twin/module.h"
#include "twin/state.h"

namespace {

// Init has nothing to prepare: the gauges start their systems when they are placed.
void GAU_CALL twinpanel_init() {}
// Runs however the panel's gauges ended, so the keyboard hook, the sound device and the joystick
// never outlive the module.
void GAU_CALL twinpanel_deinit() {
  twin::TwinState& s = twin::twin_state();
  twin::keyboard_release(s.keyboard);
  twin::gau_sound_release(s.sound);
  platform::mmjoy_release();
}

}  // namespace

GAU_MODULE_EXPORTS(twinpanel_init, twinpanel_deinit)

namespace twin {

namespace {

// The gauge table in the order the host sees it, with design widths in mm.
constexpr frame::GaugeSpec kGaugeTable[] = {
    {"A_Pilot", 20},
    {"AP_Pult_X", 100},
    {"AP_YoySet", 150},
    {"AP_YoyKeySet", 150},
    {"RV_UM", 80},
    {"RV_WarnKey", 20},
    {"RV_WarnLamp", 30},
    {"DME_1_2_Key", 20},
    {"COM_1", 100},
    {"COM_2", 100},
    {"AZS_RV", 15},
    {"MACH_Indicator", 80},
    {"ITE_2", 80},
    {"UPRT_2_12", 80},
    {"AUASP_Bt40", 80},
    {"ITG_1_Eng1", 80},
    {"EUP_R", 80},
    {"RTMS_1", 80},
    {"GearInd", 60},
    {"RTMS_2", 80},
    {"Two_ADF_IND", 80},
    {"Two_ADF_1_Pult", 100},
    {"Two_ADF_2_Pult", 100},
    {"AZS_ADF_1", 15},
    {"AZS_ADF_2", 15},
    {"IKU_1", 80},
    {"NAS_1_skor_snos", 80},
    {"NAS_1_Ugol_Karty", 80},
    {"NAS_1_S_koordinat", 80},
    {"NAS_1_V_koordinat", 80},
    {"NAS_1_LBU", 80},
    {"NAS_SK_Key", 20},
    {"RSBN_PPDA", 80},
    {"RSBN_PPDA_P", 80},
    {"RSBN_KPPM", 80},
    {"RSBN_Pult", 100},
    {"AZS_RSBN", 15},
    {"NAS_1_S_V_koordinat", 80},
    {"RSBN_Lamp", 30},
    {"KPPM_Key", 20},
    {"RSBN_Error_Lamp", 30},
    {"NAVGAU_System", 20},
    {"Panel_75_Toggle", 20},
    {"AZS_KURS_MP", 15},
    {"KURS_MP_Pult", 100},
    {"KURS_MP_OBI_1", 80},
    {"KURS_MP_OBI_2", 80},
    {"GPK52_IND", 80},
    {"GPK52_PULT", 80},
    {"Dalnomer", 80},
    {"Azimut", 80},
    {"GIK_sogl_key", 20},
    {"AZS_GIK", 15},
    {"GIK_Ext", 80},
    {"USH", 80},
    {"USH_key_1", 20},
    {"USH_key_2", 20},
    {"RSBN_Pult_1", 100},
    {"RSBN_Pult_SRP", 100},
    {"SPU_Pult", 100},
    {"NAV1_Pult", 100},
    {"NAV2_Pult", 100},
    {"Transponder", 100},
    {"COM_PultMini", 100},
    {"KPPM_Key_mini", 20},
    {"AZS_Autopilot", 15},
    {"FuelInd_L", 80},
    {"FuelInd_P", 80},
    {"FuelIndKey", 20},
    {"Fary_vypusk", 60},
    {"Fary", 60},
    {"AZS_ANO", 15},
    {"AZS_Probl", 15},
    {"AZS_PVD", 15},
    {"IKM_Ind_12", 80},
    {"FlapsInd", 60},
    {"Tablo_1", 30},
    {"TrimInd", 60},
    {"AmbTemp", 60},
    {"AdfInd_1", 80},
    {"AdfInd_2", 80},
    {"DME", 80},
    {"AZS_PT1000", 15},
    {"AZS_AGD", 15},
    {"ATT_AGD_1", 80},
    {"GauSound", 20},
    {"AZS_GearInd", 15},
    {"GauSound_key", 20},
    {"Gau_upr_key", 20},
    {"AZS_AKK", 15},
    {"AZS_GEN_1", 15},
    {"AZS_GEN_2", 15},
    {"AZS_ANTIICE_KR", 15},
    {"AZS_ANTIICE_ENG", 15},
    {"Antiice_Kr_Lamp", 30},
    {"Antiice_Eng_Lamp", 30},
    {"ITG_1_Eng2", 80},
    {"OmiLamp", 30},
    {"KeyboardSkan", 20},
    {"EMI_3RTI_Eng1", 80},
    {"EMI_3RTI_Eng2", 80},
};
// Adding or removing a gauge without updating this count fails to compile.
static_assert(std::size(kGaugeTable) == 101);

// Constant-initialised, so the record is ready before any dynamic initialiser, including the one
// that builds the module from it.
constinit TwinState g_state{};

void define_sound_gauge(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("GauSound");
  // Each sound file is resolved against the module's path before the device opens, all kTwinSounds
  // of them in table order.
  g.on(frame::kPreInstall, [&s] {
    std::array<std::string, kTwinSounds> files;
    for (std::size_t i = 0; i < files.size(); ++i)
      files[i] = platform::module_path(kTwinSoundFiles[i].path);
    gau_sound_install(s.sound, platform::sound_device(),
                      sound::window_class(platform::executable_path()), files);
  });
  // Each frame passes the sound inputs and the GauSound_key switch to the sound system.
  g.every_frame([&s] { gau_sound_frame(s.sound, s.sound_inputs, s.flags.sound_on); });
  g.on(frame::kPreKill, [&s] { gau_sound_kill(s.sound); });
}

void define_keyboard_gauge(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("KeyboardSkan");
  // Placement is counted when the gauge is installed, the hook is placed once the window connects,
  // and each kill counts one placement off.
  g.on(frame::kPreInstall, [&s] { keyboard_install(s.keyboard); });
  g.on(frame::kConnectWindow, [&s] { keyboard_connect(s.keyboard); });
  g.on(frame::kPreKill, [&s] { keyboard_kill(s.keyboard); });
}

// The module's own switches: pictures 0 (off) and 2 (on).
void define_switches(frame::Module& m, TwinState& s) {
  constexpr int kOnPicture = 2;
  // No click action: these switches only set their flags, which other systems read.
  frame::toggle(m.gauge("GauSound_key"), "sound_on", s.flags.sound_on, {}, kOnPicture);
  frame::toggle(m.gauge("Gau_upr_key"), "manual_via_gauge", s.flags.manual_via_gauge, {},
                kOnPicture);
}

}  // namespace

TwinState& twin_state() { return g_state; }

void define_twin(frame::Module& m, TwinState& s) {
  // The configuration is assigned first, since the critical Mach pointer just below takes m_ogr
  // from it.
  s.config = default_config();
  s.mach.critical_mach = s.config.m_ogr;
  define_navgau(m, s);
  define_autopilot(m, s);
  define_joyset(m, s);
  define_switches(m, s);
  define_kursmp(m, s);
  define_heading(m, s);
  define_nas1(m, s);
  smallmods::define_mach_indicator(m, s.mach, "critical Mach pointer: configuration m_ogr");
  smallmods::define_transponder(m, s.transponder);
  smallmods::define_thermometer(m, s.amb_temp);
  define_sound_gauge(m, s);
  define_keyboard_gauge(m, s);
}

frame::Module& twinpanel_module() {
  // Built on the first call and reused on every later one.
  static frame::Module m(Linkage, ImportTable, kGaugeTable, twinpanel_init, twinpanel_deinit);
  // The initialiser runs once, so the gauges are declared and the module sealed only on the first
  // call; later calls return the same sealed module.
  static const bool sealed = [] {
    define_twin(m, g_state);
    m.seal();
    return true;
  }();
  (void)sealed;
  return m;
}

namespace {
// Builds the module when the library is loaded, before the host reads Linkage.
[[maybe_unused]] const bool g_module_built = (twinpanel_module(), true);
}  // namespace

}  // namespace twin
