// tools/positions.cpp (tavrena-positions): the positions the evaluation
// network is trained on (tools/train-network.sh runs the whole chain), and
// opening lines to play the games they come from.
//
//   tavrena-positions openings COUNT SEED < LINES      COUNT opening lines on stdout
//   tavrena-positions games OUT GAMES... [--children N] the quiet positions of games
//   tavrena-positions walks OUT COUNT FENS...           positions a few moves away
//
// openings: each line is one of the input lines (moves in UCI notation from the
// start) with two to four random legal moves added, kept when the side to move
// has no capture that wins material and the static score is within a pawn.
//
// games: GAMES are files of tavrena-match --games lines (the result, then the
// moves, from "fen FEN" when the game started there). From each game it takes
// the quiet positions after the tenth ply, each once: not in check, no capture
// that wins material, the move played there no capture or promotion, no special
// ending, not near the fifty-move draw. With --children N, up to N positions one
// random quiet move away from each go with it. Lines are "FEN;result", the
// result 1 when White won, 0.5 drawn, 0 lost.
//
// walks: from each FEN (the first field of a line), COUNT walks of one to four
// random moves, captures taken half the time when there are any, as a search
// meets positions; each walk's end is written unless the side to move is in
// check.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"

namespace {

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The legal move written text (UCI notation) at the current position, as an
// index of the ply-0 list, or -1.
int find_move(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return -1;
    const int from = (text[0] - 'a' + 1) + 10 * (text[1] - '0' + 1), to = (text[2] - 'a' + 1) + 10 * (text[3] - '0' + 1);
    int promotion = 0;
    if (text.size() == 5) {
        const char* at = std::strchr("nbrq", text[4]);
        if (at == nullptr) return -1;
        promotion = static_cast<int>(at - "nbrq") + KNIGHT;
    }
    pos.ply = 0;
    generate_moves();
    for (int i = ply_start[0]; i < ply_start[1]; ++i) {
        const Move& m = move_stack[i];
        if (m.from != from || m.to != to || m.promotion != promotion) continue;
        make_move(i);
        pos.ply = 0;
        const bool legal = last_move_legal(2) != 0;
        unmake_move();
        pos.ply = 0;
        return legal ? i : -1;
    }
    return -1;
}

bool play(const std::string& text) {
    if (game_too_long()) return false;
    const int i = find_move(text);
    if (i < 0) return false;
    make_move(i);
    pos.ply = 0;
    return true;
}

std::string move_text(const Move& m) {
    std::string t;
    t += static_cast<char>('a' + m.from % 10 - 1);
    t += static_cast<char>('0' + m.from / 10 - 1);
    t += static_cast<char>('a' + m.to % 10 - 1);
    t += static_cast<char>('0' + m.to / 10 - 1);
    if (m.promotion != 0) t += "  nbrq"[m.promotion];
    return t;
}

// The current position in FEN, for another program to read (standard chess).
std::string fen_of_position() {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int code = pos.board[10 * (rank + 1) + file];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = " pnbrqk"[code < 0 ? -code : code];
            fen += code > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += pos.side_to_move == WHITE ? " w " : " b ";
    std::string castling;
    if (castling_right(WHITE, 0)) castling += 'K';
    if (castling_right(WHITE, 1)) castling += 'Q';
    if (castling_right(BLACK, 0)) castling += 'k';
    if (castling_right(BLACK, 1)) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    if (pos.ep_square != 0) {
        fen += ' ';
        fen += static_cast<char>('a' + pos.ep_square % 10 - 1);
        fen += static_cast<char>('0' + pos.ep_square / 10 - 1);
    } else {
        fen += " -";
    }
    return fen + " " + std::to_string(pos.fifty_move_counter) + " 1";
}

// The side to move has a capture that the exchange evaluator says wins material.
bool winning_capture() {
    pos.ply = 0;
    generate_captures();
    for (int i = ply_start[0]; i < ply_start[1]; ++i)
        if (static_exchange(move_stack[i].from, move_stack[i].to) > 0) return true;
    return false;
}

// The evaluation of the current position from White's view, run in full (not
// answered from the cache); false when a special ending or bare material
// answered it instead of the general terms.
bool general_score(std::int32_t* white_score) {
    eval_cache[static_cast<std::uint32_t>(pos.hash_key) & (EVAL_CACHE_ENTRIES - 1)].side = 0;
    const std::int32_t before = full_evaluations;
    const std::int32_t score = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    *white_score = pos.side_to_move == WHITE ? score : -score;
    return full_evaluations != before;
}

std::vector<std::string> legal_moves() {
    pos.ply = 0;
    generate_moves();
    std::vector<Move> list(move_stack.begin() + ply_start[0], move_stack.begin() + ply_start[1]);
    std::vector<std::string> legal;
    for (const Move& m : list)
        if (find_move(move_text(m)) >= 0) legal.push_back(move_text(m));
    return legal;
}

int make_openings(int count, unsigned seed) {
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(std::cin, line);) {
        const std::vector<std::string> words = words_of(line);
        if (!words.empty() && words[0][0] != '#') lines.push_back(words);
    }
    if (lines.empty()) return 2;
    std::srand(seed);
    int made = 0;
    while (made < count) {
        const std::vector<std::string>& base = lines[static_cast<std::size_t>(std::rand()) % lines.size()];
        new_game();
        bool ok = true;
        for (const std::string& m : base) ok = ok && play(m);
        std::string text;
        for (const std::string& m : base) text += (text.empty() ? "" : " ") + m;
        const int extra = 2 + std::rand() % 3;
        for (int k = 0; k < extra && ok; ++k) {
            const std::vector<std::string> legal = legal_moves();
            if (legal.empty()) ok = false;
            else {
                const std::string& m = legal[static_cast<std::size_t>(std::rand()) % legal.size()];
                ok = play(m);
                text += " " + m;
            }
        }
        std::int32_t score = 0;
        if (!ok || in_check(pos.side_to_move) || winning_capture() || !general_score(&score) || std::abs(score) > 100)
            continue;
        std::printf("%s\n", text.c_str());
        ++made;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Positions for the network's training.
// ---------------------------------------------------------------------------

// Positions a few random moves (1 to 4 plies, captures taken half the time
// when there are any) away from each FEN of the input, as a search meets them.
int write_walks(int argc, char** argv) {
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "tavrena-positions: cannot write %s\n", argv[2]);
        return 2;
    }
    const int count = std::atoi(argv[3]);
    long written = 0;
    std::srand(7);
    for (int a = 4; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::fprintf(stderr, "tavrena-positions: cannot read %s\n", argv[a]);
            return 2;
        }
        for (std::string line; std::getline(in, line);) {
            const std::string fen = line.substr(0, line.find(';'));
            for (int c = 0; c < count; ++c) {
                std::int32_t fifty = 0;
                if (!setup_read_fen(fen.c_str(), &fifty)) break;
                setup_fresh_history(fifty);
                pos.ply = 0;
                const int length = 1 + std::rand() % 4;
                bool ok = true;
                for (int k = 0; k < length && ok; ++k) {
                    const std::vector<std::string> legal = legal_moves();
                    if (legal.empty()) { ok = false; break; }
                    std::vector<std::string> takes;
                    for (const std::string& m : legal) {
                        const int to = (m[2] - 'a' + 1) + 10 * (m[3] - '0' + 1);
                        if (pos.board[to] != EMPTY) takes.push_back(m);
                    }
                    const std::vector<std::string>& from = (!takes.empty() && std::rand() % 2) ? takes : legal;
                    ok = play(from[static_cast<std::size_t>(std::rand()) % from.size()]);
                }
                if (!ok || in_check(pos.side_to_move)) continue;
                std::fprintf(out, "%s\n", fen_of_position().c_str());
                ++written;
            }
        }
    }
    std::fclose(out);
    std::fprintf(stderr, "%ld positions\n", written);
    return 0;
}

int write_positions(int argc, char** argv) {
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "tavrena-positions: cannot write %s\n", argv[2]);
        return 2;
    }
    std::unordered_set<std::uint64_t> seen;
    long games = 0, written = 0;
    int children = 0;
    for (int a = 3; a < argc; ++a) {
        if (std::strcmp(argv[a], "--children") == 0 && a + 1 < argc) {
            children = std::atoi(argv[++a]);
            continue;
        }
        std::ifstream in(argv[a]);
        if (!in) {
            std::fprintf(stderr, "tavrena-positions: cannot read %s\n", argv[a]);
            return 2;
        }
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> w = words_of(line);
            std::size_t r = 0, f = 0, m = 0;
            for (std::size_t i = 0; i < w.size(); ++i) {
                if (w[i] == "result" && r == 0) r = i + 1;
                if (w[i] == "fen" && f == 0) f = i + 1;
                if (w[i] == "moves") m = i + 1;
            }
            if (r == 0 || m == 0 || r >= w.size()) continue;
            // A game lost by a fault says nothing about its positions.
            if (line.find("lost_on_time") != std::string::npos || line.find("illegal") != std::string::npos ||
                line.find("did_not") != std::string::npos || line.find("ended") != std::string::npos)
                continue;
            const char* result = w[r] == "1-0" ? "1" : w[r] == "0-1" ? "0" : "0.5";
            new_game();
            if (f != 0 && f < m) {
                std::string fen;
                for (std::size_t i = f; i + 1 < m; ++i) fen += (i > f ? " " : "") + w[i];
                if (!try_load_fen(fen.c_str())) continue;
            }
            ++games;
            for (std::size_t i = m; i < w.size(); ++i) {
                const int index = find_move(w[i]);
                if (index < 0) break;
                const Move next = move_stack[index];
                std::int32_t score = 0;
                if (i - m >= 10 && next.captured == 0 && next.promotion == 0 && pos.fifty_move_counter < 80 &&
                    !in_check(pos.side_to_move) && !winning_capture() && general_score(&score) &&
                    std::abs(score) < 1500 && seen.insert(pos.hash_key).second) {
                    std::fprintf(out, "%s;%s\n", fen_of_position().c_str(), result);
                    ++written;
                    // Positions one random move away, as a search meets them.
                    for (int c = 0; c < children; ++c) {
                        const std::vector<std::string> legal = legal_moves();
                        if (legal.empty()) break;
                        const int k = find_move(legal[static_cast<std::size_t>(std::rand()) % legal.size()]);
                        if (k < 0 || move_stack[k].captured != 0) continue;
                        make_move(k);
                        pos.ply = 0;
                        std::int32_t child = 0;
                        if (!in_check(pos.side_to_move) && !winning_capture() && general_score(&child) &&
                            std::abs(child) < 1500 && seen.insert(pos.hash_key).second) {
                            std::fprintf(out, "%s;%s\n", fen_of_position().c_str(), result);
                            ++written;
                        }
                        unmake_move();
                        pos.ply = 0;
                    }
                }
                if (!play(w[i])) break;
            }
        }
    }
    std::fclose(out);
    std::fprintf(stderr, "%ld games, %ld positions\n", games, written);
    return 0;
}


}  // namespace

int main(int argc, char** argv) {
    allocate_hash_tables();
    new_game();
    if (argc >= 4 && std::strcmp(argv[1], "openings") == 0)
        return make_openings(std::atoi(argv[2]), static_cast<unsigned>(std::atoi(argv[3])));
    if (argc >= 5 && std::strcmp(argv[1], "walks") == 0) return write_walks(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "games") == 0) return write_positions(argc, argv);
    std::fprintf(stderr, "usage: tavrena-positions openings COUNT SEED < LINES\n"
                         "       tavrena-positions games OUT GAMES... [--children N]\n"
                         "       tavrena-positions walks OUT COUNT FENS...\n");
    return 2;
}
