// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// Something the tool cannot do with what it was given: reported on one line,
// exit code 1.
struct ToolError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
