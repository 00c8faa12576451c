// search/input_poll.cpp: which xboard input ends a running search, and the words
// of the protocol that the poll and the xboard loop both sort.
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "platform/input_buffer.h"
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

// The first four characters name two squares, as parse_move reads them.
bool looks_like_move(const char* word) {
    auto file = [](char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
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
