// The form-description reader: a whole form built from text, its layout scaled to the
// screen's density, the properties each control class takes, and every kind of error.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "InlineForm.h"
#include "RecordingBackend.h"
#include "controls/Button.h"
#include "controls/Image.h"
#include "controls/description/FormDescription.h"

// Forms are built from text against a recording backend, then checked both through their own
// getters and through the windows and buttons the backend was asked for. TTestForm supplies the
// text, the published table that ties names in it to members and handlers, and a log its handlers
// write to. Two tests go through InitializeForm and the built-in text; the others pass short texts
// to a reader call, which isolates one property, density or error. The screen's density sits in
// the host's backend and has to be set before a form is made. Each error text is a parameter of
// one shared test.
extern const std::string_view kTestFormDescription;

namespace {

// The member pointers start null and are filled by the reader, which looks up each control's name
// in the published table. The error table below also reads into this class, so its expectations
// about Back, Go and the handlers' parameters depend on the declarations here.
class TTestForm : public TForm {
 public:
  TImage* Back = nullptr;
  TButton* Go = nullptr;
  TImage* Front = nullptr;
  void FormCreate(TObject*) { calls.push_back("create"); }
  void FormDestroy(TObject*) { calls.push_back("destroy"); }
  // Logs "button" for whatever event it is bound to, so a release handled here reads the same as a
  // press. It also takes more parameters than a click handler, which the "wrong parameters" error
  // case relies on when it binds OnClick to it.
  void FrontMouseDown(TObject* sender, TMouseButton, TShiftState, int x, int y) {
    calls.push_back(NameOf(sender) + " button " + std::to_string(x) + "," + std::to_string(y));
  }
  void FrontMouseMove(TObject* sender, TShiftState, int x, int y) {
    calls.push_back(NameOf(sender) + " move " + std::to_string(x) + "," + std::to_string(y));
  }
  void GoClick(TObject* sender) { calls.push_back(NameOf(sender) + " click"); }

  // The handlers append here in the order they run, so one comparison checks which events arrived,
  // their sender, their coordinates and their sequence.
  std::vector<std::string> calls;

  explicit TTestForm(TComponent* owner) : TForm(owner) {}
  static std::string_view Description() { return kTestFormDescription; }
  // The strings are the names a description uses, so renaming a member or handler in the text
  // means renaming it here as well. A control without a Member entry is refused, as the "Image9"
  // case shows, and so is a handler without a Handler entry. The table is a function-local static,
  // built once on the first call.
  static const PublishedTable<TTestForm>& Published() {
    static const PublishedTable<TTestForm> table = PublishedTable<TTestForm>()
                                                       .Member("Back", &TTestForm::Back)
                                                       .Member("Go", &TTestForm::Go)
                                                       .Member("Front", &TTestForm::Front)
                                                       .Handler("FormCreate", &TTestForm::FormCreate)
                                                       .Handler("FormDestroy", &TTestForm::FormDestroy)
                                                       .Handler("FrontMouseDown", &TTestForm::FrontMouseDown)
                                                       .Handler("FrontMouseMove", &TTestForm::FrontMouseMove)
                                                       .Handler("GoClick", &TTestForm::GoClick);
    return table;
  }

 private:
  // The cast is unchecked, so a handler may call this only when its sender is a TComponent, as
  // Front and Go are.
  static std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name; }
};

TEST(FormDescriptionTest, BuildsTheFormItsControlsAndBindings) {
  TestHost host;
  auto* form = new TTestForm(&host);
  InitializeForm(*form);

  EXPECT_EQ(form->Name(), "TestForm");
  // The apostrophes are part of the caption, so this also checks that quoting inside a string is
  // undone when the text is read.
  EXPECT_EQ(form->Caption(), "It's a 'test' form");
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Top(), -20);
  EXPECT_EQ(form->ClientWidth(), 160);
  EXPECT_EQ(form->ClientHeight(), 120);
  EXPECT_EQ(form->ClientRect(), TRect(0, 0, 160, 120));
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_EQ(form->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(form->Color(), clWhite);
  EXPECT_EQ(form->Font->Name, "Tahoma");
  EXPECT_EQ(form->Font->Height, -13);
  EXPECT_EQ(form->Font->Charset, DEFAULT_CHARSET);
  EXPECT_EQ(form->Font->Color, clWindowText);
  EXPECT_EQ(form->Font->Style, TFontStyles{fsBold});
  EXPECT_EQ(form->TextHeight(), 16);

  // Controls in description order, each in its member, owned by and placed on the form.
  ASSERT_EQ(form->ControlCount(), 3);
  EXPECT_EQ(form->Controls(0), form->Back);
  EXPECT_EQ(form->Controls(1), form->Go);
  EXPECT_EQ(form->Controls(2), form->Front);
  EXPECT_EQ(form->FindComponent("Front"), form->Front);
  EXPECT_EQ(form->Back->BoundsRect(), Bounds(4, 5, 60, 50));
  EXPECT_TRUE(form->Back->Stretch());
  EXPECT_FALSE(form->Back->Transparent());
  EXPECT_TRUE(form->Front->Transparent());
  EXPECT_FALSE(form->Back->Enabled());
  EXPECT_TRUE(form->Front->Enabled());
  EXPECT_EQ(form->Go->Caption(), "Go");
  EXPECT_EQ(form->Go->TabOrder(), 1);
  EXPECT_EQ(form->Go->Parent(), form);

  // Reading binds OnCreate but does not run it.
  EXPECT_TRUE(form->calls.empty());
  // Creation is announced by a separate call once reading is over, so an OnCreate handler finds
  // the member pointers filled. It comes before Show so that "create" leads the log.
  form->DoCreate();
  form->Show();
  // The checks move from the form's properties to what the backend was told. Using at() makes a
  // window that was never opened throw instead of reading past the end.
  const RecordingBackend::Window& window = host.backend.windows.at(0);
  EXPECT_EQ(window.spec.caption, "It's a 'test' form");
  EXPECT_EQ(window.spec.outerLeft, 100);
  EXPECT_EQ(window.spec.outerTop, -20);
  EXPECT_EQ(window.spec.clientWidth, 160);
  // These three come from the border properties checked above: bsSingle gives a fixed size, and
  // BorderIcons names biMinimize but no maximize icon, so one box is present and the other is not.
  EXPECT_TRUE(window.spec.fixedSize);
  EXPECT_TRUE(window.spec.minimizeBox);
  EXPECT_FALSE(window.spec.maximizeBox);
  const RecordingBackend::Button& button = host.backend.buttons.at(0);
  EXPECT_EQ(button.bounds, Bounds(80, 90, 75, 25));
  EXPECT_EQ(button.caption, "Go");
  EXPECT_EQ(button.font.name, "Tahoma");
  EXPECT_TRUE(button.focused);

  // Window coordinates go in and control coordinates come out. Front starts at (30, 20), so the
  // press at (35, 25) is logged as 5,5 and the move to (36, 27) as 6,7. Back spans (4, 5)-(64, 55)
  // and lies under the same points, but it is disabled and behind Front, so it logs nothing. The
  // release appears as a second "button" entry because FrontMouseDown handles it too.
  host.backend.Mouse(backend::MouseAction::Press, backend::MouseButton::Left, backend::kLeftHeld, 35, 25);
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, backend::kLeftHeld, 36, 27);
  host.backend.Mouse(backend::MouseAction::Release, backend::MouseButton::Left, 0, 36, 27);
  host.backend.Click(0);
  // Runs the OnDestroy handler without deleting the form, which is why the log can still be read
  // on the next line. The host owns the form, so the test does not delete it.
  form->DoDestroy();
  EXPECT_EQ(form->calls, (std::vector<std::string>{"create", "Front button 5,5", "Front move 6,7", "Front button 6,7",
                                                   "Go click", "destroy"}));
}

// Left, top, width and height are each scaled and rounded by themselves; the far edges are not. At
// 72 dpi Go's top goes from 90 to 67.5, so 68, and its height from 25 to 18.75, so 19. Its bottom
// is then 87, whereas scaling the designed bottom of 115 would give 86.25, so 86. Rounding edges
// instead of sizes would break that row.
TEST(FormDescriptionTest, ScalesTheLayoutFromItsDensityToTheScreens) {
  // The description is laid out for 96 dpi: client 160 x 120, font -13, text height 16.
  const struct {
    // The screen's dots per inch; the factor is this over 96, so 168 gives 1.75. The 96 row has
    // factor 1 and checks that an equal density leaves the numbers alone.
    int screen;
    int clientWidth, clientHeight, fontHeight, textHeight;
    TRect back, go, front;
  } cases[] = {
      {96, 160, 120, -13, 16, Bounds(4, 5, 60, 50), Bounds(80, 90, 75, 25), Bounds(30, 20, 40, 30)},
      // Halves (7.5, 112.5, 37.5, -19.5) go away from zero.
      {144, 240, 180, -20, 24, Bounds(6, 8, 90, 75), Bounds(120, 135, 113, 38), Bounds(45, 30, 60, 45)},
      {72, 120, 90, -10, 12, Bounds(3, 4, 45, 38), Bounds(60, 68, 56, 19), Bounds(23, 15, 30, 23)},
      // Scale 1.25 (6.25, 62.5, 112.5, 93.75, 31.25, 37.5, -16.25) and 1.75 (8.75, 87.5, 157.5,
      // 131.25, 43.75, 52.5, -22.75).
      {120, 200, 150, -16, 20, Bounds(5, 6, 75, 63), Bounds(100, 113, 94, 31), Bounds(38, 25, 50, 38)},
      {168, 280, 210, -23, 28, Bounds(7, 9, 105, 88), Bounds(140, 158, 131, 44), Bounds(53, 35, 70, 53)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + " dpi");
    TestHost host;
    // Set before the form is made, so that construction and reading both see this density. A new
    // host for each case keeps windows.at(0) and buttons.at(0) pointing at that case's own
    // records.
    host.backend.pixelsPerInch = c.screen;
    auto* form = new TTestForm(&host);
    InitializeForm(*form);

    EXPECT_EQ(form->ClientWidth(), c.clientWidth);
    EXPECT_EQ(form->ClientHeight(), c.clientHeight);
    EXPECT_EQ(form->Font->Height, c.fontHeight);
    EXPECT_EQ(form->TextHeight(), c.textHeight);
    // After scaling, the form reports the density it now has, not the one it was designed for.
    EXPECT_EQ(form->PixelsPerInch(), c.screen);
    EXPECT_EQ(form->Back->BoundsRect(), c.back);
    EXPECT_EQ(form->Go->BoundsRect(), c.go);
    EXPECT_EQ(form->Front->BoundsRect(), c.front);

    // The window opens where it was designed to, at the scaled size, with the scaled button.
    form->Show();
    const RecordingBackend::Window& window = host.backend.windows.at(0);
    // The outer position stays at the designed 100 and -20 in every row, while the client size
    // follows the factor.
    EXPECT_EQ(window.spec.outerLeft, 100);
    EXPECT_EQ(window.spec.outerTop, -20);
    EXPECT_EQ(window.spec.clientWidth, c.clientWidth);
    EXPECT_EQ(window.spec.clientHeight, c.clientHeight);
    EXPECT_EQ(host.backend.buttons.at(0).bounds, c.go);
    EXPECT_EQ(host.backend.buttons.at(0).font.height, c.fontHeight);
  }
}

// The factor is the screen's density over the one in the text. The designed width of 121 is odd so
// that rounding shows: 121 * 96 / 192 is 60.5 and becomes 61, and 121 * 120 / 96 is 151.25 and
// becomes 151.
TEST(FormDescriptionTest, ScalesFromTheDensityTheDescriptionNames) {
  const struct {
    const char* density;  // the description's PixelsPerInch line
    int screen;
    int clientWidth;  // of 121 designed
  } cases[] = {
      {"  PixelsPerInch = 192\n", 96, 61},  // 60.5
      {"  PixelsPerInch = 120\n", 120, 121},
      {"", 120, 151},  // none named: laid out for 96
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.density) + " on " + std::to_string(c.screen) + " dpi");
    TestHost host;
    host.backend.pixelsPerInch = c.screen;
    auto* form = new TTestForm(&host);
    // The root object is called F: TF although the form is a TTestForm, and reading still
    // succeeds, so the root's class name need not match the C++ class. An empty density simply
    // leaves that line out.
    const std::string text = std::string("object F: TF\n  ClientWidth = 121\n") + c.density + "end\n";
    ReadFormDescription(*form, text, TTestForm::Published().Bindings());
    EXPECT_EQ(form->ClientWidth(), c.clientWidth);
    EXPECT_EQ(form->PixelsPerInch(), c.screen);
  }
}

// Reads the same small form for each pair of class and property, changing just the control's class
// and its one property line. Control1 is declared as a plain TControl, so that one form type can
// hold either a TImage or a TButton.
TEST(FormDescriptionTest, AControlClassTakesItsOwnPropertiesAndThoseOfItsBases) {
  const struct {
    const char* className;
    const char* property;
    bool taken;
  } cases[] = {
      {"TImage", "Stretch = True", true},        // its own
      {"TImage", "Enabled = False", true},       // every painted control's
      {"TImage", "Width = 7", true},             // every control's
      {"TImage", "TabOrder = 1", false},         // a native-window control's
      {"TImage", "Caption = 'x'", false},        // another class's own
      {"TButton", "Caption = 'x'", true},        // its own
      {"TButton", "TabOrder = 1", true},         // every native-window control's
      {"TButton", "Width = 7", true},            // every control's
      {"TButton", "Enabled = False", false},     // a painted control's
      {"TButton", "Transparent = True", false},  // another class's own
  };
  for (const auto& c : cases) {
    const std::string text = std::string("object Form: TInlineForm\n  object Control1: ") + c.className + "\n    " +
                             c.property + "\n  end\nend\n";
    SCOPED_TRACE(text);
    TestHost host;
    try {
      // A refused property throws out of this call, so the next line is reached only when the
      // property was accepted. For a row marked false, getting that far is the failure.
      EXPECT_NE(ReadInlineForm<TControl>(host, text).Control1, nullptr);
      EXPECT_TRUE(c.taken) << "taken";
    } catch (const EFormDescriptionError& e) {
      // The property's name is what stands before the first space, so "Enabled = False" gives
      // "Enabled", the name the message has to quote.
      const std::string name = std::string(c.property).substr(0, std::string(c.property).find(' '));
      EXPECT_FALSE(c.taken) << e.Message();
      EXPECT_NE(e.Message().find("has no property \"" + name + "\""), std::string::npos) << e.Message();
    }
  }
}

struct ErrorCase {
  const char* name;
  const char* text;
  std::vector<std::string> fragments;  // each must appear in the message
};

const ErrorCase kErrors[] = {
    {"unknown class", "object F: TF\n  object P: TPanel\n  end\nend", {"line 2", "\"TPanel\""}},
    {"unknown control property",
     "object F: TF\n  object Back: TImage\n    Colour = 5\n  end\nend",
     {"line 3", "Back: TImage", "\"Colour\""}},
    {"unknown form property", "object F: TF\n  Width = 5\nend", {"line 2", "F: TF", "\"Width\""}},
    {"property of another class",
     "object F: TF\n  object Back: TImage\n    Caption = 'x'\n  end\nend",
     {"line 3", "\"Caption\""}},
    {"unknown member", "object F: TF\n  object Image9: TImage\n  end\nend", {"line 2", "\"Image9\""}},
    {"member of another class",
     "object F: TF\n  object Back: TButton\n  end\nend",
     {"line 2", "Back", "TImage", "TButton"}},
    {"duplicate name",
     "object F: TF\n  object Back: TImage\n  end\n  object Back: TImage\n  end\nend",
     {"line 4", "\"Back\""}},
    {"unknown handler", "object F: TF\n  OnCreate = FormCreated\nend", {"line 2", "\"FormCreated\""}},
    {"handler with the wrong parameters",
     "object F: TF\n  object Go: TButton\n    OnClick = FrontMouseDown\n  end\nend",
     {"line 3", "OnClick", "\"FrontMouseDown\""}},
    {"handler name not an identifier", "object F: TF\n  OnCreate = 'FormCreate'\nend", {"line 2", "OnCreate"}},
    {"number expected", "object F: TF\n  Left = '10'\nend", {"line 2", "Left", "'10'"}},
    {"unknown enumeration value", "object F: TF\n  BorderStyle = bsRound\nend", {"line 2", "bsRound"}},
    {"unknown set element", "object F: TF\n  BorderIcons = [biSystemMenu, biClose]\nend", {"line 2", "biClose"}},
    {"density not above zero", "object F: TF\n  PixelsPerInch = 0\nend", {"line 2", "PixelsPerInch", "above 0"}},
    {"boolean expected", "object F: TF\n  OldCreateOrder = 1\nend", {"line 2", "OldCreateOrder"}},
    {"unknown colour", "object F: TF\n  Color = clPink\nend", {"line 2", "clPink"}},
    {"missing equals sign", "object F: TF\n  Left 10\nend", {"line 2", "'='"}},
    {"unterminated string", "object F: TF\n  Caption = 'abc\nend", {"line 2", "unterminated"}},
    {"missing end", "object F: TF\n  Left = 1\n", {"line 3", "end"}},
    {"text after the end", "object F: TF\nend\nLeft = 1\n", {"line 3", "after"}},
    {"no object", "Left = 1\n", {"line 1", "\"object\""}},
    {"empty text", "", {"line 1", "\"object\""}},
    {"nested objects in a control",
     "object F: TF\n  object Back: TImage\n    object Front: TImage\n    end\n  end\nend",
     {"line 3", "Back"}},
    {"number out of range",
     "object F: TF\n  Left = 99999999999\nend",
     {"line 2", "property Left of F: TF", "range", "99999999999"}},
    {"negative number out of range",
     "object F: TF\n  object Back: TImage\n    Top = -2147483649\n  end\nend",
     {"line 3", "property Top of Back: TImage", "range", "-2147483649"}},
    {"malformed number",
     "object F: TF\n  Left = 12ab\nend",
     {"line 2", "property Left of F: TF", "malformed number 12ab", "hexadecimal", "$"}},
    {"malformed number in a control",
     "object F: TF\n  object Back: TImage\n    Left = 1.5\n  end\nend",
     {"line 3", "property Left of Back: TImage", "malformed number 1.5"}},
    {"number without digits", "object F: TF\n  Color = $\nend", {"line 2", "property Color of F: TF", "number $"}},
    {"malformed number for an unknown property",
     "object F: TF\n  object Back: TImage\n    Colour = 12abc\n  end\nend",
     {"line 3", "Back: TImage has no property \"Colour\""}},
    {"malformed number where a name belongs",
     "object F: TF\n  object 12abc: TImage\n  end\nend",
     {"line 2", "object name expected, found 12abc"}},
    {"binary data", "object F: TF\n  object Back: TImage\n    Picture.Data = {0A0B}\n  end\nend", {"line 3", "'{'"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ErrorCase's own
// namespace. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class DescriptionErrors : public ::testing::TestWithParam<ErrorCase> {};

// Reads the case's text and searches the message for its fragments. Reading without an error fails
// the test, and so does an exception of another type, which the handler lets through to
// GoogleTest.
TEST_P(DescriptionErrors, RaiseANamedError) {
  TestHost host;
  auto* form = new TTestForm(&host);
  try {
    ReadFormDescription(*form, GetParam().text, TTestForm::Published().Bindings());
    FAIL() << "no error raised";
  } catch (const EFormDescriptionError& e) {
    const std::string message = e.Message();
    for (const std::string& fragment : GetParam().fragments)
      EXPECT_NE(message.find(fragment), std::string::npos) << "\"" << fragment << "\" not in: " << message;
  }
}

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name, and the
// names must be unique. "missing equals sign" becomes "missing_equals_sign", so two cases may not
// differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Kinds, DescriptionErrors, ::testing::ValuesIn(kErrors), [](const auto& info) {
  std::string name = info.param.name;
  // Edits the copy in place. The cast to unsigned char is needed because isalnum is undefined for
  // negative values other than EOF.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
