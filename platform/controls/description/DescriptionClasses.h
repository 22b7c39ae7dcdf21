#pragma once
// What the form-description reader may create and set: the control classes by name, and each
// class's properties by name.

#include <string_view>
#include <typeinfo>

#include "controls/Form.h"
#include "controls/description/DescriptionParser.h"
#include "controls/description/PublishedTable.h"

// Where event properties find their handlers.
struct BindContext {
  TForm& form;
  const PublishedBindings& published;
};

// Each returns false when the class has no property of that name, and raises
// DescriptionValueError when the value does not suit the property.
bool SetFormProperty(TForm& form, std::string_view name, const DescriptionValue& value, const BindContext& context);

struct ControlClass {
  std::string_view name;
  const std::type_info& type;
  // A new control owned by form (not yet on it).
  TControl* (*create)(TForm& form);
  bool (*setProperty)(TControl& control, std::string_view name, const DescriptionValue& value,
                      const BindContext& context);
};

// The registered control class of that name, or null.
const ControlClass* FindControlClass(std::string_view name);
// The registered control class of that type, or null.
const ControlClass* FindControlClass(const std::type_info& type);
