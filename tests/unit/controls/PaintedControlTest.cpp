// What a new painted control class gets without writing it, shown on a class only this test
// knows: the properties every painted control has (Enabled among them) through its
// registration, the mouse passing over it while it is disabled, and a form that paints what
// lies beneath it unless it says it covers its area.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PaintContract.h"
#include "RecordingBackend.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/description/PropertyTable.h"

namespace {

// A small swatch class is taken through registration, property setting, mouse input and painting,
// as a real painted control would be. The fixture makes one through its registered class, sets it
// by property name and puts it on a form whose screen image can be read back. The three colours
// differ, so a pixel tells whether the form, an image or the swatch was seen there. A subclass
// lets a test choose the claim about covering, which is then checked against what Paint does.
constexpr Pixel kBackground = RgbPixel(10, 20, 30);
constexpr Pixel kRed = RgbPixel(255, 0, 0);
constexpr Pixel kBlue = RgbPixel(0, 0, 255);

// A painted control that fills its bounds with Colour, or with Hollow set draws only a frame
// one pixel wide; a Colour of clNone paints nothing. It says nothing about covering its area.
class TTestSwatch : public TGraphicControl {
  TColor GetColour() const { return colour_; }
  void SetColour(TColor value) {
    colour_ = value;
    // Assigning the property does not paint; it marks the control as changed, and the new look
    // appears when the form next paints.
    Invalidate();
  }
  bool GetHollow() const { return hollow_; }
  void SetHollow(bool value) {
    hollow_ = value;
    Invalidate();
  }

  TColor colour_ = clBlack;
  bool hollow_ = false;

 public:
  explicit TTestSwatch(TComponent* owner) : TGraphicControl(owner) {}

  // Assigning to Colour or Hollow goes through its setter, so the field and the Invalidate call
  // stay together. The registration table below assigns through these too.
  Property<TTestSwatch, TColor, &TTestSwatch::GetColour, &TTestSwatch::SetColour> Colour{this};
  Property<TTestSwatch, bool, &TTestSwatch::GetHollow, &TTestSwatch::SetHollow> Hollow{this};

  void Paint(PixelBuffer& target, const TRect& clip) override {
    // No pixel comes back for a colour that paints nothing, clNone, and the target is then left as
    // it was.
    const std::optional<Pixel> paint = PixelToPaint(colour_);
    if (!paint) return;
    const Pixel pixel = *paint;
    if (!hollow_) {
      // The clip is already cut to the control's bounds by the caller, so filling it cannot spill
      // outside the swatch.
      FillPixels(target, clip, pixel);
      return;
    }
    // Right and Bottom lie one past the last pixel, hence the "- 1". For Bounds(2, 2, 12, 8) they
    // are 14 and 10, so the frame's last column is 13 and its last row 9. The strips overlap at
    // the corners, which does no harm as they share one colour.
    const TRect b = BoundsRect;
    const TRect edges[] = {TRect(b.Left, b.Top, b.Right, b.Top + 1), TRect(b.Left, b.Bottom - 1, b.Right, b.Bottom),
                           TRect(b.Left, b.Top, b.Left + 1, b.Bottom), TRect(b.Right - 1, b.Top, b.Right, b.Bottom)};
    for (const TRect& edge : edges) {
      TRect part;
      // A strip is cut to the clip first, since Paint may change nothing outside it; a strip that
      // misses the clip is skipped.
      if (IntersectRect(part, edge, clip)) FillPixels(target, part, pixel);
    }
  }
};

// Its registration: a table of its own properties and nothing else.
constexpr auto kSwatchProperties = std::to_array<PropertyEntry<TTestSwatch>>({
    {"Colour", [](TTestSwatch& t, const DescriptionValue& v, const BindContext&) { t.Colour = AsColor(v); }},
    {"Hollow", [](TTestSwatch& t, const DescriptionValue& v, const BindContext&) { t.Hollow = AsBoolean(v); }},
});
// Gives the fixture the two entry points it uses: create makes a swatch for a form, and
// setProperty sets one by name.
const ControlClass kSwatchClass = Registered<TTestSwatch, kSwatchProperties>("TTestSwatch");

// Builds a value as if read from text. The kind has to agree with the field that is filled,
// because it tells which field counts.
DescriptionValue Number(long long n) {
  DescriptionValue value;
  value.kind = DescriptionValue::Kind::Integer;
  value.integer = n;
  return value;
}

// Used for bare names such as False and clRed, which are identifiers in a description, not quoted
// strings.
DescriptionValue Word(std::string text) {
  DescriptionValue value;
  value.kind = DescriptionValue::Kind::Identifier;
  value.text = std::move(text);
  return value;
}

class PaintedControl : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so form already points at a live form
  // here.
  PaintedControl() {
    form->ClientWidth = 16;
    form->ClientHeight = 12;
    form->Color = ColorFromPixel(kBackground);
  }

  // A swatch made, placed and set up as the form-description reader does it.
  TTestSwatch& AddSwatch(TRect bounds) {
    TControl* control = kSwatchClass.create(*form);
    control->Parent = form;
    EXPECT_TRUE(Set(*control, "Left", Number(bounds.Left)));
    EXPECT_TRUE(Set(*control, "Top", Number(bounds.Top)));
    EXPECT_TRUE(Set(*control, "Width", Number(bounds.Width())));
    EXPECT_TRUE(Set(*control, "Height", Number(bounds.Height())));
    // The cast throws if the registered class made something other than a swatch, so a wrong
    // create stops the test here.
    return dynamic_cast<TTestSwatch&>(*control);
  }
  // Returns false when neither the swatch nor its bases know the name, which lets tests check
  // refusals without catching errors.
  bool Set(TControl& control, std::string_view name, const DescriptionValue& value) {
    return kSwatchClass.setProperty(control, name, value, BindContext{*form, published});
  }

  TImage& AddImage(TRect bounds, Pixel colour) {
    auto* image = new TImage(form);
    image->BoundsRect = bounds;
    image->Parent = form;
    image->Picture->Bitmap->SetSize(bounds.Width(), bounds.Height());
    // The bitmap has its own coordinates starting at (0, 0), wherever the image sits. It is made
    // exactly as large as the bounds, so the colour fills the image without Stretch.
    FillPixels(*image->Picture->Bitmap->WritePixels(), TRect(0, 0, bounds.Width(), bounds.Height()), colour);
    return *image;
  }

  const PixelBuffer& Screen() const { return host.backend.LastPresentation().image; }

  TestHost host;
  // Declared after host because its initialiser uses host's address. The host owns the form, so
  // the fixture never deletes it.
  TForm* form = new TForm(&host);
  PublishedBindings published;
};

TEST_F(PaintedControl, TakesThePropertiesEveryPaintedControlHasWithoutListingThem) {
  TTestSwatch& swatch = AddSwatch(Bounds(1, 1, 4, 4));
  const struct {
    const char* name;
    DescriptionValue value;
    std::function<bool(TTestSwatch&)> took;
  } cases[] = {
      {"Enabled", Word("False"), [](TTestSwatch& s) { return !s.Enabled(); }},
      {"Left", Number(3), [](TTestSwatch& s) { return s.Left() == 3; }},
      {"Top", Number(4), [](TTestSwatch& s) { return s.Top() == 4; }},
      {"Width", Number(5), [](TTestSwatch& s) { return s.Width() == 5; }},
      {"Height", Number(6), [](TTestSwatch& s) { return s.Height() == 6; }},
      {"Visible", Word("False"), [](TTestSwatch& s) { return !s.Visible(); }},
      {"Colour", Word("clRed"), [](TTestSwatch& s) { return s.Colour() == clRed; }},  // its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The new values differ from the starting bounds of (1, 1, 4, 4), so a setter that did nothing
    // would be noticed.
    EXPECT_TRUE(Set(swatch, c.name, c.value));
    EXPECT_TRUE(c.took(swatch));
  }
  // Neither a native-window control's property nor another painted class's own.
  for (const char* name : {"TabOrder", "Stretch", "Caption"}) EXPECT_FALSE(Set(swatch, name, Number(1))) << name;
}

// The point (5, 5) lies in both the image and the swatch, and the swatch was added later, so it is
// in front. The second case enables it again and shows that the press then stops at the swatch.
TEST_F(PaintedControl, WhileDisabledPassesTheMouseToTheControlBeneath) {
  TImage& image = AddImage(Bounds(0, 0, 16, 12), kRed);
  TTestSwatch& swatch = AddSwatch(Bounds(2, 2, 8, 8));
  std::vector<std::string> pressed;
  image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed.push_back("image"); };
  swatch.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed.push_back("swatch"); };
  form->Show();

  const struct {
    const char* enabled;
    const char* pressed;
  } cases[] = {{"False", "image"}, {"True", "swatch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Enabled = ") + c.enabled);
    ASSERT_TRUE(Set(swatch, "Enabled", Word(c.enabled)));
    pressed.clear();
    host.backend.Mouse(backend::MouseAction::Press, backend::MouseButton::Left, backend::kLeftHeld, 5, 5);
    // Ends the press, so the next case starts with no button held.
    host.backend.Mouse(backend::MouseAction::Release, backend::MouseButton::Left, 0, 5, 5);
    EXPECT_EQ(pressed, std::vector<std::string>{c.pressed});
  }
}

TEST_F(PaintedControl, WhereItPaintsNothingWhatLiesBeneathShows) {
  AddImage(Bounds(0, 0, 8, 12), kRed);
  TTestSwatch& swatch = AddSwatch(Bounds(2, 2, 12, 8));
  swatch.Colour = ColorFromPixel(kBlue);
  swatch.Hollow = true;
  form->Show();

  // Filled, then hollow again: the inside must not keep the fill.
  const struct {
    bool hollow;
    Pixel frame, overImage, overForm;
  } cases[] = {{true, kBlue, kRed, kBackground}, {false, kBlue, kBlue, kBlue}, {true, kBlue, kRed, kBackground}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hollow ? "hollow" : "filled");
    swatch.Hollow = c.hollow;
    form->Update();
    // The swatch spans (2, 2)-(14, 10) and the image ends at x = 8. So (2, 2) is on the frame, (5,
    // 5) is inside the swatch over the image, (10, 5) is inside it over the bare form, and (15, 5)
    // is past its right edge.
    EXPECT_EQ(Screen().At(2, 2), c.frame);
    EXPECT_EQ(Screen().At(5, 5), c.overImage);
    EXPECT_EQ(Screen().At(10, 5), c.overForm);
    EXPECT_EQ(Screen().At(15, 5), kBackground);  // beside it
  }
}

// A swatch that claims to cover what claim says.
class TClaimingTestSwatch : public TTestSwatch {
 public:
  explicit TClaimingTestSwatch(TComponent* owner) : TTestSwatch(owner) {}
  // Must be set before CoversOpaquely is called, since calling an empty std::function throws.
  std::function<bool(const TRect& area, const TRect& bounds)> claim;
  bool CoversOpaquely(const TRect& area) const override { return claim(area, BoundsRect); }
};

TEST_F(PaintedControl, ThePaintContractCheckCatchesAClaimPaintDoesNotKeep) {
  const auto nothing = [](const TRect&, const TRect&) { return false; };
  const auto insideBounds = [](const TRect& area, const TRect& bounds) {
    TRect inside;
    // An area lies wholly inside the bounds exactly when cutting it to them leaves it unchanged.
    return IntersectRect(inside, area, bounds) && inside == area;
  };
  const auto everything = [](const TRect&, const TRect&) { return true; };
  const struct {
    const char* name;
    bool hollow;
    std::function<bool(const TRect&, const TRect&)> claim;
    bool keeps;
  } cases[] = {
      {"filled, claims nothing", false, nothing, true},
      {"filled, claims its bounds", false, insideBounds, true},
      {"filled, claims past its bounds", false, everything, false},
      {"hollow, claims nothing", true, nothing, true},
      {"hollow, claims its bounds", true, insideBounds, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TClaimingTestSwatch swatch(nullptr);
    // The swatch covers (3, 2)-(9, 7) of a 12 by 9 client, leaving pixels free on every side.
    // Claiming everything then fails at once on area (0, 0)-(1, 1), which is never painted. The
    // hollow swatch claiming its bounds fails at pixel (4, 3), just inside the frame.
    swatch.SetBounds(3, 2, 6, 5);
    swatch.Hollow = c.hollow;
    swatch.claim = c.claim;
    // A broken contract is the expected result in two rows, so the outcome is compared as a bool;
    // asserting it directly would fail the test there.
    EXPECT_EQ(static_cast<bool>(KeepsThePaintContract(swatch, 12, 9)), c.keeps);
  }
}

}  // namespace
