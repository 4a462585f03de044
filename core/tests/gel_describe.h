// Describes a primitive list as text for the graphic-element tests: "m(1,2)", "l(1,2 3,4)",
// "z(...)", "f(1)", "b(<bytes>)", and groups as "c[child child]".
#pragma once

#include <string>

class gel_PrimitiveCommand;

std::string GelNumber(float value);
std::string GelDescribe(const gel_PrimitiveCommand* primitive);
