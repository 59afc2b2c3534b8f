#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/builder.h"
#include "frame/patterns.h"
#include "tests/frame/fixture.h"

namespace frame {
namespace {

using testing::TestModule;

TEST(Module, TableInOrderClosedByNullWithStubs) {
  TestModule m({{"first", 150}, {"second", 15}, {"third", 60}});
  m.seal();
  LinkageRecord& l = m.linkage();
  EXPECT_EQ(l.module_id, 0x13u);
  EXPECT_EQ(l.version, 0x800u);
  EXPECT_EQ(m.imports().panels.id, 0x0Fu);
  EXPECT_EQ(m.imports().end.id, 0u);
  const char* names[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    GaugeHeader* h = l.gauges[i];
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->name, names[i]);
    EXPECT_EQ(h->version, 0x320u);
    // One root element, a static image, then null.
    ASSERT_NE(h->elements, nullptr);
    EXPECT_EQ(h->elements[0]->kind, kStaticImage);
    EXPECT_EQ(h->elements[1], nullptr);
    // A parent with an empty box first, closed, then the end.
    MouseArea* a = h->mouse_areas;
    EXPECT_EQ(a[0].kind, kAreaParent);
    EXPECT_EQ(a[0].w, 0);
    EXPECT_EQ(a[1].kind, kAreaParentEnd);
    EXPECT_EQ(a[2].kind, kAreaEnd);
  }
  EXPECT_EQ(l.gauges[3], nullptr);
  EXPECT_EQ(l.gauges[0]->size_x_mm, 150u);
  // Gauges without services share one callback; the generic routines are
  // the same for every gauge.
  EXPECT_EQ(l.gauges[0]->callback, l.gauges[1]->callback);
  EXPECT_EQ(l.gauges[0]->update, l.gauges[2]->update);
}

TEST(Module, UnknownNamesAreRecordedNotPlaced) {
  TestModule m({{"known", 15}});
  m.gauge("unknown").every_frame([] {});
  m.seal();
  ASSERT_EQ(m.module().unknown_names().size(), 1u);
  EXPECT_EQ(m.module().unknown_names()[0], "unknown");
  EXPECT_EQ(m.linkage().gauges[1], nullptr);
}

TEST(Module, ServicesRunInDeclarationOrderAndUnknownCodesAreIgnored) {
  TestModule m({{"sys", 15}, {"idle", 15}});
  std::vector<std::string> log;
  GaugeDef& g = m.gauge("sys");
  g.on(kPreInstall, [&] { log.push_back("2"); });
  g.every_frame([&] { log.push_back("6a"); });
  g.every_frame([&] { log.push_back("6b"); });
  g.on(kPreKill, [&] { log.push_back("12"); });
  m.seal();
  EXPECT_NE(m.header("sys")->callback, m.header("idle")->callback);
  for (i32 code : {6, 2, 99, -1, 12, 12, 6}) m.service("sys", code);
  EXPECT_EQ(log, (std::vector<std::string>{"6a", "6b", "2", "12", "12", "6a", "6b"}));
  m.service("idle", 6);  // the empty callback
  m.header("sys")->callback(nullptr, 6, 0);
}

TEST(Module, ElementTreeLabelsAndHideBit) {
  TestModule m({{"g", 80}});
  GaugeDef& g = m.gauge("g");
  Elem lettering = g.lettering();
  Elem parent = g.icon("panel", 1, [] { return 0.0; });
  Elem child = g.needle("needle", "degrees", [] { return 12.5; }, parent);
  int counter = 0;
  popup(g, child, counter);
  m.seal();
  auto e = m.elements("g");
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1], lettering.record());
  EXPECT_EQ(e[1]->resource_id, e[0]->resource_id + 5);
  EXPECT_EQ(e[1]->draw_flags & kLitBit, kLitBit);
  EXPECT_EQ(e[3], child.record());
  EXPECT_EQ(e[3]->gauge, m.header("g"));
  EXPECT_EQ(m.value("g", 3), 12.5);
  // Pop-up: shown while the counter is above 1.
  counter = 3;
  m.frames("g", 2);
  EXPECT_FALSE(child.hidden());
  m.frames("g", 1);
  EXPECT_TRUE(child.hidden());
}

TEST(Module, TooltipRecordsCarryTextCountAndArguments) {
  TestModule m({{"g", 80}});
  GaugeDef& g = m.gauge("g");
  g.tooltip("USVP Mode (%1!s!)", {TooltipArgSpec{nullptr, [] { return std::string("TAS"); }}});
  int pos = 0;
  toggle(g, "mode", pos);
  m.seal();
  MouseArea* a = m.header("g")->mouse_areas;
  EXPECT_EQ(a[1].kind, kAreaTooltip);
  EXPECT_STREQ(static_cast<const char*>(a[1].handler), "USVP Mode (%1!s!)");
  EXPECT_EQ(a[1].event_id, 1u);
  EXPECT_EQ(a[1].cursor, kCursorNone);
  auto* arg = static_cast<TooltipArg*>(a[1].arg);
  ASSERT_NE(arg, nullptr);
  EXPECT_EQ(arg->scale, 1.0);
  EXPECT_EQ(arg->var.id, 0u);
  EXPECT_EQ(arg->number, nullptr);
  ASSERT_NE(arg->string, nullptr);
  EXPECT_STREQ(arg->string(0.0, 0, nullptr, &arg->var, m.header("g")), "TAS");
  EXPECT_EQ(a[2].kind, kAreaChild);
}

// Records the element-list calls a module makes.
std::vector<ElementHeader*> g_forwarded;
void GAU_CALL record_list(ElementHeader* e) { g_forwarded.push_back(e); }

TEST(Module, GenericRoutinesForwardTheFirstGaugesFirstElement) {
  TestModule m({{"first", 80}, {"second", 15}});
  m.seal();
  PanelServices services{};
  services.element_list_update = record_list;
  services.element_list_plot = record_list;
  m.imports().panels.ptr = &services;
  g_forwarded.clear();
  GaugeHeader* second = m.header("second");
  second->update();
  second->draw();
  second->kill();  // left null by the host: a stand-in
  ASSERT_EQ(g_forwarded.size(), 2u);
  EXPECT_EQ(g_forwarded[0], m.header("first")->elements[0]);
  // Without a table the calls go to safe stand-ins.
  m.imports().panels.ptr = nullptr;
  EXPECT_EQ(host().check_named_variable("x"), -1);
  host().trigger_key_event(1, 2);
}

// The host may hand a callback its own copy of a record, with anything in
// the fields the module did not set and behind the record. Each callback
// must find its closure from the module's own fields alone (the callback
// and the failure list), whatever the others hold.
double call_in_copy(std::vector<unsigned char>& copy, std::size_t callback_offset) {
  ElementCallback fn = nullptr;
  std::memcpy(&fn, copy.data() + callback_offset, sizeof fn);
  return fn(reinterpret_cast<ElementHeader*>(copy.data()));
}

TEST(Module, ElementCallbacksNeedOnlyTheModulesFields) {
  TestModule m({{"g", 80}});
  GaugeDef& g = m.gauge("g");
  Elem needle = g.needle("n", "", [] { return 1.5; });
  Elem icon = g.icon("i", 3, [] { return 2.0; });
  Elem slider = g.slider("s", "", [] { return 3.0; }, [] { return 4.0; });
  Elem moving = g.moving("m", "", [] { return 5.0; }, [] { return 6.0; }, 10.0, 10.0);
  Elem sprite = g.sprite("p", "", [] { return 7.0; }, [] { return 8.0; }, [] { return 9.0; });
  m.seal();
  ASSERT_TRUE(m.module().errors().empty());
  struct Case {
    Elem e;
    std::size_t offset;
    std::size_t size;
    double expected;
  };
  const Case cases[] = {
      {needle, offsetof(NeedleElement, value), sizeof(NeedleElement), 1.5},
      {icon, offsetof(IconElement, value), sizeof(IconElement), 2.0},
      {slider, offsetof(SliderElement, value_x), sizeof(SliderElement), 3.0},
      {slider, offsetof(SliderElement, value_y), sizeof(SliderElement), 4.0},
      {moving, offsetof(MovingImageElement, value_x), sizeof(MovingImageElement), 5.0},
      {moving, offsetof(MovingImageElement, value_y), sizeof(MovingImageElement), 6.0},
      {sprite, offsetof(SpriteElement, value_x), sizeof(SpriteElement), 7.0},
      {sprite, offsetof(SpriteElement, value_y), sizeof(SpriteElement), 8.0},
      {sprite, offsetof(SpriteElement, value_rot), sizeof(SpriteElement), 9.0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> copy(c.size + 64, 0xA5);
    const auto* rec = reinterpret_cast<const unsigned char*>(c.e.record());
    std::memcpy(copy.data() + c.offset, rec + c.offset, sizeof(ElementCallback));
    constexpr std::size_t kList = offsetof(ElementHeader, failures);
    std::memcpy(copy.data() + kList, rec + kList, sizeof(FailureRecord*));
    EXPECT_EQ(call_in_copy(copy, c.offset), c.expected) << c.offset;
    // Each element's list closes at once: no failure for the simulator.
    EXPECT_EQ(c.e.record()->failures->key, 0);
    // A copy whose list is not the module's reads 0 (the pattern, or null).
    for (int fill : {0xA5, 0x00}) {
      std::memset(copy.data() + kList, fill, sizeof(FailureRecord*));
      EXPECT_EQ(call_in_copy(copy, c.offset), 0.0) << c.offset;
    }
  }
}

// A string's callback writes into the buffer the host's record carries; the
// module's record leaves that field to the host and holds the face name.
TEST(Module, TextGoesIntoTheHostsBufferOfTheRecordItIsHanded) {
  TestModule m({{"g", 80}});
  Elem t = m.gauge("g").text("t", 4, [](char* buf, std::size_t cap) {
    std::snprintf(buf, cap + 1, "%s", "ABCDEFG");
    return 7.0;
  });
  m.seal();
  auto* rec = reinterpret_cast<StringElement*>(t.record());
  EXPECT_EQ(rec->text, nullptr);
  EXPECT_EQ(rec->capacity, 4u);
  EXPECT_STREQ(rec->font, "Courier New");
  std::vector<unsigned char> copy(sizeof(StringElement) + 64, 0xA5);
  std::memcpy(copy.data(), rec, sizeof(StringElement));
  auto* c = reinterpret_cast<StringElement*>(copy.data());
  char buf[5 + 8];
  std::memset(buf, 'x', sizeof buf);
  c->text = buf;
  EXPECT_EQ(c->value(&c->hdr), 7.0);
  EXPECT_STREQ(buf, "ABCD");
  EXPECT_EQ(buf[5], 'x');  // nothing past capacity + 1
  c->text = nullptr;       // no buffer: formats, writes nothing
  EXPECT_EQ(c->value(&c->hdr), 7.0);
}

// The host shows an element by its own copy, taken at install: a hide
// after that reaches the copy through the element's callback, which hands
// the module's hide bit on to the record it is called with.
TEST(Module, HidingReachesTheCopyThroughTheCallback) {
  TestModule m({{"g", 80}});
  bool hidden = false;
  Elem needle = m.gauge("g").needle("n", "", [&] {
    needle.hide(hidden);  // a callback may hide its own element
    return 1.0;
  });
  m.seal();
  std::vector<unsigned char> copy(sizeof(NeedleElement) + 64, 0xA5);
  std::memcpy(copy.data(), needle.record(), sizeof(NeedleElement));
  auto* c = reinterpret_cast<NeedleElement*>(copy.data());
  const u32 other_bits = c->hdr.draw_flags & ~kHideBit;
  for (bool h : {true, true, false, true}) {
    hidden = h;
    c->value(&c->hdr);
    EXPECT_EQ((c->hdr.draw_flags & kHideBit) != 0, h);
    EXPECT_EQ(c->hdr.draw_flags & ~kHideBit, other_bits) << "only the hide bit is the module's to set";
  }
}

// The gauge callback finds its gauge through user_data in a copy of the
// header placed anywhere.
TEST(Module, GaugeCallbackWorksOnACopyOfTheHeader) {
  TestModule m({{"g", 80}});
  int frames = 0;
  m.gauge("g").every_frame([&] { ++frames; });
  m.seal();
  const GaugeHeader* h = m.header("g");
  EXPECT_NE(h->user_data, 0u);
  std::vector<unsigned char> copy(sizeof(GaugeHeader) + 64, 0xA5);
  std::memcpy(copy.data(), h, sizeof(GaugeHeader));
  auto* c = reinterpret_cast<GaugeHeader*>(copy.data());
  c->callback(c, kPreUpdate, 0);
  EXPECT_EQ(frames, 1);
}

// The pools are bounded; running out is a definition error, reported once,
// and the callbacks already bound keep working.
TEST(Module, RunningOutOfCallbackSlotsIsADefinitionError) {
  struct Case {
    const char* error;
    std::function<void(GaugeDef&, int)> add;
    std::size_t slots;
  };
  const Case cases[] = {
      {"out of element-callback slots",
       [](GaugeDef& g, int) { g.needle("n", "", [] { return 1.0; }); }, kElementSlots},
      {"out of tooltip-argument slots",
       [](GaugeDef& g, int) { g.tooltip("%1!d!", {TooltipArgSpec{[] { return 1.0; }, {}}}); },
       kTooltipSlots},
  };
  for (const Case& c : cases) {
    TestModule m({{"g", 80}});
    GaugeDef& g = m.gauge("g");
    for (std::size_t i = 0; i <= c.slots; ++i) c.add(g, static_cast<int>(i));
    m.seal();
    ASSERT_EQ(m.module().errors(), std::vector<std::string>{c.error});
  }
  // Released with their module: a new one binds again.
  TestModule again({{"g", 80}});
  again.gauge("g").needle("n", "", [] { return 2.5; });
  again.seal();
  EXPECT_TRUE(again.module().errors().empty());
  EXPECT_EQ(again.value("g", 1), 2.5);
}

TEST(Module, MirroredAreaWorksTheSourceControl) {
  TestModule m({{"panel", 80}, {"switch", 15}});
  int pos = 0;
  mirror(m.gauge("panel"), *m.module().find("switch"), "sw");  // declared first
  toggle(m.gauge("switch"), "sw", pos);
  m.seal();
  m.click("panel", 0);
  EXPECT_EQ(pos, 1);
}

}  // namespace
}  // namespace frame

namespace frame {
namespace {

bool overlap(const MouseArea& a, const MouseArea& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(Module, ControlsOfOneGaugeGetCellsThatDoNotOverlap) {
  TestModule m({{"panel", 100}, {"single", 15}});
  int a = 0, b = 0;
  double k = 0;
  std::int8_t lever = 0;
  GaugeDef& g = m.gauge("panel");
  toggle(g, "a", a);
  toggle(g, "b", b);
  knob(g, "k", k, {});
  selector(g, "lever", lever, {-1, 0, 1}, 1);
  toggle(m.gauge("single"), "a", a);
  m.seal();
  auto areas = m.areas("panel");
  ASSERT_EQ(areas.size(), 7u);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EXPECT_GT(areas[i]->w, 0);
    EXPECT_GT(areas[i]->h, 0);
    for (std::size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(overlap(*areas[i], *areas[j])) << i << " and " << j;
  }
  // A gauge with one control keeps the whole box.
  MouseArea* only = m.areas("single")[0];
  GaugeDef& single = m.gauge("single");
  EXPECT_EQ(only->w, single.width());
  EXPECT_EQ(only->h, single.height());
}


bool inside(const Box& b, const Box& outer) {
  return b.x >= outer.x && b.y >= outer.y && b.x + b.w <= outer.x + outer.w &&
         b.y + b.h <= outer.y + outer.h;
}
Box box_of(const MouseArea& a) { return Box{a.x, a.y, a.w, a.h}; }
bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Pictures and areas of a control coincide; pictures without a control get
// cells of their own, needles share one dial, drums split theirs by digit.
TEST(Module, PicturesLieInTheCellsTheirAreasGet) {
  TestModule m({{"panel", 100}});
  int sw = 0, guard = 0, gsw = 0, test = 0, lamp_power = 1;
  double k = 0;
  KnobTurn turn;
  GaugeDef& g = m.gauge("panel");
  Elem lettering = g.lettering();
  Elem toggle_icon = toggle(g, "sw", sw);
  guarded(g, guard, gsw);
  KnobOptions turning;
  turning.turn = &turn;
  knob(g, "k", k, turning);
  Elem lamp_icon = lamp(g, "o", lamp_power, test, [] { return true; });
  Elem n1 = needle(g, "n1", "0..360", [] { return 0.0; });
  Elem n2 = needle(g, "n2", "", [] { return 0.0; });
  std::vector<Elem> d = drums(g, "count", 3, [] { return 0.0; });
  Elem readout = text_display(g, "readout", 6, "%5.1f", [] { return 0.0; });
  m.seal();

  const Box whole = g.whole();
  EXPECT_EQ(g.picture_box(g.background()).w, whole.w);
  EXPECT_EQ(g.picture_box(lettering).h, whole.h);
  auto areas = m.areas("panel");
  ASSERT_EQ(areas.size(), 4u);  // sw, switch, k_dec, k_inc
  // The toggle's picture is its area; the guard and switch share the
  // guarded switch's; the knob's icon covers both its areas.
  EXPECT_EQ(g.picture_box(toggle_icon).x, areas[0]->x);
  EXPECT_EQ(g.picture_box(toggle_icon).w, areas[0]->w);
  const auto e = m.elements("panel");
  const Box guard_box = g.picture_box(Elem(e[3])), switch_box = g.picture_box(Elem(e[4]));
  EXPECT_TRUE(inside(box_of(*areas[1]), guard_box));
  EXPECT_EQ(guard_box.x, switch_box.x);
  EXPECT_EQ(guard_box.w, switch_box.w);
  const Box knob_box = g.picture_box(Elem(e[5]));
  EXPECT_TRUE(inside(box_of(*areas[2]), knob_box));
  EXPECT_TRUE(inside(box_of(*areas[3]), knob_box));
  // The lamp, the dial, the drums and the readout lie clear of every area.
  const Box lamp_box = g.picture_box(lamp_icon);
  const Box drums_box{g.picture_box(d[2]).x, g.picture_box(d[2]).y,
                      g.picture_box(d[0]).x + g.picture_box(d[0]).w - g.picture_box(d[2]).x,
                      g.picture_box(d[0]).h};
  for (const MouseArea* a : areas)
    for (const Box& b : {lamp_box, drums_box, g.picture_box(readout), g.picture_box(n1)})
      EXPECT_FALSE(overlap(box_of(*a), b)) << a->x << "," << a->y;
  // Both needles turn about one centre, their pivot in their own picture.
  EXPECT_EQ(n1.record()->position.x, n2.record()->position.x);
  EXPECT_EQ(n1.record()->position.y, n2.record()->position.y);
  const Box nb = g.picture_box(n1);
  EXPECT_EQ(nb.x + n1.record()->pivot.x, n1.record()->position.x);
  EXPECT_EQ(nb.y + n1.record()->pivot.y, n1.record()->position.y);
  // Drums: one digit column each, the lowest on the right, at its position.
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    EXPECT_GT(g.picture_box(d[i]).x, g.picture_box(d[i + 1]).x);
    EXPECT_EQ(g.picture_box(d[i]).w, g.picture_box(d[i + 1]).w);
  }
  EXPECT_EQ(d[0].record()->position.x, g.picture_box(d[0]).x);
  // A readout's record carries its box.
  auto* text = reinterpret_cast<StringElement*>(readout.record());
  EXPECT_EQ(text->box.x, g.picture_box(readout).w);
  EXPECT_EQ(text->box.y, g.picture_box(readout).h);
  EXPECT_GT(text->char_height, 0);
  for (ElementHeader* el : e) EXPECT_TRUE(inside(g.picture_box(Elem(el)), whole)) << el->kind;
}

// Pictures declared before their areas join the control of the area they
// show: by field name, by FIELD=V for lamp_FIELD_V, by FIELD_dec/_inc.
TEST(Module, PicturesDeclaredApartJoinTheAreaTheyShow) {
  TestModule m({{"panel", 100}});
  GaugeDef& g = m.gauge("panel");
  const struct {
    const char* picture;
    const char* area;  // null: no area shows it
  } cases[] = {{"nav", "nav"}, {"lamp_mode_3", "mode=3"}, {"wheel", "wheel_inc"},
               {"lamp_stab", "stab"}, {"lamp_alone", nullptr}, {"mode_30", nullptr}};
  std::vector<Elem> pictures;
  for (const auto& c : cases) pictures.push_back(g.icon(c.picture, 2, [] { return 0.0; }));
  for (const auto& c : cases) {
    if (c.area == nullptr) continue;
    g.begin_control();
    g.area(c.area, {}, [](u32) {});
  }
  m.seal();
  auto areas = m.areas("panel");
  ASSERT_EQ(areas.size(), 4u);
  std::size_t k = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Box b = g.picture_box(pictures[i]);
    if (cases[i].area != nullptr) {
      EXPECT_TRUE(inside(box_of(*areas[k]), b)) << cases[i].picture;
      ++k;
    } else {
      for (const MouseArea* a : areas) EXPECT_FALSE(overlap(box_of(*a), b)) << cases[i].picture;
    }
  }
}

// The first control inside a tooltip's parent shares the parent's cell, so
// the parent's box holds its areas.
TEST(Module, ControlUnderATooltipStaysInsideItsParent) {
  TestModule m({{"panel", 100}});
  int a = 0, b = 0;
  GaugeDef& g = m.gauge("panel");
  with_tooltip(g, "A switch", [&] { toggle(g, "a", a); });
  with_tooltip(g, "B switch", [&] { toggle(g, "b", b); });
  m.seal();
  std::vector<MouseArea*> parents, children;
  for (MouseArea* r = m.header("panel")->mouse_areas; r->kind != kAreaEnd; ++r) {
    if (r->kind == kAreaParent && r->w > 0) parents.push_back(r);
    if (r->kind == kAreaChild) children.push_back(r);
  }
  ASSERT_EQ(parents.size(), 2u);
  ASSERT_EQ(children.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(inside(box_of(*children[i]), box_of(*parents[i]))) << i;
  EXPECT_FALSE(overlap(box_of(*parents[0]), box_of(*parents[1])));
}

// Resource ids belong to the module: no two pictures of any two gauges
// share one, however long a series; lettering is background + 5 wherever it
// is declared.
TEST(Module, ResourceIdsAreTheModulesWithRoomForEverySeries) {
  TestModule m({{"first", 50}, {"second", 50}});
  int pos = 0, sw = 0;
  stepper(m.gauge("first"), "long", pos, 0, 11);  // twelve pictures
  toggle(m.gauge("first"), "after", sw);
  toggle(m.gauge("second"), "sw", sw);
  Elem late = m.gauge("second").lettering();
  m.seal();
  std::vector<std::pair<u32, u32>> ranges;  // [first, last] id
  for (const char* name : {"first", "second"}) {
    for (ElementHeader* e : m.elements(name)) {
      if (e->kind == kString) continue;
      const u32 n = e->kind == kIcon ? reinterpret_cast<IconElement*>(e)->picture_count : 1;
      EXPECT_GE(e->resource_id, kFirstResourceId);
      EXPECT_LE(e->resource_id + n - 1, kLastResourceId);
      ranges.emplace_back(e->resource_id, e->resource_id + n - 1);
    }
  }
  for (std::size_t i = 0; i < ranges.size(); ++i)
    for (std::size_t j = i + 1; j < ranges.size(); ++j)
      EXPECT_TRUE(ranges[i].second < ranges[j].first || ranges[j].second < ranges[i].first)
          << i << " and " << j;
  EXPECT_EQ(late.record()->resource_id, m.elements("second")[0]->resource_id + 5);
}

}  // namespace
}  // namespace frame
