// tests/support/test_position.h: small helpers the unit tests share.
#pragma once
#include <string>
#include <vector>

// Sets up a FEN position (load_fen) and returns what load_fen printed.
std::string setup_fen(const std::string& fen);
// Runs fn with standard output captured; returns what it printed.
template <typename Fn>
std::string printed_by(Fn fn);
// The invariant checker's verdict as text: "" when sound.
std::string position_fault_text();
// Where the test data of the tree lives (tests/data: perft figures).
std::string test_data_path(const std::string& name);
// The positions of tests/data/perft.epd, each FEN without its counts.
std::vector<std::string> perft_fens();

#include <cstdio>
#include <gtest/gtest.h>
template <typename Fn>
std::string printed_by(Fn fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
