// A property table with a fault the compiler must refuse, picked by the macro defined:
// ONE_ENTRY_TOO_FEW (an array sized by hand, one entry longer than its entries) or
// NAME_TWICE. Built only by the tests in ../CMakeLists.txt, which expect the refusal.

#include <array>

#include "controls/Image.h"
#include "controls/description/PropertyTable.h"

namespace {

using V = const DescriptionValue&;
using C = const BindContext&;

#if defined(ONE_ENTRY_TOO_FEW)
constexpr std::array<PropertyEntry<TImage>, 3> kImageProperties{{
    {"Stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
    {"Transparent", [](TImage& t, V v, C) { t.Transparent = AsBoolean(v); }},
}};
#elif defined(NAME_TWICE)
constexpr std::array<PropertyEntry<TImage>, 2> kImageProperties{{
    {"Stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
    {"stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
}};
#endif

}  // namespace

const ControlClass kImageClass = Registered<TImage, kImageProperties>("TImage");
