// SPDX-License-Identifier: GPL-3.0-or-later
// Included (not once: it holds only pragmas) by each stage kernel's unit,
// inside its GCC push_options region, before the kernel's definition.
//
// GCC's straight-line vectoriser packs the two channels' crossover and gain
// recursions into shared registers and then pays in shuffles and spills on
// their critical paths: a quarter slower than the kernel as written, which
// vectorises across the detector's bands itself.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC optimize("no-tree-slp-vectorize")
#endif
