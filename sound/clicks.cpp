// The click groups' members.
#include "sound/clicks.h"

#include <iterator>
#include <type_traits>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "nav/course_indicator.h"
#include "nav/nvu_panels.h"
#include "nav/tks.h"
#include "radio/adf.h"
#include "radio/radio_sys.h"
#include "radio/rsbn.h"
#include "recorder/recorder.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace sound {

namespace {

// Builds one table entry from a reference to a live position field. The entry stores only the
// field's address and byte width, so the field must outlive the table, and it is read afresh at
// each click_position call rather than copied now.
template <class T>
ClickMember member(ClickGroup g, const char* owner, const char* label, const T& field) {
  // Only 4-byte and 1-byte integral fields compile, because click_position knows just these two
  // widths. A 2-byte or 8-byte field is rejected at build time instead of being misread later.
  static_assert(std::is_integral_v<T> && (sizeof(T) == 4 || sizeof(T) == 1),
                "a click member is an int32 or a byte");
  // The width comes from the field's own type: 4 for an int32 entry, 1 for a byte entry. Once the
  // address is a const void*, this width is the only thing that restores how to read it.
  return ClickMember{g, owner, label, &field, static_cast<int>(sizeof(T))};
}

}  // namespace

// The table below is a function-local static, so its initializer runs once, on the first call, and
// every later call returns a span over the same 124 entries. The references fetched before it are
// evaluated on each call but used only by that first initialization.
std::span<const ClickMember> click_members() {
  // Each owner's record is taken by reference so that member() can take field addresses inside it.
  // Those addresses are kept for the life of the program, so each accessor must go on returning
  // the same record for the sums to see later changes.
  const frame::Positions& p = frame::systems().positions;
  const nav::TksPanel& tks = nav::tks_panel();
  const nav::NvuPanel& nvu = nav::nvu_panel();
  const radio::RadioState& r = radio::radio();
  // The two receivers' toggles are listed below with identical labels; only the owner strings
  // KursMP_Pult_1 and KursMP_Pult_2 tell them apart.
  const radio::NavReceiver& rx1 = r.rx[0];
  const radio::NavReceiver& rx2 = r.rx[1];
  // Both ADF records come from one accessor at indices 0 and 1. Their channel switches are
  // momentary members and their power switches rotary ones.
  const radio::Adf& adf1 = radio::adf().adf[0];
  const radio::Adf& adf2 = radio::adf().adf[1];
  const radio::RsbnState& rsbn = radio::rsbn();
  const autopilot::AbsuState& absu = autopilot::absu();
  const autopilot::AtState& at = autopilot::autothrottle();
  // IKU and IKU_2P both use systems::Rmi records with the same fields source_1 and source_2, told
  // apart only by their owner and label strings.
  const systems::Rmi& iku = systems::instruments().iku;
  const systems::Rmi& iku2 = systems::instruments().iku_2p;
  const recorder::RecorderState& msrp = recorder::recorder();
  // Entries run latched, guards, momentary, rotary, which is not the enum order. Position does not
  // matter, because each entry carries its group and click_sums adds it into sums[group]. Owners
  // repeat where one panel has several positions; TKS_Pult, for example, has four latched members
  // and one momentary member.
  static const ClickMember table[] = {
      // Latched toggles and breakers.
      member(kLatched, "AZS_obogr_1", "azs_obogr_1", p.azs_obogr_1),
      member(kLatched, "AZS_obogr_2", "azs_obogr_2", p.azs_obogr_2),
      member(kLatched, "AZS_obogr_3", "azs_obogr_3", p.azs_obogr_3),
      member(kLatched, "AZS_DISS_REZIM", "azs_diss_rezim", p.azs_diss_rezim),
      member(kLatched, "AZS_NAV_I21_GPS", "azs_nav_i21_gps", p.azs_nav_i21_gps),
      member(kLatched, "TKS_Pult", "tks_mode", tks.tks_mode),
      member(kLatched, "TKS_Pult", "lat_manual", tks.lat_manual),
      member(kLatched, "TKS_Pult", "consumers_main", tks.consumers_main),
      member(kLatched, "TKS_Pult", "correction_main", tks.correction_main),
      member(kLatched, "AZS_LAND_TAXI_F", "azs_land_taxi_f", p.azs_land_taxi_f),
      member(kLatched, "AZS_LAND_TAXI_Kr", "azs_land_taxi_kr", p.azs_land_taxi_kr),
      member(kLatched, "AZS_RSBN_Opozn_M", "azs_rsbn_opozn", p.azs_rsbn_opozn),
      member(kLatched, "AZS_RSBN_VKL_M", "azs_rsbn_vkl", p.azs_rsbn_vkl),
      member(kLatched, "AZS_VBE_1_M", "azs_vbe_1_m", p.azs_vbe_1_m),
      member(kLatched, "AZS_VBE_2_M", "azs_vbe_2_m", p.azs_vbe_2_m),
      member(kLatched, "AZS_sd75_1", "azs_sd75_1", p.azs_sd75_1),
      member(kLatched, "AZS_sd75_2", "azs_sd75_2", p.azs_sd75_2),
      member(kLatched, "AZS_sgs", "azs_sgs", p.azs_sgs),
      member(kLatched, "AZS_spu", "azs_spu", p.azs_spu),
      member(kLatched, "AZS_Vent_l", "azs_vent_l", p.azs_vent_l),
      member(kLatched, "AZS_vent_p", "azs_vent_p", p.azs_vent_p),
      member(kLatched, "AZS_mars", "azs_mars", p.azs_mars),
      member(kLatched, "AZS_PITO", "azs_pito", p.azs_pito),
      member(kLatched, "AZS_Problesk", "azs_problesk", p.azs_problesk),
      member(kLatched, "AZS_PanelLight", "azs_panellight", p.azs_panellight),
      member(kLatched, "AZS_ANO", "azs_ano", p.azs_ano),
      member(kLatched, "AZS_DISS_SUSHA", "azs_diss_susha", p.azs_diss_susha),
      member(kLatched, "AZS_DISS_PIT", "azs_diss_pit", p.azs_diss_pit),
      member(kLatched, "AZS_SVS_Obogr", "azs_svs_obogr", p.azs_svs_obogr),
      member(kLatched, "AZS_SVS_PIT", "azs_svs_pit", p.azs_svs_pit),
      member(kLatched, "AZS_ProdUpr", "azs_produpr", p.azs_produpr),
      member(kLatched, "AZS_dempf_rysk", "azs_dempf_rysk", p.azs_dempf_rysk),
      member(kLatched, "AZS_RV_5M_2", "azs_rv_5m_2", p.azs_rv_5m_2),
      member(kLatched, "AZS_RV_5M_1", "azs_rv_5m_1", p.azs_rv_5m_1),
      member(kLatched, "AZS_Bustery", "azs_bustery_1", p.azs_bustery_1),
      member(kLatched, "AZS_Bustery", "azs_bustery_2", p.azs_bustery_2),
      member(kLatched, "AZS_Bustery", "azs_bustery_3", p.azs_bustery_3),
      member(kLatched, "Key_PNP_ZK_Sel", "key_pnp_zk_sel", p.key_pnp_zk_sel),
      member(kLatched, "AZS_BKK_Pit", "azs_bkk_pit", p.azs_bkk_pit),
      member(kLatched, "AZS_SAU_STU", "azs_sau_stu", p.azs_sau_stu),
      member(kLatched, "AZS_MGV_K", "azs_mgv_k", p.azs_mgv_k),
      member(kLatched, "AZS_PKP_P", "azs_pkp_p", p.azs_pkp_p),
      member(kLatched, "AZS_PKP_L", "azs_pkp_l", p.azs_pkp_l),
      member(kLatched, "AZS_PNP_Right_GMK", "azs_pnp_right_gmk", p.azs_pnp_right_gmk),
      member(kLatched, "AZS_PNP_Left_GMK", "azs_pnp_left_gmk", p.azs_pnp_left_gmk),
      member(kLatched, "AZS_Obogrev_GA", "azs_obogrev_ga", p.azs_obogrev_ga),
      member(kLatched, "AZS_Arret_GA_2", "azs_arret_ga_2", p.azs_arret_ga_2),
      member(kLatched, "AZS_Arret_GA_1", "azs_arret_ga_1", p.azs_arret_ga_1),
      member(kLatched, "AZS_Korr_BGMK_2", "azs_korr_bgmk_2", p.azs_korr_bgmk_2),
      member(kLatched, "AZS_Korr_BGMK_1", "azs_korr_bgmk_1", p.azs_korr_bgmk_1),
      member(kLatched, "AZS_GA2_VKL", "azs_ga2_vkl", p.azs_ga2_vkl),
      member(kLatched, "AZS_GA1_VKL", "azs_ga1_vkl", p.azs_ga1_vkl),
      member(kLatched, "AZS_Dek_3", "azs_dek_3", p.azs_dek_3),
      member(kLatched, "AZS_Dek_2", "azs_dek_2", p.azs_dek_2),
      member(kLatched, "AZS_Dek_1", "azs_dek_1", p.azs_dek_1),
      member(kLatched, "AZS_KOLESO", "azs_koleso", p.azs_koleso),
      member(kLatched, "AZS_RazvKol", "azs_razvkol", p.azs_razvkol),
      member(kLatched, "AZS_FARY_Pol", "azs_fary_pol", p.azs_fary_pol),
      member(kLatched, "AZS_FARY_F", "azs_fary_f", p.azs_fary_f),
      member(kLatched, "AZS_FARY_Kr", "azs_fary_kr", p.azs_fary_kr),
      member(kLatched, "AZS_UKV_2", "azs_ukv_2", p.azs_ukv_2),
      member(kLatched, "AZS_UKV_1", "azs_ukv_1", p.azs_ukv_1),
      member(kLatched, "AZS_ARK1_VOR2", "azs_ark1_vor2", p.azs_ark1_vor2),
      member(kLatched, "AZS_ARK1_VOR1", "azs_ark1_vor1", p.azs_ark1_vor1),
      member(kLatched, "AZS_Mikron_2", "azs_mikron_2", p.azs_mikron_2),
      member(kLatched, "AZS_Mikron_1", "azs_mikron_1", p.azs_mikron_1),
      member(kLatched, "AZS_KURS_MP_2", "azs_kurs_mp_2", p.azs_kurs_mp_2),
      member(kLatched, "AZS_KURS_MP_1", "azs_kurs_mp_1", p.azs_kurs_mp_1),
      member(kLatched, "AZS_AGR", "azs_agr", p.azs_agr),
      member(kLatched, "AZS_EUP", "azs_eup", p.azs_eup),
      member(kLatched, "AZS_UVID", "azs_uvid", p.azs_uvid),
      member(kLatched, "AZS_AUASP", "azs_auasp", p.azs_auasp),
      member(kLatched, "AZS_DME1_DME2_2P", "azs_dme1_dme2_2p", p.azs_dme1_dme2_2p),
      member(kLatched, "AZS_DME1_DME2", "azs_dme1_dme2", p.azs_dme1_dme2),
      member(kLatched, "AZS_Dinamik", "azs_dinamik", p.azs_dinamik),
      member(kLatched, "AZS_Sirena", "azs_sirena", p.azs_sirena),
      // Switch guards.
      member(kGuards, "AZS_BKK_Test", "azs_bkk_test_guard", p.azs_bkk_test_guard),
      member(kGuards, "AZS_SAU_STU", "azs_sau_stu_guard", p.azs_sau_stu_guard),
      member(kGuards, "AZS_BKK_Pit", "azs_bkk_pit_guard", p.azs_bkk_pit_guard),
      member(kGuards, "AZS_ProdUpr", "azs_produpr_guard", p.azs_produpr_guard),
      member(kGuards, "AZS_MGV_K", "azs_mgv_k_guard", p.azs_mgv_k_guard),
      member(kGuards, "AZS_PKP_P", "azs_pkp_p_guard", p.azs_pkp_p_guard),
      member(kGuards, "AZS_PKP_L", "azs_pkp_l_guard", p.azs_pkp_l_guard),
      member(kGuards, "AZS_KOLESO", "azs_koleso_guard", p.azs_koleso_guard),
      member(kGuards, "AZS_RazvKol", "azs_razvkol_guard", p.azs_razvkol_guard),
      member(kGuards, "AZS_Bustery", "azs_bustery_guard", p.azs_bustery_guard),
      // Momentary switches and panel toggles.
      member(kMomentary, "AZS_AUASP_KONTROL", "azs_auasp_kontrol", p.azs_auasp_kontrol),
      member(kMomentary, "AZS_BKK_Test", "azs_bkk_test", p.azs_bkk_test),
      member(kMomentary, "NVU_V51_Pult", "nvu_power_switch", nvu.nvu_power_switch),
      member(kMomentary, "NVU_V51_Pult", "count_switch", nvu.count_switch),
      member(kMomentary, "NVU_V51_Pult", "corr_switch", nvu.corr_switch),
      member(kMomentary, "TKS_Pult", "align_rate", tks.align_rate),
      member(kMomentary, "KursMP_Select", "select_toggle_1", r.select_toggle[0]),
      member(kMomentary, "KursMP_Pult_1", "spare_toggle", rx1.spare_toggle),
      member(kMomentary, "KursMP_Pult_1", "freq_lock", rx1.freq_lock),
      member(kMomentary, "KursMP_Pult_1", "unit_km", rx1.unit_km),
      member(kMomentary, "KursMP_Pult_2", "spare_toggle", rx2.spare_toggle),
      member(kMomentary, "KursMP_Pult_2", "freq_lock", rx2.freq_lock),
      member(kMomentary, "KursMP_Pult_2", "unit_km", rx2.unit_km),
      member(kMomentary, "ABSU_Pult", "gyro_fast_switch", absu.gyro_fast_switch),
      member(kMomentary, "ABSU_Pult", "nav_switch", absu.nav_switch),
      member(kMomentary, "ABSU_Pult", "approach_switch", absu.approach_switch),
      member(kMomentary, "ABSU_Pult", "director_switch", absu.director_switch),
      member(kMomentary, "ABSU_Pult", "bank_switch", absu.bank_switch),
      member(kMomentary, "ABSU_Pult", "pitch_switch", absu.pitch_switch),
      member(kMomentary, "ARK15_1_Pult", "adf_channel_switch", adf1.adf_channel_switch),
      member(kMomentary, "ARK15_2_Pult", "adf_channel_switch", adf2.adf_channel_switch),
      member(kMomentary, "AT_Pult", "power_switch", at.power_switch),
      member(kMomentary, "AT_Pult", "ias_source", at.ias_source),
      member(kMomentary, "MSRP_64_Pult", "fast_rate", msrp.fast_rate),
      member(kMomentary, "MSRP_64_Pult", "rec_power_1", msrp.rec_power_1),
      member(kMomentary, "MSRP_64_Pult", "rec_power_2", msrp.rec_power_2),
      // Rotary selectors.
      member(kRotary, "NVU_V51_Pult", "lur_select", nvu.lur_select),
      member(kRotary, "ABSU_Pult", "course_source", absu.course_source),
      member(kRotary, "RSBN_Pult", "channel_tens", rsbn.channel_tens),
      member(kRotary, "RSBN_Pult", "channel_units", rsbn.channel_units),
      member(kRotary, "IKU_2P", "rmi2p_source_1", iku2.source_1),
      member(kRotary, "IKU_2P", "rmi2p_source_2", iku2.source_2),
      member(kRotary, "PNP_right", "mode_selector", nav::pnp_right().mode_selector),
      member(kRotary, "NVU_V52_Dop_Pult", "counter_select", nvu.counter_select),
      member(kRotary, "IKU", "rmi_source_1", iku.source_1),
      member(kRotary, "IKU", "rmi_source_2", iku.source_2),
      member(kRotary, "ARK15_2_Pult", "adf_power_switch", adf2.adf_power_switch),
      member(kRotary, "ARK15_1_Pult", "adf_power_switch", adf1.adf_power_switch),
  };
  // Ties the table's length to kClickMemberCount: 76 latched, 26 momentary, 12 rotary and 10
  // guards, 124 in all. Only the total is checked; the per-group counts in kClickMembers are not
  // compared here.
  static_assert(std::size(table) == kClickMemberCount);
  // The array converts to a span of 124 elements over static storage, so the span stays valid
  // after return.
  return table;
}

// Reads through the stored address with the type the width selects. Any width other than 1 is read
// as int32, and member() allows only 4 besides 1.
int click_position(const ClickMember& m) {
  // A byte is read as std::int8_t and sign-extended into int, so a stored 0xFF gives -1 rather
  // than 255, while 0x7F gives 127.
  if (m.width == 1) return *static_cast<const std::int8_t*>(m.at);
  return *static_cast<const std::int32_t*>(m.at);
}

// Recomputed from scratch on each call: every member's current position is added into its group's
// slot, so sums[kLatched] is the total of the 76 latched positions. sound_clicks compares these
// sums with the previous frame's.
std::array<int, kClickGroups> click_sums() {
  // The span is kept in a static from the first call; click_members returns the same table every
  // time, so later calls simply reuse it.
  static const std::span<const ClickMember> members = click_members();
  // Value-initialized, so each group's sum starts at 0.
  std::array<int, kClickGroups> sums{};
  // Group indices run from 0 to 3, matching the four slots, because the table uses only the
  // enumerators before kClickGroups. Adding as unsigned wraps modulo 2^32 and the conversion back
  // gives the matching int, so 2147483647 plus 1 becomes -2147483648. A sum only has to change
  // when a position changes.
  for (const ClickMember& m : members) {
    // Wrapping addition: hostile positions never overflow into UB.
    sums[m.group] = static_cast<int>(static_cast<unsigned>(sums[m.group]) +
                                      static_cast<unsigned>(click_position(m)));
  }
  // Returned by value, so the caller gets its own copy to compare and then keep as the previous
  // sums.
  return sums;
}

}  // namespace sound
