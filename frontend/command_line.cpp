// frontend/command_line.cpp: the program's options, one table of them, and the one
// reader that applies the same rules to all of them.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"

std::int32_t command_line_hash_mib = HASH_DEFAULT_MIB;
const char* command_line_book_file = nullptr;
std::int32_t command_line_book_seed = BOOK_SEED_NONE;
std::int32_t command_line_elo = ELO_NONE;
std::int32_t command_line_elo_seed = BOOK_SEED_NONE;
std::int32_t command_line_network = 0;
const char* command_line_eval_file = nullptr;
std::int32_t command_line_bench = BENCH_NONE;

namespace {

// What an option does with the argument after it (or after its '=').
enum class OptionKind {
    HELP,     // no value: print the usage, exit 0
    VERSION,  // no value: print the version line, exit 0
    INTEGER,  // a decimal number within [minimum, maximum], into *integer
    TEXT,     // any non-empty text (a file name), into *text
    FLAG,     // no value: *integer = 1
};

struct CommandLineOption {
    const char* name;          // "--hash"
    const char* alias;         // a second spelling ("-h"), or nullptr
    OptionKind kind;
    const char* value_name;    // the value in the usage ("N", "FILE"); nullptr without one
    std::int32_t* integer;     // INTEGER: the setting it writes
    const char** text;         // TEXT: the setting it writes
    std::int32_t minimum, maximum;   // INTEGER: the values allowed
    std::int32_t default_integer;    // INTEGER: the value without the option
    const char* meaning;       // the usage's description
    const char* default_text;  // the default in words; nullptr: default_integer (nothing for HELP, VERSION)
};

// One row an option. The usage lists them in this order.
constexpr std::array<CommandLineOption, 9> OPTIONS = {{
    {"--hash", nullptr, OptionKind::INTEGER, "N", &command_line_hash_mib, nullptr, HASH_MIN_MIB, HASH_MAX_MIB,
     HASH_DEFAULT_MIB,
     "MiB of the transposition table", nullptr},
    {"--book", nullptr, OptionKind::TEXT, "FILE", nullptr, &command_line_book_file, 0, 0, 0,
     "opening book file (Polyglot format)", "none"},
    {"--book-seed", nullptr, OptionKind::INTEGER, "N", &command_line_book_seed, nullptr, 0, 2147483647,
     BOOK_SEED_NONE, "seed of the book's random choice", "0, a seed from the clock"},
    // The strength of play (search/strength.cpp).
    {"--elo", nullptr, OptionKind::INTEGER, "N", &command_line_elo, nullptr, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX,
     ELO_NONE, "play at this strength in Elo", "full strength"},
    {"--elo-seed", nullptr, OptionKind::INTEGER, "N", &command_line_elo_seed, nullptr, 0, 2147483647,
     BOOK_SEED_NONE, "seed of the random part of a strength's play", "0, a seed from the clock"},
    // The evaluation (eval/network.cpp).
    {"--network", nullptr, OptionKind::FLAG, nullptr, &command_line_network, nullptr, 0, 1, 0,
     "evaluate with the trained network at full strength", nullptr},
    {"--eval-file", nullptr, OptionKind::TEXT, "FILE", nullptr, &command_line_eval_file, 0, 0, 0,
     "network file to evaluate with (implies --network)", "the built-in network"},
    {"--help", "-h", OptionKind::HELP, nullptr, nullptr, nullptr, 0, 0, 0, "print this help and exit", nullptr},
    {"--version", nullptr, OptionKind::VERSION, nullptr, nullptr, nullptr, 0, 0, 0,
     "print the version and exit", nullptr},
}};

constexpr int EXIT_USAGE = 2;      // the command line was wrong
constexpr int EXIT_NO_MEMORY = 1;  // as when the tables of the first game cannot be had

// The program's name as the user typed it, without directories or ".exe"
// (argv[0] is "build/release/tavrena" or "C:\\Games\\tavrena64.exe").
constexpr char DEFAULT_PROGRAM_NAME[] = "tavrena";
char program_name[64];

void set_program_name(const char* argv0) {
    std::snprintf(program_name, sizeof program_name, "%s", DEFAULT_PROGRAM_NAME);
    if (argv0 == nullptr) return;
    const char* base = argv0;
    for (const char* c = argv0; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    std::size_t length = std::strlen(base);
    if (length > 4 && (std::strcmp(base + length - 4, ".exe") == 0 || std::strcmp(base + length - 4, ".EXE") == 0))
        length -= 4;
    if (length == 0) return;
    if (length >= sizeof program_name) length = sizeof program_name - 1;
    std::memcpy(program_name, base, length);
    program_name[length] = '\0';
}

// The option's left column in the usage: "-h, --help" or "--hash N".
void option_column(const CommandLineOption& option, char* buf, std::size_t size) {
    std::snprintf(buf, size, "%s%s%s%s%s", option.alias ? option.alias : "", option.alias ? ", " : "",
                  option.name, option.value_name ? " " : "", option.value_name ? option.value_name : "");
}

constexpr int USAGE_WIDTH = 79;  // columns of a terminal line, less one

// "  COLUMN  TEXT", the text broken into lines of USAGE_WIDTH columns, each
// continuation under the first: before a parenthesis when one fits, else at a blank.
void print_usage_row(const char* column, int width, const char* text) {
    const int indent = 2 + width + 2, room = USAGE_WIDTH - indent;
    std::printf("  %-*s  ", width, column);
    for (;;) {
        int length = static_cast<int>(std::strlen(text));
        if (length > room) {
            int cut = room, blank = 0;
            while (cut > 0 && !(text[cut] == ' ' && text[cut + 1] == '(')) {
                if (blank == 0 && text[cut] == ' ') blank = cut;
                --cut;
            }
            if (cut == 0) cut = blank;
            if (cut > 0) length = cut;
        }
        std::printf("%.*s\n", length, text);
        text += length;
        while (*text == ' ') ++text;
        if (*text == '\0') return;
        std::printf("%*s", indent, "");
    }
}

void print_usage() {
    std::printf("Usage: %s [OPTION]... [bench [DEPTH]]\n", program_name);
    std::printf("Chess engine for the text console and for chess interfaces (xboard, UCI).\n\n");
    std::printf("Options:\n");
    int width = 0;
    char column[48];
    for (const CommandLineOption& option : OPTIONS) {
        option_column(option, column, sizeof column);
        const int length = static_cast<int>(std::strlen(column));
        if (length > width) width = length;
    }
    for (const CommandLineOption& option : OPTIONS) {
        option_column(option, column, sizeof column);
        char text[160];
        if (option.kind == OptionKind::INTEGER && option.default_text)
            std::snprintf(text, sizeof text, "%s (%d to %d; default: %s)", option.meaning, option.minimum,
                          option.maximum, option.default_text);
        else if (option.kind == OptionKind::INTEGER)
            std::snprintf(text, sizeof text, "%s (%d to %d; default %d)", option.meaning, option.minimum,
                          option.maximum, option.default_integer);
        else if (option.default_text)
            std::snprintf(text, sizeof text, "%s; default: %s", option.meaning, option.default_text);
        else
            std::snprintf(text, sizeof text, "%s", option.meaning);
        print_usage_row(column, width, text);
    }
    std::printf("A value follows its option as the next argument or after '=' (--hash=64).\n\n");
    std::printf("The program starts the console game at the prompt \"Su jugada: \" (Spanish; its\n");
    std::printf("command \"help\" lists the others). A chess interface enters the xboard protocol\n");
    std::printf("by sending \"xboard\", or UCI by sending \"uci\". The options hold in every mode.\n");
    std::printf("With \"bench\" it searches a fixed list of positions to DEPTH plies (default %d)\n",
                BENCH_DEFAULT_DEPTH);
    std::printf("and prints the node count and the speed, the last line \"N nodes M nps\".\n");
    std::printf("%s\n", platform_guide_line());
}

// A mistake: one line naming it (printf-style), the hint, exit status 2.
[[gnu::format(printf, 1, 2)]] int refuse(const char* format, ...) {
    std::fprintf(stderr, "%s: ", program_name);
    va_list values;
    va_start(values, format);
    std::vfprintf(stderr, format, values);
    va_end(values);
    std::fprintf(stderr, "\nTry '%s --help' for more information.\n", program_name);
    std::fflush(stderr);
    return EXIT_USAGE;
}

// The row whose name or alias is exactly word (length bytes of it), or nullptr.
const CommandLineOption* find_option(const char* word, std::size_t length) {
    for (const CommandLineOption& option : OPTIONS) {
        for (const char* spelling : {option.name, option.alias})
            if (spelling && std::strlen(spelling) == length && std::strncmp(word, spelling, length) == 0)
                return &option;
    }
    return nullptr;
}

enum class NumberRead { OK, NOT_A_NUMBER, OUT_OF_RANGE };

// A decimal integer with an optional sign and nothing else around it.
NumberRead read_number(const char* text, std::int32_t minimum, std::int32_t maximum, std::int32_t& value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p == '\0') return NumberRead::NOT_A_NUMBER;
    // Past this the number is out of any 32-bit range: it stops growing, and the
    // digits after it are still checked.
    constexpr std::int64_t CAP = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    bool too_large = false;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return NumberRead::NOT_A_NUMBER;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > CAP) {
            too_large = true;
            magnitude = CAP;
        }
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (too_large || signed_value < minimum || signed_value > maximum) return NumberRead::OUT_OF_RANGE;
    value = static_cast<std::int32_t>(signed_value);
    return NumberRead::OK;
}

// Stores value (the option's argument) in the option's setting; 0 or the exit status.
int apply_value(const CommandLineOption& option, const char* value) {
    if (option.kind == OptionKind::TEXT) {
        *option.text = value;
        return 0;
    }
    std::int32_t number = 0;
    switch (read_number(value, option.minimum, option.maximum, number)) {
    case NumberRead::OK:
        *option.integer = number;
        return 0;
    case NumberRead::NOT_A_NUMBER:
        return refuse("%s: '%s' is not a number", option.name, value);
    case NumberRead::OUT_OF_RANGE:
        break;
    }
    return refuse("%s: %s is out of range (%d to %d)", option.name, value, option.minimum, option.maximum);
}

}  // namespace

int read_command_line(int argc, const char* const* argv) {
    set_program_name(argc > 0 ? argv[0] : nullptr);
    for (const CommandLineOption& option : OPTIONS) {
        if (option.integer) *option.integer = option.default_integer;
        if (option.text) *option.text = nullptr;
    }
    command_line_bench = BENCH_NONE;
    bool options_ended = false;  // after "--" every argument is an operand
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // 1. Operands: "bench" and its depth, nothing else.
        if (options_ended || word[0] != '-' || word[1] == '\0') {
            if (std::strcmp(word, "bench") != 0 || command_line_bench != BENCH_NONE)
                return refuse("unexpected argument '%s'", word);
            command_line_bench = BENCH_DEFAULT_DEPTH;
            if (i + 1 < argc) {
                std::int32_t depth = 0;
                if (read_number(argv[i + 1], 1, MAX_PLY - 1, depth) != NumberRead::OK)
                    return refuse("bench: the depth '%s' is not a number from 1 to %d", argv[i + 1], MAX_PLY - 1);
                command_line_bench = depth;
                ++i;
            }
            if (i + 1 < argc) return refuse("unexpected argument '%s'", argv[i + 1]);
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            options_ended = true;
            continue;
        }
        // 2. The option, and a value joined to it by '='.
        const char* equals = std::strchr(word, '=');
        const int name_length = static_cast<int>(equals ? equals - word : std::strlen(word));
        const CommandLineOption* option = find_option(word, static_cast<std::size_t>(name_length));
        if (option == nullptr) return refuse("unknown option '%.*s'", name_length, word);
        // 3. Options without a value act at once.
        if (option->value_name == nullptr) {
            if (equals) return refuse("option '%s' takes no value", option->name);
            if (option->kind == OptionKind::FLAG) {
                *option->integer = 1;
                continue;
            }
            if (option->kind == OptionKind::HELP) print_usage();
            else std::printf("%s %s\n", ENGINE_NAME, ENGINE_VERSION);
            std::fflush(stdout);
            return 0;
        }
        // 4. The value: joined, or the next argument.
        const char* value = equals ? equals + 1 : nullptr;
        if (value == nullptr && i + 1 < argc) value = argv[++i];
        if (value == nullptr || *value == '\0')
            return refuse("option '%s' needs a value (%s)", option->name, option->value_name);
        if (const int status = apply_value(*option, value)) return status;
    }
    return COMMAND_LINE_RUN;
}

int apply_command_line() {
    // The table of another size comes first: the first new_game then adds only
    // what is still missing, and a size that cannot be had is never cleared.
    if (command_line_hash_mib != HASH_DEFAULT_MIB && !set_hash_size_mib(command_line_hash_mib)) {
        std::fprintf(stderr, "%s: --hash %d: not enough memory for the transposition table\n", program_name,
                     command_line_hash_mib);
        std::fflush(stderr);
        return EXIT_NO_MEMORY;
    }
    // A book file that cannot be used is reported (on standard output, in the
    // console's words) and the program plays on without it.
    if (command_line_book_file != nullptr) book_open(command_line_book_file);
    if (command_line_book_seed != BOOK_SEED_NONE) book_seed(static_cast<std::uint32_t>(command_line_book_seed));
    if (command_line_elo != ELO_NONE) {
        strength_limited = true;
        strength_elo = command_line_elo;
    }
    if (command_line_elo_seed != BOOK_SEED_NONE) strength_seed(static_cast<std::uint32_t>(command_line_elo_seed));
    // A network file that cannot be used ends the run: the user asked to play with it.
    if (command_line_eval_file != nullptr) {
        char error[320];
        if (!network_load_file(command_line_eval_file, error, sizeof error)) {
            std::fprintf(stderr, "%s: --eval-file: %s\n", program_name, error);
            std::fflush(stderr);
            return EXIT_USAGE;
        }
    }
    if (command_line_network != 0 || command_line_eval_file != nullptr) network_chosen = true;
    return COMMAND_LINE_RUN;
}
