// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

// Corrections to the plug-in description (dsp.ttl) that JUCE 7's LV2 wrapper
// writes, applied after the framework has written it:
//
// - the labels of a discrete parameter (lv2:scalePoint) move from normalised
//   positions to the values hosts exchange, the parameter's own range
//   (a choice of four is labelled at 0, 1, 2, 3, not 0, 0.333, 0.667, 1);
// - the maker's address becomes a mailto: IRI instead of a relative one that
//   hosts resolve as a file path;
// - the plug-in is filed under its LV2 class, lv2:DynamicsPlugin, and names
//   its licence; the maintainer and the release move to a doap:Project of
//   their own, which the plug-in names with lv2:project (typed a project
//   itself, hosts would show the project's class as the plug-in's);
// - the manifest loses the preset the framework writes for its single
//   program, which selects program 0 and changes no value.
//
// Applying either to its own result changes nothing.
namespace Lv2Description
{
struct UnexpectedText : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Throws UnexpectedText when the text is not shaped as the framework writes it.
std::string correct (const std::string& dspTtl, const std::string& licenseIri);

std::string withoutProgramPresets (const std::string& manifestTtl);
} // namespace Lv2Description
