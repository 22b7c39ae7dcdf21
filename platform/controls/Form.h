#pragma once
// TForm: a top-level window holding controls. It routes the window system's mouse input to
// its controls and paints its client area (background colour, then picture controls in
// creation order) into the pixels the window system hands it (Backend::Present).

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/Backend.h"
#include "base/Badge.h"
#include "base/Property.h"
#include "base/Set.h"
#include "controls/Component.h"
#include "controls/Control.h"
#include "controls/Font.h"
#include "controls/FormHost.h"
#include "controls/Mouse.h"
#include "controls/WinControl.h"
#include "graphics/DirtyRegion.h"
#include "graphics/PixelBuffer.h"
#include "graphics/Types.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;

class TForm : public TComponent, private backend::WindowListener, private backend::ClientPainter {
  std::string GetCaption() const { return caption_; }
  void SetCaption(std::string caption);
  int GetLeft() const { return left_; }
  void SetLeft(int value) { left_ = value; }
  int GetTop() const { return top_; }
  void SetTop(int value) { top_ = value; }
  int GetClientWidth() const { return clientWidth_; }
  void SetClientWidth(int value);
  int GetClientHeight() const { return clientHeight_; }
  void SetClientHeight(int value);
  TRect GetClientRect() const { return TRect(0, 0, clientWidth_, clientHeight_); }
  TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
  TBorderIcons GetBorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value) { borderIcons_ = value; }
  TColor GetColor() const { return color_; }
  void SetColor(TColor value);
  TFont* GetFont() const { return font_.get(); }
  bool GetDoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
  bool GetOldCreateOrder() const { return oldCreateOrder_; }
  void SetOldCreateOrder(bool value) { oldCreateOrder_ = value; }
  int GetPixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
  int GetTextHeight() const { return textHeight_; }
  void SetTextHeight(int value) { textHeight_ = value; }
  bool GetVisible() const { return shown_; }
  void SetVisible(bool value);

 public:
  // Owner, or one of its owners, must be a TFormHost: the form's window system and the place
  // where exceptions of its event handlers are reported. Raises Exception when there is none.
  explicit TForm(TComponent* Owner);
  // Destroys the window and the controls. OnDestroy is not run here (see DoDestroy).
  ~TForm() override;

  Property<TForm, std::string, &TForm::GetCaption, &TForm::SetCaption> Caption{this};
  // The window frame's top-left corner on the screen, where the window opens.
  Property<TForm, int, &TForm::GetLeft, &TForm::SetLeft> Left{this};
  Property<TForm, int, &TForm::GetTop, &TForm::SetTop> Top{this};
  Property<TForm, int, &TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
  Property<TForm, int, &TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};
  ReadOnlyProperty<TForm, TRect, &TForm::GetClientRect> ClientRect{this};
  // bsSizeable and bsSizeToolWin give a resizable frame, the others a fixed one.
  Property<TForm, TFormBorderStyle, &TForm::GetBorderStyle, &TForm::SetBorderStyle> BorderStyle{this};
  Property<TForm, TBorderIcons, &TForm::GetBorderIcons, &TForm::SetBorderIcons> BorderIcons{this};
  // What shows where no control paints. clNone gives the form no colour of its own: the
  // client area is black there, as a window's that nothing has painted.
  Property<TForm, TColor, &TForm::GetColor, &TForm::SetColor> Color{this};
  ReadOnlyProperty<TForm, TFont*, &TForm::GetFont> Font{this};
  // Changes nothing: every Present shows whole (Backend::Present); kept for code that sets it.
  Property<TForm, bool, &TForm::GetDoubleBuffered, &TForm::SetDoubleBuffered> DoubleBuffered{this};
  Property<TForm, bool, &TForm::GetOldCreateOrder, &TForm::SetOldCreateOrder> OldCreateOrder{this};
  // The screen density the layout is for, and the font's text height at that density. Until
  // ScaleToScreen they hold the designed figures (from the description); after it, the
  // screen's density and the text height scaled to it.
  Property<TForm, int, &TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch> PixelsPerInch{this};
  Property<TForm, int, &TForm::GetTextHeight, &TForm::SetTextHeight> TextHeight{this};
  // Setting it shows (Show) or hides (Hide) the window.
  Property<TForm, bool, &TForm::GetVisible, &TForm::SetVisible> Visible{this};

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  // Runs once the form has laid itself out again for the density its window now shows at
  // (see DensityChanged), before the window shows the new layout: the place to lay out again
  // what OnCreate placed.
  TMonitorDpiChangedEvent OnAfterMonitorDpiChanged;

  // Client pixels to screen pixels (creates the window, hidden, if it does not exist yet).
  TPoint ClientToScreen(const TPoint& point);
  // Creates the window if needed (at Left, Top with the caption and client size, and its
  // buttons), presents the composed client area and shows it.
  void Show();
  // Destroys the window; the form and its controls stay.
  void Hide();
  // Hides the form and tells the host it was closed.
  void Close();

  // Scales the layout by the screen's density (the window system's PixelsPerInch) over the
  // form's PixelsPerInch, each figure rounded as MulDivRounded rounds: the client size, every
  // control's Left, Top, Width and Height, the font's height and TextHeight. Left and Top of
  // the window stay. Nothing changes when the densities are equal. The form-description
  // reader calls it once the description is read, before anything shows the form: the
  // window and the buttons' native windows, if they exist, keep their size and font. The
  // figures it starts from are kept as the designed layout, which a later density change
  // scales again.
  void ScaleToScreen();

  // Run OnCreate / OnDestroy; exceptions from the handler reach the caller.
  void DoCreate();
  void DoDestroy();

  // The native window, once it exists.
  bool HandleAllocated() const { return window_.has_value(); }
  backend::WindowId Handle() const { return *window_; }
  // Repaints the whole client area with the next Update.
  void Invalidate() { Invalidate(GetClientRect()); }
  // Presents what is invalid now, composed as the window takes it, if the window exists and
  // anything is invalid. The form does this itself after each event it handles. Raises what a
  // control's painting raised since the last Update (the window paints through the form, and
  // a window system may ask it to paint at any time).
  void Update();
  // The controls on the form in creation order (stacking order, bottom first).
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)).control; }

  // For controls only: they join and leave a form through their Parent, and mark what they
  // change (client pixels) for repainting.
  void InsertControl(Badge<TControl>, TControl* control);
  void RemoveControl(Badge<TControl>, TControl* control);
  void Invalidate(Badge<TControl>, const TRect& r) { Invalidate(r); }

 private:
  backend::Backend& WindowSystem() const { return host_.WindowSystem(); }
  // Creates the native window, hidden, with its native controls, if it does not exist yet.
  void HandleNeeded();
  void Invalidate(const TRect& r);

  // WindowListener: everything the window system reports.
  void MouseEvent(const backend::MouseInput& input) override;
  void ButtonClicked(backend::ButtonId button) override;
  void CloseRequested() override;
  // ClientPainter: the controls composed over the form's colour. Raises nothing: what the
  // painting raises is kept for Update to raise.
  void PaintClient(PixelBuffer& target, const TRect& area) override;
  // The window now shows at another density: the designed layout is scaled to it as
  // ScaleToScreen scaled it at start-up (controls that were not in it keep their bounds), the
  // window takes the new client size, the buttons' native windows are made again at their new
  // bounds and font, OnAfterMonitorDpiChanged runs and the whole client area is presented.
  void DensityChanged(int pixelsPerInch) override;

  // A control with what the form does with it: paint it (picture controls) or give it a
  // native window.
  struct Child {
    TControl* control;
    TGraphicControl* graphic;
    TWinControl* windowed;
    // A visible picture control: painted by the form.
    bool Painted() const;
    // A visible, enabled picture control: found under the mouse.
    bool TakesMouse() const;
  };

  static TFormHost& FindHost(TComponent* owner);
  // Runs a handler call; an exception escaping it is reported to the host with sender.
  template <class F>
  void Guarded(TObject* sender, F&& call);
  // Where a mouse event goes: the control, and the event's point in that control's pixels.
  struct MouseTarget {
    TControl* control = nullptr;
    TPoint point;
  };
  // The topmost picture control at x, y (client pixels) that takes the mouse, or none.
  TControl* ControlAt(int x, int y) const;
  // The control holding the capture, or else the one under client; no control when there is
  // neither.
  MouseTarget MouseTargetAt(const TPoint& client) const;
  bool Contains(const TControl* control) const;
  // Raise the target's events. Press and release read only the button and the state of input:
  // the point is the target's.
  void DispatchPress(const MouseTarget& target, const backend::MouseInput& input, TShiftState shift);
  void DispatchMove(const MouseTarget& target, TShiftState shift);
  void DispatchRelease(const MouseTarget& target, const backend::MouseInput& input, TShiftState shift);
  // Paints area (inside the client area and target) of the client area into target.
  void Compose(PixelBuffer& target, const TRect& area);
  // Fills area of target with the form's colour where the controls do not cover it.
  void FillBackground(PixelBuffer& target, const TRect& area);
  void CreateNativeHandle(TWinControl& control, bool focused);
  // Gives every visible native-window control its native window, the first in tab order the
  // focus.
  void CreateNativeHandles();
  // The designed layout (see ScaleToScreen) scaled to screen dots per inch.
  void LayOut(int screen);
  backend::FontSpec FontSpec() const;

  TFormHost& host_;
  std::string caption_;
  int left_ = 0;
  int top_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TColor color_ = clBtnFace;
  std::unique_ptr<TFont> font_;
  bool doubleBuffered_ = false;
  bool oldCreateOrder_ = false;
  int pixelsPerInch_ = backend::kDefaultPixelsPerInch;
  int textHeight_ = 13;

  // The layout as designed, before any scaling: kept by the first ScaleToScreen.
  struct DesignedLayout {
    int pixelsPerInch = backend::kDefaultPixelsPerInch;
    int clientWidth = 0;
    int clientHeight = 0;
    int fontHeight = 0;
    int textHeight = 0;
    std::vector<std::pair<TControl*, TRect>> bounds;
  };
  std::optional<DesignedLayout> designed_;

  std::vector<Child> controls_;  // creation order
  std::optional<backend::WindowId> window_;
  bool shown_ = false;
  bool destroying_ = false;
  TControl* capture_ = nullptr;      // holds the mouse from a left press to the left release
  DirtyRegion invalid_;              // what changed since the last present, in the client area
  std::exception_ptr paintFailure_;  // the first a painting raised since the last Update
};

template <class F>
void TForm::Guarded(TObject* sender, F&& call) {
  try {
    call();
  } catch (...) {
    host_.HandleException(sender);
  }
}
