// A form's window and buttons over its life: creation, changes, close and destruction.

#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "base/Exception.h"
#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"

namespace {

// Forms and buttons are driven through their own properties, and the effect is read from the
// records the backend keeps. Records are found by index in the order the windows were made, and a
// destroyed one stays in the list with its flag set, so indexes hold throughout a test. A form
// needs a host among its owners before it can exist, and showing it creates the windows.
TEST(FormLifecycleTest, NeedsAnOwnerThatHostsForms) {
  TestHost host;
  TComponent plain(nullptr);
  EXPECT_THROW(TForm form(&plain), Exception);
  EXPECT_THROW(TForm form(nullptr), Exception);
  // A host further up the owner chain will do.
  auto* middle = new TComponent(&host);
  EXPECT_NO_THROW(new TForm(middle));
}

TEST(FormLifecycleTest, ButtonsFollowTheirControlAndTheFocusGoesToTheFirstInTabOrder) {
  TestHost host;
  auto* form = new TForm(&host);
  auto* second = new TButton(form);
  second->TabOrder = 2;
  second->Parent = form;
  auto* first = new TButton(form);
  first->TabOrder = 1;
  first->Parent = form;
  form->Show();
  // Refers to the container, not to an element, so it stays valid when a third button is added.
  auto& buttons = host.backend.buttons;
  ASSERT_EQ(buttons.size(), 2u);
  // Index 0 is the button parented first, which has tab order 2. Focus goes to index 1, with tab
  // order 1, so creation order does not decide it.
  EXPECT_FALSE(buttons[0].focused);
  EXPECT_TRUE(buttons[1].focused);

  first->Caption = "Merge";
  first->SetBounds(5, 6, 70, 20);
  EXPECT_EQ(buttons[1].caption, "Merge");
  EXPECT_EQ(buttons[1].bounds, Bounds(5, 6, 70, 20));

  // A button added to a shown form gets its window at once; one removed loses it.
  auto* late = new TButton(form);
  late->Parent = form;
  ASSERT_EQ(buttons.size(), 3u);
  late->Parent = nullptr;
  EXPECT_TRUE(buttons[2].destroyed);
  delete second;
  EXPECT_TRUE(buttons[0].destroyed);
  delete late;
}

TEST(FormLifecycleTest, CloseRequestHidesTheWindowAndTellsTheHost) {
  TestHost host;
  auto* form = new TForm(&host);
  auto* button = new TButton(form);
  button->Parent = form;
  form->Caption = "Before";
  form->Show();
  form->Caption = "After";
  EXPECT_EQ(host.backend.windows[0].caption, "After");
  EXPECT_EQ(form->ClientToScreen(TPoint(1, 2)),
            TPoint(RecordingBackend::kFrameLeft + 1, RecordingBackend::kFrameTop + 2));

  host.backend.RequestClose();
  EXPECT_TRUE(host.backend.windows[0].destroyed);
  EXPECT_TRUE(host.backend.buttons[0].destroyed);
  EXPECT_EQ(host.closed, (std::vector<TForm*>{form}));
  // Closing hides the form but does not delete it, so it can still be asked.
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(host.reported.empty());
}

TEST(FormLifecycleTest, DestroyingTheFormDestroysItsWindowAndControls) {
  TestHost host;
  auto* form = new TForm(&host);
  auto* image = new TImage(form);
  image->Parent = form;
  auto* button = new TButton(form);
  button->Parent = form;
  bool controlsAliveInOnDestroy = false;
  form->OnDestroy = [&](TObject*) {
    // The image is never sized here, so 105 is the width a new TImage starts with.
    controlsAliveInOnDestroy = form->FindComponent("") == image && image->Width == 105;
  };
  form->Show();
  // Announced before the delete, while the form still has its controls. The result goes into a
  // local variable because the form is gone when it is checked.
  form->DoDestroy();
  delete form;
  EXPECT_TRUE(controlsAliveInOnDestroy);
  EXPECT_TRUE(host.backend.windows[0].destroyed);
  EXPECT_TRUE(host.backend.buttons[0].destroyed);
  EXPECT_EQ(host.ComponentCount(), 0);
}

}  // namespace
