#pragma once
// Forms built from data. A form class keeps its layout in a form description: text of nested
//
//   object Form1: TForm1
//     Caption = 'Demo'
//     Font.Height = -11
//     OnCreate = FormCreate
//     object Image1: TImage
//       Left = 8
//       OnMouseDown = Image1MouseDown
//     end
//   end
//
// blocks, compiled into the program (embed_text). The reader creates each control by its class
// name (the classes it knows are listed in DescriptionClasses.cpp), sets properties by name,
// stores each control in the form member of its name and binds events to the handlers of the
// given names, all through the table the form class publishes (PublishedTable.h).
//
// Anything the reader cannot place (an unknown class, property, member or handler name, a
// value or handler of the wrong type, a syntax error) raises EFormDescriptionError naming it
// and its line.

#include <string_view>

#include "base/Exception.h"
#include "controls/Form.h"
#include "controls/description/PublishedTable.h"

// Builds form from text: sets the form's properties, creates its controls (owned by the form,
// on the form) and binds members and events through published. Then scales the layout from
// the density it was designed for (PixelsPerInch, 96 when the text does not say) to the
// screen's (TForm::ScaleToScreen), so that OnCreate finds it laid out for the screen.
void ReadFormDescription(TForm& form, std::string_view text, const PublishedBindings& published);

// Builds a form of class F from F::Description() (its form description) through
// F::Published() (its published table).
template <class F>
void InitializeForm(F& form) {
  ReadFormDescription(form, F::Description(), F::Published().Bindings());
}
