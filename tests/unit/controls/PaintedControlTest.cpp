// What a new painted control class gets without writing it, shown on a class only this test
// knows: the properties every painted control has (Enabled among them) through its
// registration, and the mouse passing over it while it is disabled.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RecordingBackend.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/description/PropertyTable.h"

namespace {

constexpr Pixel kBackground = RgbPixel(10, 20, 30);
constexpr Pixel kRed = RgbPixel(255, 0, 0);

// A painted control that fills its bounds with Colour. It says nothing about covering its
// area.
class TSwatch : public TGraphicControl {
  TColor GetColour() const { return colour_; }
  void SetColour(TColor value) {
    colour_ = value;
    Invalidate();
  }

  TColor colour_ = clBlack;

 public:
  explicit TSwatch(TComponent* owner) : TGraphicControl(owner) {}

  Property<TSwatch, TColor, &TSwatch::GetColour, &TSwatch::SetColour> Colour{this};

  void Paint(PixelBuffer& target, const TRect& clip) override {
    FillPixels(target, clip, PixelFromColor(ColorToRGB(colour_)));
  }
};

// Its registration: a table of its own properties and nothing else.
constexpr auto kSwatchProperties = std::to_array<PropertyEntry<TSwatch>>({
    {"Colour", [](TSwatch& t, const DescriptionValue& v, const BindContext&) { t.Colour = AsColor(v); }},
});
const ControlClass kSwatchClass = Registered<TSwatch, kSwatchProperties>("TSwatch");

DescriptionValue Number(long long n) {
  DescriptionValue value;
  value.kind = DescriptionValue::Kind::Integer;
  value.integer = n;
  return value;
}

DescriptionValue Word(std::string text) {
  DescriptionValue value;
  value.kind = DescriptionValue::Kind::Identifier;
  value.text = std::move(text);
  return value;
}

class PaintedControl : public ::testing::Test {
 protected:
  PaintedControl() {
    form->ClientWidth = 16;
    form->ClientHeight = 12;
    form->Color = ColorFromPixel(kBackground);
  }

  // A swatch made, placed and set up as the form-description reader does it.
  TSwatch& AddSwatch(TRect bounds) {
    TControl* control = kSwatchClass.create(*form);
    control->Parent = form;
    EXPECT_TRUE(Set(*control, "Left", Number(bounds.Left)));
    EXPECT_TRUE(Set(*control, "Top", Number(bounds.Top)));
    EXPECT_TRUE(Set(*control, "Width", Number(bounds.Width())));
    EXPECT_TRUE(Set(*control, "Height", Number(bounds.Height())));
    return dynamic_cast<TSwatch&>(*control);
  }
  bool Set(TControl& control, std::string_view name, const DescriptionValue& value) {
    return kSwatchClass.setProperty(control, name, value, BindContext{*form, published});
  }

  TImage& AddImage(TRect bounds, Pixel colour) {
    auto* image = new TImage(form);
    image->BoundsRect = bounds;
    image->Parent = form;
    image->Picture->Bitmap->SetSize(bounds.Width(), bounds.Height());
    FillPixels(*image->Picture->Bitmap->WritePixels(), TRect(0, 0, bounds.Width(), bounds.Height()), colour);
    return *image;
  }

  TestHost host;
  TForm* form = new TForm(&host);
  PublishedBindings published;
};

TEST_F(PaintedControl, TakesThePropertiesEveryPaintedControlHasWithoutListingThem) {
  TSwatch& swatch = AddSwatch(Bounds(1, 1, 4, 4));
  const struct {
    const char* name;
    DescriptionValue value;
    std::function<bool(TSwatch&)> took;
  } cases[] = {
      {"Enabled", Word("False"), [](TSwatch& s) { return !s.Enabled(); }},
      {"Left", Number(3), [](TSwatch& s) { return s.Left() == 3; }},
      {"Top", Number(4), [](TSwatch& s) { return s.Top() == 4; }},
      {"Width", Number(5), [](TSwatch& s) { return s.Width() == 5; }},
      {"Height", Number(6), [](TSwatch& s) { return s.Height() == 6; }},
      {"Visible", Word("False"), [](TSwatch& s) { return !s.Visible(); }},
      {"Colour", Word("clRed"), [](TSwatch& s) { return s.Colour() == clRed; }},  // its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Set(swatch, c.name, c.value));
    EXPECT_TRUE(c.took(swatch));
  }
  // Neither a native-window control's property nor another painted class's own.
  for (const char* name : {"TabOrder", "Stretch", "Caption"}) EXPECT_FALSE(Set(swatch, name, Number(1))) << name;
}

TEST_F(PaintedControl, WhileDisabledPassesTheMouseToTheControlBeneath) {
  TImage& image = AddImage(Bounds(0, 0, 16, 12), kRed);
  TSwatch& swatch = AddSwatch(Bounds(2, 2, 8, 8));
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
    host.backend.Mouse(backend::MouseAction::Release, backend::MouseButton::Left, 0, 5, 5);
    EXPECT_EQ(pressed, std::vector<std::string>{c.pressed});
  }
}

}  // namespace
