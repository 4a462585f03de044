// The one place where the bitmap wrapper turns a failing imaging-kit call into its answer.
#pragma once

#include <functional>

// Runs one kit call; answers false when it throws imk_Error or runs out of memory. Kit failures
// are the wrapper's answers (false, null, 1), never exceptions.
bool img_KitCall(const std::function<void()>& call);
