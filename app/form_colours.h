#pragma once

namespace mb {

// The colours the form writes its values in: bright white on blue.
inline constexpr int kFormForeground = 15;
inline constexpr int kFormBackground = 1;

}  // namespace mb
