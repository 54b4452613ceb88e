#pragma once
// Text as the XML parts of a workbook file carry it: escaped for XML, characters XML cannot hold
// written as _xHHHH_, numbers in their shortest exact form.
#include <string>
#include <string_view>

namespace excel::xlsx {

// Appends text escaped for an element or an attribute value.
void appendEscaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);
// Undoes the _xHHHH_ escapes of cell text.
std::string unescapeText(std::string_view text);
// The shortest text that reads back to the same double ("0.1", "1e+20").
std::string numberText(double value);
void appendNumber(std::string& out, double value);
// <tag>text</tag>, escaped, with xml:space="preserve" when blanks at either end or a line break
// would otherwise be lost.
void appendTextElement(std::string& out, std::string_view tag, std::string_view text);
// A quoted attribute: name="value" with a leading blank; tabs and line breaks as character references.
std::string attribute(std::string_view name, std::string_view value);

}  // namespace excel::xlsx
