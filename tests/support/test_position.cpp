// tests/support/test_position.cpp
#include "tests/support/test_position.h"

#include <fstream>

#include "frontend/frontend.h"
#include "position/position.h"

std::string setup_fen(const std::string& fen) {
    return printed_by([&] { load_fen(fen.c_str()); });
}

std::string position_fault_text() {
    const char* fault = position_fault();
    // The null that stands for a sound position becomes an empty text, since a std::string must
    // not be built from a null pointer.
    return fault ? fault : "";
}

std::string test_data_path(const std::string& name) { return std::string(TAVRENA_TEST_DATA_DIR) + "/" + name; }

std::vector<std::string> perft_fens() {
    std::vector<std::string> fens;
    std::ifstream file(test_data_path("perft.epd"));
    // Lines without a semicolon are skipped; a file that cannot be opened gives an empty list, not
    // an error.
    for (std::string line; std::getline(file, line);)
        if (line.find(';') != std::string::npos) fens.push_back(line.substr(0, line.find(';')));
    return fens;
}
