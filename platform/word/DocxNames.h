#pragma once
// Names of the document file format shared by its reader and writer.
#include <string_view>

namespace word::docx {

inline constexpr std::string_view kOfficeDocumentRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kImageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kSettingsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view kVbaRel = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";

inline constexpr std::string_view kCanvasUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";
inline constexpr std::string_view kShapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

inline constexpr double kEmuPerPoint = 12700;

// Where known children go among a properties element's children, by the schema's sequence.
int runPropertyOrder(std::string_view name);
int paragraphPropertyOrder(std::string_view name);
int cellPropertyOrder(std::string_view name);

}  // namespace word::docx
