/*
 * Builds a live form from its description text. The text is parsed whole before the form is
 * touched, then the form's own properties are set, then each child object becomes a control, and
 * scaling comes last. Controls and form share one route for setting properties, which turns a bad
 * value or an unknown name into an error carrying the line and the object.
 */
#include "controls/description/FormDescription.h"

#include "controls/description/DescriptionClasses.h"
#include "controls/description/DescriptionParser.h"
#include "controls/description/DescriptionValues.h"

namespace {

// "Image1: TImage", or the class alone for an unnamed object.
std::string Describe(const DescriptionObject& object) {
  return object.name.empty() ? object.className : object.name + ": " + object.className;
}

// Sets one property through setter, turning a value error into a description error that
// names the object, the property and the line.
template <class Setter>
void SetProperty(const DescriptionObject& object, const DescriptionProperty& property, Setter&& setter) {
  // Stays false when no property has that name, which is reported apart from a bad value. Other
  // exception types pass through unchanged.
  bool known = false;
  try {
    known = setter();
  } catch (const DescriptionValueError& e) {
    // For Left on Image1 the message starts "property Left of Image1: TImage: ", followed by what
    // was expected.
    ThrowDescriptionError(property.line, "property " + property.name + " of " + Describe(object) + ": " + e.what());
  }
  if (!known) ThrowDescriptionError(property.line, Describe(object) + " has no property " + Quoted(property.name));
}

void ReadControl(TForm& form, const DescriptionObject& object, const PublishedBindings& published,
                 const BindContext& context) {
  const ControlClass* controlClass = FindControlClass(object.className);
  if (!controlClass) ThrowDescriptionError(object.line, "unknown class " + Quoted(object.className));
  // Nesting stops at one level: only the form holds objects. The error points at the first nested
  // one.
  if (!object.children.empty())
    ThrowDescriptionError(object.children.front().line, Describe(object) + " cannot hold other objects");
  // Stays null for an unnamed object, which is still created but stored in no member.
  const PublishedBindings::Member* member = nullptr;
  if (!object.name.empty()) {
    member = published.FindMember(object.name);
    if (!member) ThrowDescriptionError(object.line, "the form publishes no member " + Quoted(object.name));
    // Checked before the new control takes the name, so the search cannot find that control
    // itself.
    if (form.FindComponent(object.name))
      ThrowDescriptionError(object.line, "a second component named " + Quoted(object.name));
  }

  TControl* control = controlClass->create(form);
  control->Name = object.name;
  if (member && !member->store(form, control)) {
    // Null when the member's type is not a class the reader knows, hence the general wording.
    const ControlClass* memberClass = FindControlClass(*member->type);
    ThrowDescriptionError(object.line, "member " + object.name + " is a " +
                                           std::string(memberClass ? memberClass->name : "control of another class") +
                                           ", not a " + object.className);
  }
  control->Parent = &form;
  for (const DescriptionProperty& property : object.properties)
    SetProperty(object, property,
                [&] { return controlClass->setProperty(*control, property.name, property.value, context); });
}

}  // namespace

void ReadFormDescription(TForm& form, std::string_view text, const PublishedBindings& published) {
  const DescriptionObject root = ParseFormDescription(text);
  const BindContext context{form, published};
  form.Name = root.name;
  for (const DescriptionProperty& property : root.properties)
    SetProperty(root, property, [&] { return SetFormProperty(form, property.name, property.value, context); });
  for (const DescriptionObject& child : root.children) ReadControl(form, child, published, context);
  // Needs the design density and the bounds of all controls, so it follows every property.
  form.ScaleToScreen();
}
