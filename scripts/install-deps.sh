#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, with apt, what building Kelvo Engine and its tests needs on Debian 12,
# and with --tests also what running the tests needs.
# Does nothing when everything is already there; waits while another apt or
# dpkg holds the package manager (scripts/apt.sh).
set -euo pipefail
source "$(dirname "$0")/apt.sh"

packages=(
    g++ cmake ninja-build pkg-config ccache  # toolchain
    juce-modules-source                   # JUCE 7 with its system libraries
    libgtest-dev libbenchmark-dev         # tests and benchmarks
    lilv-utils liblilv-dev                # lv2info and lilv, to read the LV2 bundle as hosts do
    lv2-dev sordi                         # lv2_validate, to check it against the LV2 vocabularies
    xvfb openbox xdotool imagemagick x11-apps  # the editor in a real window
    fonts-dejavu-core                     # the fallback typeface: check marks in menus
    clang libclang-rt-14-dev              # sanitizers and libFuzzer
    libjack-jackd2-dev jackd2             # JACK in the Standalone app, and a server to test it
    libexpat1-dev                         # the state fuzzer's XML judge
    dpkg-dev                              # dpkg-shlibdeps: the packages' Depends
)
# Only running the tests needs these: --tests adds them.
test_packages=(
    ardour                                # the LV2 in a real DAW, driven headless
    lintian                               # the .deb checked as Debian checks packages
)
[ "${1:-}" = --tests ] && packages+=("${test_packages[@]}")

apt_install "${packages[@]}"
