#pragma once
#include <memory>
#include <string>

#include "Platform/Gfx/TextRender.h"

// A face of an installed font matched through fontconfig and drawn with FreeType; null when no
// installed font can be opened. Used by TextRender's face cache only.
std::shared_ptr<TFontFace> CreateFreeTypeFace(const std::string& name, int height, TFontStyles style);

// The fontconfig family names tried, in order, for a face name the module uses.
std::vector<std::string> SubstituteFamilies(const std::string& name);
