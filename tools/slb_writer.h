#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/screen_image.h"

namespace mb {

// Builds a whole library: header, one record per screen in order, then the directory, so that
// screen i of `screens` is ScreenNumber i + 1. Each plane takes its smallest method. Fails (false,
// with a reason naming the screen) when a screen breaks a limit of the format.
bool BuildLibrary(const std::vector<ScreenImage>& screens, std::vector<uint8_t>& library,
                  std::string& error);

// Checks one screen against the format's limits (size, position, planes, palette codes).
bool CheckScreenImage(const ScreenImage& screen, std::string& error);

}  // namespace mb
