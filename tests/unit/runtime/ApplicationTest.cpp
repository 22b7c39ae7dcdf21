// The application object: form creation, the event loop, exception reports and shutdown,
// on the headless desktop.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProbeForm.h"
#include "backend/headless/HeadlessBackend.h"
#include "graphics/ScreenDevice.h"
#include "runtime/Application.h"

namespace {

using backend::HeadlessBackend;
using Box = HeadlessBackend::ErrorBox;

// Drives the application object against a simulated desktop and compares error boxes, windows and
// a log with what should have happened. Two tests check plain text functions; the rest use a
// fixture that points the probe form at a script, which a test fills in before it creates a form.
// Input is queued on the desktop first and handled by a later Run(), which returns once the queue
// is empty or the application has terminated. Destroying the application destroys its forms, which
// still write to the script.
TEST(ExceptionReportTextTest, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  const struct {
    // '.' is 0x2E, so '/' (0x2F) gets a full stop while '-' (0x2D) and the space (0x20) do not.
    // The NUL case gives its length of 4, as the string would otherwise end at "nul" and get one.
    std::string message;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"abc", "abc."},
      {"abc.", "abc."},
      {"abc!", "abc!"},
      {"abc?", "abc?."},  // '?' sorts after '.'
      {"ab,", "ab,"},
      {"ab-", "ab-"},
      {"ab/", "ab/."},
      {"file 7", "file 7."},
      {"trailing ", "trailing "},
      {"Cannot open file back.bmp", "Cannot open file back.bmp."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},  // the last byte 0xA9 sorts after '.' unsigned
      {std::string("nul\0", 4), std::string("nul\0", 4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExceptionReportText(c.message), c.shown) << '"' << c.message << '"';
  }
}

TEST(TitleFromExecutablePathTest, KeepsTheFileName) {
  EXPECT_EQ(TitleFromExecutablePath("/usr/local/bin/quenmark-demo"), "quenmark-demo");
  EXPECT_EQ(TitleFromExecutablePath("./build/app/quenmark-demo"), "quenmark-demo");
  EXPECT_EQ(TitleFromExecutablePath("quenmark-demo"), "quenmark-demo");
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TProbeForm::script = &script;
    script.reference = &form;
    auto windowSystem = std::make_unique<HeadlessBackend>();
    // Taken before the move, as the application owns the backend from then on. The pointer must
    // not be followed once the application is reset.
    desktop = windowSystem.get();
    app = std::make_unique<TApplication>(std::move(windowSystem), "runtime_tests");
  }
  void TearDown() override {
    // Must come before the script pointer is cleared, because OnDestroy and the form's destructor
    // log through it. If the test has already reset the application, this does nothing.
    app.reset();
    TProbeForm::script = nullptr;
  }
  // Clicks the form's button with the mouse.
  void ClickButton() {
    const TRect r = desktop->ButtonRect(desktop->Buttons(form->Handle()).at(0));
    desktop->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // Keeps the next click from counting as the second half of a double click.
    desktop->Wait(HeadlessBackend::kDoubleClickTime + 1);
  }

  TProbeForm::Script script;
  TProbeForm* form = nullptr;
  HeadlessBackend* desktop = nullptr;
  std::unique_ptr<TApplication> app;
};

TEST_F(ApplicationTest, IsTheGlobalApplicationAndTheScreenUntilDestroyed) {
  EXPECT_EQ(Application, app.get());
  EXPECT_EQ(InstalledScreenDevice(), desktop);
  EXPECT_EQ(&app->WindowSystem(), desktop);
  app.reset();
  EXPECT_EQ(Application, nullptr);
  EXPECT_EQ(InstalledScreenDevice(), nullptr);
}

TEST_F(ApplicationTest, CreateFormSetsTheReferenceFirstAndTheFirstFormIsTheMainForm) {
  app->Initialize();
  app->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(script.referenceSetBeforeConstruction);
  EXPECT_EQ(script.log, std::vector<std::string>{"create"});
  EXPECT_NE(form->Button1, nullptr);
  EXPECT_EQ(app->MainForm(), form);

  TProbeForm* second = nullptr;
  // The form's constructor compares itself with the variable named here, so this must now be the
  // second one; the first still holds the first form.
  script.reference = &second;
  app->CreateForm(second);
  EXPECT_TRUE(script.referenceSetBeforeConstruction);
  EXPECT_EQ(app->MainForm(), form);
  EXPECT_EQ(app->ComponentCount(), 2);
}

TEST_F(ApplicationTest, AFailedConstructionOrDescriptionResetsTheReferenceAndPropagates) {
  script.failConstruction = true;
  form = reinterpret_cast<TProbeForm*>(&script);  // anything but null
  // A constructor that throws is not followed by its destructor, so this attempt logs nothing. The
  // single "gone" below comes from the second attempt, which fails after construction.
  EXPECT_THROW(app->CreateForm(form), Exception);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(app->ComponentCount(), 0);

  script.failConstruction = false;
  script.description = "object ProbeForm: TProbeForm\n  Colour = clRed\nend\n";
  EXPECT_THROW(app->CreateForm(form), EFormDescriptionError);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(script.log, std::vector<std::string>{"gone"});  // destroyed, OnCreate never ran
  EXPECT_EQ(app->ComponentCount(), 0);
  EXPECT_EQ(app->MainForm(), nullptr);
  EXPECT_TRUE(desktop->ErrorBoxes().empty());
}

TEST_F(ApplicationTest, AnExceptionInOnCreateIsReportedAndTheWindowStillOpens) {
  script.onCreate = [] { throw EFOpenError("Cannot open file back.bmp"); };
  app->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(desktop->ErrorBoxes(), (std::vector<Box>{{"runtime_tests", "Cannot open file back.bmp."}}));
  EXPECT_FALSE(form->HandleAllocated() && desktop->IsVisible(form->Handle()));

  app->Run();  // shows the main form; the queue is empty, so the loop returns at once
  ASSERT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(desktop->IsVisible(form->Handle()));
  EXPECT_EQ(desktop->Caption(form->Handle()), "Probe");
  EXPECT_EQ(desktop->FrameRect(form->Handle()).Left, 100);
  EXPECT_EQ(desktop->FrameRect(form->Handle()).Top, 60);
  EXPECT_EQ(desktop->ClientRect(form->Handle()).Width(), 160);
  EXPECT_EQ(desktop->ClientRect(form->Handle()).Height(), 120);
  EXPECT_EQ(desktop->ErrorBoxes().size(), 1u);
}

TEST_F(ApplicationTest, HandlerExceptionsAreReportedAndTheLoopRunsUntilTheMainFormCloses) {
  int clicks = 0;
  script.onClick = [&] {
    if (++clicks == 1) throw Exception("Cannot create file merge.bmp");
    if (clicks == 2) throw std::runtime_error("not one of ours");
  };
  app->CreateForm(form);
  // Shows the form, so that there is a button to click; nothing is queued yet and the call
  // returns.
  app->Run();
  ClickButton();
  desktop->PressSpace();  // the button has the focus since the form was shown
  ClickButton();
  desktop->RequestClose(form->Handle());
  desktop->MouseMove(5, 5);  // after the close: never delivered
  app->Run();
  EXPECT_EQ(clicks, 3);
  // The third activation throws nothing. The exception from outside the library gives a box with
  // no text, not its own message.
  EXPECT_EQ(desktop->ErrorBoxes(),
            (std::vector<Box>{{"runtime_tests", "Cannot create file merge.bmp."}, {"runtime_tests", ""}}));
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(desktop->PendingInput(), 1u);
}

TEST_F(ApplicationTest, OnExceptionReplacesTheErrorBox) {
  std::vector<std::pair<TObject*, std::string>> reported;
  app->OnException = [&](TObject* sender, Exception* e) { reported.emplace_back(sender, e->Message()); };
  script.onCreate = [] { throw Exception("abc"); };
  app->CreateForm(form);
  try {
    throw 42;
  } catch (...) {
    // Called inside the catch block, while the exception is still the current one. An int carries
    // no message, so the handler gets an Exception with an empty one.
    app->HandleException(app.get());
  }
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], std::make_pair(static_cast<TObject*>(form), std::string("abc")));
  EXPECT_EQ(reported[1], std::make_pair(static_cast<TObject*>(app.get()), std::string()));
  EXPECT_TRUE(desktop->ErrorBoxes().empty());
}

TEST_F(ApplicationTest, ShutdownRunsOnDestroyWithTheControlsAliveAndReportsWhatItRaises) {
  std::vector<std::string> reported;
  app->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
  script.onDestroy = [] { throw Exception("bitmap already freed"); };
  app->CreateForm(form);
  TProbeForm* second = nullptr;
  script.reference = &second;
  app->CreateForm(second);
  app->Run();
  // Destroyed here, while the local vector that OnException writes to still exists; in TearDown it
  // would be gone.
  app.reset();
  // A form runs OnDestroy and is freed before the other has its turn, and the exception from the
  // first does not stop the second.
  EXPECT_EQ(script.log, (std::vector<std::string>{"create", "create", "destroy with controls", "gone",
                                                  "destroy with controls", "gone"}));
  EXPECT_EQ(reported, (std::vector<std::string>{"bitmap already freed", "bitmap already freed"}));
}

TEST_F(ApplicationTest, TerminateBeforeRunKeepsTheWindowClosed) {
  app->CreateForm(form);
  // A request made before the loop starts must still hold in Run(), which then returns without
  // showing the main form.
  app->Terminate();
  app->Run();
  EXPECT_FALSE(form->HandleAllocated() && desktop->IsVisible(form->Handle()));
}

}  // namespace
