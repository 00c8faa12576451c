// search/input_poll.cpp: which input ends a running search, under xboard and
// under UCI, and the words of the protocol that the poll and the xboard loop
// both sort.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/input_buffer.h"
#include "platform/platform.h"
#include "search/search.h"

bool exit_seen_in_analysis = false;

namespace {

bool is_one_of(const char* word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

}  // namespace

// The first blank-separated word of text into word (bounded); returns the text
// after it. word is empty when the text holds no word.
const char* first_word(const char* text, char* word, int size) {
    while (*text == ' ' || *text == '\t') ++text;
    int length = 0;
    for (; *text && !std::isspace(static_cast<unsigned char>(*text)); ++text)
        if (length < size - 1) word[length++] = *text;
    word[length] = '\0';
    return text;
}

// Commands that do nothing at all in this engine: thinking output is always on,
// draw offers and ratings are not used.
bool is_no_op(const char* word) {
    return is_one_of(word, {"accepted", "rejected", "xboard", "post", "nopost", ".", "pause", "draw", "rating",
                            "resume", "?", "computer", "random"});
}

// The first four characters name two squares, as parse_move reads them; in
// Chess960 castling as O-O or O-O-O is a move too.
bool looks_like_move(const char* word) {
    auto file = [](char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (chess960 && (std::strcmp(word, "O-O") == 0 || std::strcmp(word, "O-O-O") == 0)) return true;
    return std::strlen(word) >= 4 && file(word[0]) && rank(word[1]) && file(word[2]) && rank(word[3]);
}

// Lines that change the game or the mode: a running search must end so that the
// loop handles them in turn.
bool changes_game(const char* word) {
    return is_one_of(word, {"new", "setboard", "undo", "remove", "force", "result", "go", "playother", "white",
                            "black", "analyze", "quit"}) ||
           looks_like_move(word);
}

bool xboard_input_stops_search() {
    input_fill_now();
    // The interface has gone, or it floods the engine with lines: nothing more
    // can be taken in, so the search makes room by ending.
    if (input_source_ended() || input_buffer_full()) return true;
    char line[XBOARD_LINE_SIZE], word[XBOARD_LINE_SIZE];
    int offset = 0;
    for (int next; (next = input_peek_line(offset, line, XBOARD_LINE_SIZE)) >= 0;) {
        // A ponder search gives way to whatever the interface says.
        if (pondering) return true;
        first_word(line, word, XBOARD_LINE_SIZE);
        if (std::strcmp(word, "exit") == 0 || std::strcmp(word, "?") == 0) {
            // Stop now (move now, or leave the analysis); the line is used up here.
            if (word[0] == 'e' && analyze_mode) exit_seen_in_analysis = true;
            input_drop_line(offset);
            return true;
        }
        if (changes_game(word)) return true;
        if (word[0] == '\0' || is_no_op(word)) {
            input_drop_line(offset);  // nothing to do for it, now or later
            continue;
        }
        offset = next;  // handled in its turn once the search is over
    }
    return false;
}

bool uci_searching = false;
bool uci_ponder_search = false;
bool uci_stop_seen = false;
bool uci_quit_seen = false;
bool uci_ponderhit_seen = false;
std::int32_t uci_ponder_budget_ms = 0;

bool uci_urgent_input() {
    if (input_source_ended() || input_buffer_full()) return true;
    constexpr int PEEK_SIZE = 64;  // enough of a waiting line to know its command
    char line[PEEK_SIZE], word[PEEK_SIZE];
    int offset = 0;
    for (int next; (next = input_peek_line(offset, line, PEEK_SIZE)) >= 0;) {
        // A word cut off by the end of what was copied may be no command at all.
        if (*first_word(line, word, PEEK_SIZE) == '\0' && std::strlen(line) == PEEK_SIZE - 1) word[0] = '\0';
        if (std::strcmp(word, "isready") == 0) {
            input_drop_line(offset);
            std::printf("readyok\n");
            std::fflush(stdout);
        } else if (std::strcmp(word, "stop") == 0 || std::strcmp(word, "quit") == 0) {
            input_drop_line(offset);
            (word[0] == 's' ? uci_stop_seen : uci_quit_seen) = true;
            return true;
        } else if (std::strcmp(word, "ponderhit") == 0) {
            input_drop_line(offset);
            if (!uci_ponder_search) continue;  // only a ponder search waits for it
            uci_ponderhit_seen = true;
            if (!uci_searching) return true;  // the ponder search had already ended
            if (pondering) {
                // The expected move was played: a normal search on the clock from now.
                pondering = 0;
                search_time_ms = uci_ponder_budget_ms;
                search_start_ms = now_ms();
                deadline_ms = static_cast<std::int32_t>(static_cast<std::uint32_t>(search_start_ms) +
                                                        static_cast<std::uint32_t>(search_time_ms));
            }
        } else {
            offset = next;  // handled in its turn once the search is over
        }
    }
    return false;
}

bool uci_input_stops_search() {
    input_fill_now();
    return uci_urgent_input();
}
