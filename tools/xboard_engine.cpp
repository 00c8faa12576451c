// tools/xboard_engine.cpp
#include "tools/xboard_engine.h"

#include <cstdio>
#include <sstream>

std::vector<XboardFeature> xboard_features(const std::string& line) {
    std::vector<XboardFeature> features;
    if (line.compare(0, 8, "feature ") != 0) return features;
    std::size_t at = 8;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t eq = line.find('=', at);
        if (at >= line.size() || eq == std::string::npos) break;
        XboardFeature f;
        f.name = line.substr(at, eq - at);
        at = eq + 1;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            const std::size_t end = close == std::string::npos ? line.size() : close;
            f.value = line.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            const std::size_t end = line.find(' ', at);
            f.value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        features.push_back(f);
    }
    return features;
}

XboardReply xboard_reply(const std::string& line, bool white_to_move, std::string& move) {
    if (line.compare(0, 12, "Illegal move") == 0) return XBOARD_REFUSED;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "resign") return XBOARD_RESIGN;
    if (word != "move" || !(in >> move)) return XBOARD_OTHER;
    const char* rank = white_to_move ? "1" : "8";
    if (move == "O-O" || move == "0-0")
        move = std::string("e") + rank + "g" + rank;
    else if (move == "O-O-O" || move == "0-0-0")
        move = std::string("e") + rank + "c" + rank;
    else if (move.size() == 5 && move[4] >= 'A' && move[4] <= 'Z')
        move[4] = static_cast<char>(move[4] - 'A' + 'a');
    return XBOARD_MOVE;
}

std::string xboard_level(long long base_ms, long long increment_ms) {
    const long long seconds = base_ms < 1500 ? 1 : (base_ms + 500) / 1000;
    char increment[32];
    std::snprintf(increment, sizeof increment, "%lld.%03lld", increment_ms / 1000, increment_ms % 1000);
    std::string inc = increment;
    while (inc.back() == '0') inc.pop_back();  // 0.050 is said 0.05, 2.000 is said 2
    if (inc.back() == '.') inc.pop_back();
    char text[96];
    std::snprintf(text, sizeof text, "level 0 %lld:%02lld %s\n", seconds / 60, seconds % 60, inc.c_str());
    return text;
}
