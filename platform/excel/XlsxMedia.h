#pragma once
// Pictures as a workbook file's media parts: the codecs every Office file shares.
#include "platform/ooxml/Media.h"

namespace excel::xlsx {

using ooxml::decodePicture;
using ooxml::encodePng;
using ooxml::pictureExtension;

}  // namespace excel::xlsx
