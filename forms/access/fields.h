#pragma once
// The layer's interface fields are the run-time's fixed-width, blank-padded texts.
#include "platform/runtime/text.h"

namespace forms::access {

template <std::size_t N>
using Text = platform::runtime::Text<N>;
using platform::runtime::joined;

}  // namespace forms::access
