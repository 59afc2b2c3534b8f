// The cockpit's switch clicks: four groups of positions, each heard through
// its own click buffer (8 latched toggles and breakers, 9 momentary switches
// and panel toggles, 10 rotary selectors, 11 switch guards). SOUND sums each
// group's positions every frame; a changed sum asks for the group's click.
//
// The members are one table of the positions' addresses in the module-wide
// records of their owners, read with their width (int32, or int8 summed
// sign-extended). A panel whose owner is not built yet is read from a
// record of its start values (the stand-ins below) until the owner takes
// the position over.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sound {

enum ClickGroup : int { kLatched, kMomentary, kRotary, kGuards, kClickGroups };
// The buffer of each group's click.
inline constexpr std::array<int, kClickGroups> kClickBuffer{8, 9, 10, 11};
inline constexpr std::array<int, kClickGroups> kClickMembers{76, 26, 12, 10};
inline constexpr int kClickMemberCount = 76 + 26 + 12 + 10;

struct ClickMember {
  ClickGroup group;
  const char* owner;  // the gauge that owns the position
  const char* label;  // the position's field
  const void* at;     // the position in its owner's record
  int width;          // bytes: 4, or 1
};

// The 124 members, built once at the first call.
std::span<const ClickMember> click_members();
// The position a member reads now; an int8 sign-extended.
int click_position(const ClickMember& m);
// Each group's sum of its members' positions now.
std::array<int, kClickGroups> click_sums();

}  // namespace sound
