// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs `seconds` of audio, as fast as it goes, through one processor with
// random automation every block, random block sizes up to the prepared size
// and the gain match toggled now and then. Checks that every block's output
// is finite, that the gain-match factor stays within 0.5 to 2 and that the
// resident memory does not grow after the first blocks; prints a summary and
// returns 1 if any check failed, else 0.
int soak (double seconds);
