// Comparisons of the engine's wide texts: class names and window titles
// ignore letter case as the platform pairs letters, program paths are
// searched case-sensitively.
#pragma once

namespace zemrick {

// Equal without regard to letter case, by the platform's comparison.
bool EqualIgnoringCase(const char16_t* a, const char16_t* b);
// Whether needle occurs anywhere inside text, letter case significant.
bool ContainsText(const char16_t* text, const char16_t* needle);

}  // namespace zemrick
