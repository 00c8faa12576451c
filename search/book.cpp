// search/book.cpp: the opening book. Without a book file the engine knows six
// built-in replies to the first move of a game; a book file replaces them.
//
// A book file is in Polyglot's format: 16-byte records, big-endian, sorted by
// key: the Polyglot key of a position (64 bits), a move (16 bits), a weight
// (16 bits) and a learning field (32 bits, not used here). Nothing of the file
// is kept in memory. Naming it reads it through once, a block at a time, to
// check its size and its order; each lookup opens it again, finds the first
// record of the position by a binary search on the file and reads the records
// that follow while they hold the same key (at most BOOK_MOVES_MAX).
//
// The move of a record packs to-file (bits 0-2), to-row (3-5), from-file (6-8),
// from-row (9-11) and the promotion (12-14: 0 none, 1 knight .. 4 queen), with
// rows 0..7 for ranks 1..8. Castling is written as the king taking its own
// rook (e1h1, e1a1, e8h8, e8a8).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "position/protocol.h"
#include "search/search.h"

std::uint8_t book_enabled = 1;
std::uint8_t book_best = 0;
std::uint8_t book_move_from_file = 0;
std::int32_t book_move_weight = 0, book_total_weight = 0;

namespace {

constexpr int RECORD_BYTES = 16;
// Offsets must fit the 32-bit long of the Windows C library's fseek and ftell.
constexpr long MAX_BOOK_BYTES = 0x7FFFFFF0L;
constexpr int CHECK_BLOCK_RECORDS = 4096;  // records read at a time by the check of a new file

std::array<char, BOOK_PATH_SIZE> book_file{};  // the file named, "" for none
bool book_usable = false;                      // the file passed its checks and no fault came up since

// Where the game left the book: a position not in it. The book stays closed
// while the game goes on from there, even when a later position is in it. A
// game is known by its first position and its moves, not by the calls that set
// it up: a protocol that sends the whole game before every move (UCI) sets up
// the same game again and again.
struct BookExit {
    bool left;                   // a position of this game was not in the book
    std::uint64_t start_key;     // Polyglot key of the game's first position
    std::int32_t height;         // history_count when it left
    std::uint64_t moves_digest;  // digest of the game's first height moves
};
BookExit book_exit{};
std::uint64_t game_start_key = 0;  // Polyglot key of the current game's first position (book_new_game)

// A digest of the first count moves of the game (FNV-1a over their squares and promotions).
std::uint64_t moves_digest(int count) {
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (int i = 0; i < count; ++i) {
        const HistoryEntry& h = pos.history[i];
        for (const std::int32_t v : {h.from, h.to, h.promotion})
            digest = (digest ^ static_cast<std::uint32_t>(v)) * 0x100000001B3u;
    }
    return digest;
}

// True when the current game is the one that left the book, at or past where it left.
bool game_left_book() {
    const BookExit& e = book_exit;
    return e.left && e.start_key == game_start_key && pos.history_count >= e.height &&
           moves_digest(e.height) == e.moves_digest;
}

// The draw among book moves: a 64-bit mixing generator. Seeded from the clock
// at the first draw unless book_seed came first.
std::uint64_t random_state = 0;
bool random_seeded = false;
std::uint32_t seed_given = 0;  // the last seed of book_seed

struct BookRecord {
    std::uint64_t key;
    std::uint16_t move, weight;
};

enum BookFault {
    NOT_FOUND,
    UNREADABLE,
    NOT_A_FILE,
    TOO_LARGE,
    BAD_SIZE,
    OUT_OF_ORDER,
    ILLEGAL_MOVE,
    LONG_NAME
};

// One message for a book that cannot be used, in the words of the mode the
// engine speaks, naming the file; detail fills the %s of the reason. The book
// is then set aside: the engine searches its moves.
void book_fault(BookFault fault, const char* detail) {
    struct Reason {
        const char* english;
        const char* spanish;
    };
    static constexpr Reason REASONS[] = {
        {"not found", "no existe"},
        {"cannot be read", "no se puede leer"},
        {"is not a file", "no es un fichero"},
        {"is too large (at most 2 GB)", "es demasiado grande (2 GB como máximo)"},
        {"its size, %s bytes, is not a multiple of 16", "su tamaño, %s bytes, no es múltiplo de 16"},
        {"its records are out of key order at record %s",
         "sus registros no van en orden de clave (registro %s)"},
        {"its move %s is not legal in this position", "su jugada %s no es legal en esta posición"},
        {"the file name is too long", "el nombre del fichero es demasiado largo"},
    };
    const Reason& reason = REASONS[fault];
    char why[160];
    const bool console = !xboard_mode && !uci_mode;
    std::snprintf(why, sizeof why, console ? reason.spanish : reason.english, detail);
    if (uci_mode)
        std::printf("info string Opening book %s: %s; playing without a book\n", book_file.data(), why);
    else if (xboard_mode)
        std::printf("tellusererror Opening book %s: %s; playing without a book\n", book_file.data(), why);
    else
        std::printf("\n Libro de aperturas %s: %s; se juega sin libro.\n", book_file.data(), why);
    std::fflush(stdout);
    book_usable = false;
}

std::uint64_t read_big_endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

BookRecord decode_record(const unsigned char* bytes) {
    return BookRecord{read_big_endian(bytes, 8), static_cast<std::uint16_t>(read_big_endian(bytes + 8, 2)),
                      static_cast<std::uint16_t>(read_big_endian(bytes + 10, 2))};
}

// Opens the book file and measures it. Returns nullptr after reporting a fault;
// otherwise *records is the number of whole records.
std::FILE* open_book(long* records) {
    struct stat info;
    if (stat(book_file.data(), &info) != 0) {
        book_fault(errno == ENOENT || errno == ENOTDIR ? NOT_FOUND : UNREADABLE, "");
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {  // a directory, a device or a pipe could block or never end
        book_fault(NOT_A_FILE, "");
        return nullptr;
    }
    std::FILE* file = std::fopen(book_file.data(), "rb");
    if (file == nullptr) {
        book_fault(UNREADABLE, "");
        return nullptr;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || size > MAX_BOOK_BYTES) {
        book_fault(size < 0 ? UNREADABLE : TOO_LARGE, "");
    } else if (size % RECORD_BYTES != 0) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", size);
        book_fault(BAD_SIZE, text);
    } else {
        *records = size / RECORD_BYTES;
        return file;
    }
    std::fclose(file);
    return nullptr;
}

// Record index of the book into *record; false (fault reported) when it cannot be read.
bool read_record(std::FILE* file, long index, BookRecord* record) {
    unsigned char bytes[RECORD_BYTES];
    if (std::fseek(file, index * RECORD_BYTES, SEEK_SET) != 0 ||
        std::fread(bytes, 1, RECORD_BYTES, file) != RECORD_BYTES) {
        book_fault(UNREADABLE, "");
        return false;
    }
    *record = decode_record(bytes);
    return true;
}

// Reads a newly named file through once: every record whole and the keys in
// order. True when it can be used (else the fault has been reported).
bool check_whole_file() {
    long records = 0;
    std::FILE* file = open_book(&records);
    if (file == nullptr) return false;
    static unsigned char block[CHECK_BLOCK_RECORDS * RECORD_BYTES];
    bool sound = std::fseek(file, 0, SEEK_SET) == 0;
    std::uint64_t last_key = 0;
    for (long done = 0; sound && done < records;) {
        const long want = records - done < CHECK_BLOCK_RECORDS ? records - done : CHECK_BLOCK_RECORDS;
        if (std::fread(block, RECORD_BYTES, static_cast<std::size_t>(want), file) !=
            static_cast<std::size_t>(want)) {
            book_fault(UNREADABLE, "");
            sound = false;
            break;
        }
        for (long i = 0; i < want; ++i, ++done) {
            const std::uint64_t key = decode_record(block + i * RECORD_BYTES).key;
            if (key < last_key) {
                char text[24];
                std::snprintf(text, sizeof text, "%ld", done + 1);
                book_fault(OUT_OF_ORDER, text);
                sound = false;
                break;
            }
            last_key = key;
        }
    }
    std::fclose(file);
    return sound;
}

// The records of the current position into found (at most BOOK_MOVES_MAX).
// Returns their number, 0 when the position is not in the book, -1 on a fault
// (reported).
int read_position(std::uint64_t key, BookRecord* found) {
    long records = 0;
    std::FILE* file = open_book(&records);
    if (file == nullptr) return -1;
    // The first record whose key is not below the position's key.
    long low = 0, high = records;
    BookRecord record{};
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (!read_record(file, middle, &record)) {
            std::fclose(file);
            return -1;
        }
        if (record.key < key)
            low = middle + 1;
        else
            high = middle;
    }
    int count = 0;
    for (long i = low; i < records && count < BOOK_MOVES_MAX; ++i) {
        if (!read_record(file, i, &record)) {
            std::fclose(file);
            return -1;
        }
        if (record.key != key) {
            if (record.key < key) {  // the file changed since it was checked
                char text[24];
                std::snprintf(text, sizeof text, "%ld", i + 1);
                book_fault(OUT_OF_ORDER, text);
                count = -1;
            }
            break;
        }
        found[count++] = record;
    }
    std::fclose(file);
    return count;
}

// The record's move as its squares say it ("e1h1", "e7e8q"), for messages.
char* record_move_text(std::uint16_t move, char* buf) {
    static constexpr const char* PROMOTIONS = " nbrq???";
    buf[0] = static_cast<char>('a' + (move >> 6 & 7));
    buf[1] = static_cast<char>('1' + (move >> 9 & 7));
    buf[2] = static_cast<char>('a' + (move & 7));
    buf[3] = static_cast<char>('1' + (move >> 3 & 7));
    buf[4] = PROMOTIONS[move >> 12 & 7];
    buf[5] = '\0';
    if (buf[4] == ' ') buf[4] = '\0';
    return buf;
}

Move& root_move(int i) { return move_stack[ply_start[0] + i]; }
int root_move_count() { return ply_start[1] - ply_start[0]; }

// The legal root move a record stands for, or -1. A king taking its own rook
// on its home rank is castling: the engine's castling move goes two squares.
int root_index_of(std::uint16_t move) {
    const int from = A1 + (move >> 6 & 7) + 10 * (move >> 9 & 7);
    int to = A1 + (move & 7) + 10 * (move >> 3 & 7);
    const int promotion_code = move >> 12 & 7;
    if (promotion_code > 4) return -1;
    const int promotion = promotion_code == 0 ? 0 : promotion_code + 1;  // knight 2 .. queen 5
    const int side = pos.side_to_move;
    const int king_home = side == WHITE ? E1 : E8;
    if (from == king_home && pos.board[from] == side * KING && pos.board[to] == side * ROOK) {
        if (to == king_home + 3) to = king_home + 2;
        if (to == king_home - 4) to = king_home - 2;
    }
    for (int i = 0; i < root_move_count(); ++i) {
        const Move& m = root_move(i);
        if (m.from != from || m.to != to || m.promotion != promotion) continue;
        make_move(ply_start[0] + i);
        const bool legal = last_move_legal();
        unmake_move();
        return legal ? i : -1;
    }
    return -1;
}

std::uint64_t next_random() {
    if (!random_seeded) {
        random_state = static_cast<std::uint32_t>(now_ms());
        random_seeded = true;
    }
    // splitmix64: a step of the golden ratio, then two multiply-xorshift rounds.
    random_state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = random_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// The book file's move here: the index of a root move, or -1 (not in the book,
// or a fault, reported).
int file_book_move() {
    static std::array<BookMove, BOOK_MOVES_MAX> moves;
    const int count = book_file_moves(moves);
    std::int32_t total = 0;
    for (int i = 0; i < count; ++i) total += moves[i].weight;
    // A weight of 0 marks a move never to play; without any weight the position
    // counts as not in the book.
    if (total == 0) return -1;
    int chosen = 0;
    if (book_best) {
        for (int i = 1; i < count; ++i)
            if (moves[i].weight > moves[chosen].weight) chosen = i;
    } else {
        std::int32_t draw = static_cast<std::int32_t>(next_random() % static_cast<std::uint64_t>(total));
        while (draw >= moves[chosen].weight) draw -= moves[chosen++].weight;
    }
    book_move_from_file = 1;
    book_move_weight = moves[chosen].weight;
    book_total_weight = total;
    return moves[chosen].root_index;
}

// The built-in replies to the first move of a game: 1. d4 itself, and against
// 1. d4 Nf6, against 1. f4 and 1. Nf3 d5, against anything else e5. Only in a
// game from the starting position and not in analysis. Returns the index of
// the reply in the root list, or -1.
int built_in_reply() {
    if (pos.history_count >= 2 || position_from_fen || analyze_mode) return -1;
    int from = 0, to = D4;
    if (pos.history_count == 1) {
        const HistoryEntry& first = pos.history[0];
        if (first.to == D4) {
            from = G8, to = F6;
        } else if (first.to == F4 || (first.to == F3 && first.from == G1)) {
            from = D7, to = D5;
        } else {
            from = E7, to = E5;
        }
    }
    int found = -1;
    for (int i = 0; i < root_move_count(); ++i)
        if (root_move(i).to == to && (from == 0 || root_move(i).from == from)) found = i;
    return found;
}

}  // namespace

void book_say_fault_again() {
    if (book_file[0] != '\0' && !book_usable) book_usable = check_whole_file();
}

void book_new_game() { game_start_key = polyglot_key(); }

int book_open(const char* path) {
    book_exit.left = false;
    book_usable = false;
    const std::size_t length = std::strlen(path);
    if (length >= BOOK_PATH_SIZE) {
        std::snprintf(book_file.data(), book_file.size(), "%.40s...", path);
        book_fault(LONG_NAME, "");
        return 0;
    }
    std::memcpy(book_file.data(), path, length + 1);
    if (length == 0) return 1;  // no file: the built-in replies again
    book_usable = check_whole_file();
    return book_usable ? 1 : 0;
}

const char* book_path() { return book_file.data(); }

std::uint32_t book_seed_given() { return seed_given; }

void book_seed(std::uint32_t seed) {
    seed_given = seed;
    random_state = seed;
    random_seeded = seed != 0;
}

int book_file_moves(std::array<BookMove, BOOK_MOVES_MAX>& moves) {
    if (book_file[0] == '\0' || !book_usable) return -1;
    static std::array<BookRecord, BOOK_MOVES_MAX> found;
    const int count = read_position(polyglot_key(), found.data());
    for (int i = 0; i < count; ++i) {
        moves[i] = BookMove{root_index_of(found[i].move), found[i].weight};
        if (moves[i].root_index < 0) {
            char text[8];
            book_fault(ILLEGAL_MOVE, record_move_text(found[i].move, text));
            return -1;
        }
    }
    return count;
}

int book_move_index() {
    book_move_from_file = 0;
    // The books are of standard chess: a Chess960 game plays from its own start.
    if (!book_enabled || chess960) return -1;
    if (book_file[0] == '\0') return built_in_reply();
    // Analysis, a ponder search, and a UCI search among given moves play no book move.
    if (!book_usable || analyze_mode || pondering || search_move_count > 0) return -1;
    if (game_left_book()) return -1;
    const int index = file_book_move();
    if (index < 0)
        book_exit = BookExit{true, game_start_key, pos.history_count, moves_digest(pos.history_count)};
    return index;
}
