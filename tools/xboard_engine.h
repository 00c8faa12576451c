// tools/xboard_engine.h: the referee's reading and writing of the xboard
// protocol's lines, apart from the pipes, so that the tests can feed it text.
// The referee speaks coordinate notation (e2e4, e7e8q, castling as the king's
// two-square move), which is xboard's as well as UCI's for standard chess.
#pragma once
#include <string>
#include <vector>

struct XboardFeature {
    std::string name, value;  // the value without its double quotes
};

// The name=value pairs of a "feature" line, in order; a quoted value may hold
// blanks. Empty for any other line.
std::vector<XboardFeature> xboard_features(const std::string& line);

// What an engine's line says while the referee waits for its move.
enum XboardReply {
    XBOARD_OTHER,    // thinking, a comment, an error, a result claim: read on
    XBOARD_MOVE,     // "move X"
    XBOARD_RESIGN,   // "resign"
    XBOARD_REFUSED,  // "Illegal move...": it rejected a move it was sent
};
// The kind of line; for XBOARD_MOVE the move in move, turned into the referee's
// notation ("O-O" and "O-O-O" become the king's move for the side to move,
// white_to_move; a capital promotion letter becomes small).
XboardReply xboard_reply(const std::string& line, bool white_to_move, std::string& move);

// The "level" command for a clock of base_ms and increment_ms a move: base in
// whole seconds (at least one, since some engines read 0 as no limit), the
// increment in seconds with its fraction ("level 0 0:05 0.05\n").
std::string xboard_level(long long base_ms, long long increment_ms);
